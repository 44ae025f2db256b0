// Logger: the file name built from the start time, the file opened as the logger is made, the
// records written at destruction, and a missing folder that leaves no log and says nothing.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/util/Logger.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

using zttest::ReadBytes;

struct FileNameCase {
    const char* directory;
    int year, month, day, hour, minute, second;
    const char* expected;
};

void PrintTo(const FileNameCase& c, std::ostream* os)
{
    *os << c.expected;
}

class LoggerFileName : public testing::TestWithParam<FileNameCase> {};

TEST_P(LoggerFileName, IsTheAsctimeStampWithDashesAndDots)
{
    const FileNameCase& c = GetParam();
    const std::time_t when = LocalTime(c.year, c.month, c.day, c.hour, c.minute, c.second);
    EXPECT_EQ(ztengine::Logger::MakeFileName(c.directory, when), c.expected);
}

// The folder is rewritten with the time: a blank or a colon in it is changed too.
INSTANTIATE_TEST_SUITE_P(
    Times, LoggerFileName,
    testing::Values(
        FileNameCase{"./logs/", 2026, 12, 8, 23, 11, 56, "./logs/Tue-Dec--8-23.11.56-2026.log"},
        FileNameCase{"./logs/", 2026, 1, 12, 7, 5, 9, "./logs/Mon-Jan-12-07.05.09-2026.log"},
        FileNameCase{"./logs/", 2030, 2, 28, 0, 0, 0, "./logs/Thu-Feb-28-00.00.00-2030.log"},
        FileNameCase{"./my logs/", 2026, 12, 8, 23, 11, 56, "./my-logs/Tue-Dec--8-23.11.56-2026.log"},
        FileNameCase{"run 2:a/", 2026, 12, 8, 23, 11, 56, "run-2.a/Tue-Dec--8-23.11.56-2026.log"}));

// Each run gets a working folder of its own, removed afterwards, and gives the logger a folder
// relative to it, as the game gives "./logs/". The folder's name is made file-name-friendly with
// the time, so a test folder whose path held a blank or a colon (as a checkout's may) would not
// be the folder the log goes to.
class LoggerRun : public testing::Test {
protected:
    LoggerRun() : m_previous(fs::current_path()), m_dir(zttest::MakeTempDir("logger"))
    {
        fs::current_path(m_dir);
    }
    ~LoggerRun() override
    {
        std::error_code ignored;
        fs::current_path(m_previous, ignored);
    }

private:
    fs::path m_previous;
    fs::path m_dir;
};

// The file is there, empty, from the moment the logger is made, under the local start time;
// records reach it only at the end.
TEST_F(LoggerRun, OpensItsFileAtOnceAndWritesTheRecordsAtTheEnd)
{
    fs::create_directory("logs");
    const std::time_t before = std::time(nullptr);
    std::string name;
    {
        ztengine::Logger logger("./logs/");
        const std::time_t after = std::time(nullptr);
        name = logger.FileName();
        EXPECT_TRUE(name == ztengine::Logger::MakeFileName("./logs/", before) ||
                    name == ztengine::Logger::MakeFileName("./logs/", after))
            << name;
        EXPECT_TRUE(logger.IsOpen());
        ASSERT_TRUE(fs::is_regular_file(name));
        EXPECT_EQ(fs::file_size(name), 0u);
        logger.Log("GL", "", "context made");
        logger.Log("GL", "init", "shaders built");
        EXPECT_EQ(fs::file_size(name), 0u) << "records wait for the end of the run";
    }
    EXPECT_EQ(ReadBytes(name), "{GL}: context made\n{GL}[init]: shaders built\n");
    EXPECT_EQ(std::distance(fs::directory_iterator("logs"), fs::directory_iterator()), 1);

    // A run that logs nothing leaves its empty file.
    fs::create_directory("quiet");
    { ztengine::Logger logger("./quiet/", LocalTime(2026, 12, 8, 23, 11, 56)); }
    EXPECT_EQ(ReadBytes("quiet/Tue-Dec--8-23.11.56-2026.log"), "");
}

// Without its folder there is no log: no folder is made, no file appears, nothing is said, and
// the records are dropped.
TEST_F(LoggerRun, AMissingFolderLeavesNoFileAndNoMessage)
{
    std::string errors;
    const std::string printed = zttest::CaptureStdout([&] {
        errors = zttest::CaptureStderr([&] {
            ztengine::Logger logger("./logs/", LocalTime(2026, 12, 8, 23, 11, 56));
            EXPECT_FALSE(logger.IsOpen());
            logger.Log("GL", "init", "dropped");
        });
    });
    EXPECT_EQ(printed, "");
    EXPECT_EQ(errors, "");
    EXPECT_TRUE(fs::is_empty("."));
}

}  // namespace
