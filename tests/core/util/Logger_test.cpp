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
    EXPECT_EQ(ztengine::Logger::MakeFileName("./logs/", when), std::string("./logs/") + c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Times, LoggerFileName,
    testing::Values(FileNameCase{2026, 12, 8, 23, 11, 56, "Tue-Dec--8-23.11.56-2026.log"},
                    FileNameCase{2026, 1, 12, 7, 5, 9, "Mon-Jan-12-07.05.09-2026.log"},
                    FileNameCase{2030, 2, 28, 0, 0, 0, "Thu-Feb-28-00.00.00-2030.log"}));

// The file is there, empty, from the moment the logger is made, under the local start time;
// records reach it only at the end.
TEST(Logger, OpensItsFileAtOnceAndWritesTheRecordsAtTheEnd)
{
    const fs::path dir = zttest::MakeTempDir("logger");
    const std::time_t before = std::time(nullptr);
    std::string name;
    {
        ztengine::Logger logger(dir.string() + "/");
        const std::time_t after = std::time(nullptr);
        name = logger.FileName();
        EXPECT_TRUE(name == ztengine::Logger::MakeFileName(dir.string() + "/", before) ||
                    name == ztengine::Logger::MakeFileName(dir.string() + "/", after))
            << name;
        EXPECT_TRUE(logger.IsOpen());
        ASSERT_TRUE(fs::is_regular_file(name));
        EXPECT_EQ(fs::file_size(name), 0u);
        logger.Log("GL", "", "context made");
        logger.Log("GL", "init", "shaders built");
        EXPECT_EQ(fs::file_size(name), 0u) << "records wait for the end of the run";
    }
    EXPECT_EQ(ReadBytes(name), "{GL}: context made\n{GL}[init]: shaders built\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    // A run that logs nothing leaves its empty file.
    const fs::path quiet = zttest::MakeTempDir("logger_quiet");
    { ztengine::Logger logger(quiet.string() + "/", LocalTime(2026, 12, 8, 23, 11, 56)); }
    EXPECT_EQ(ReadBytes(quiet / "Tue-Dec--8-23.11.56-2026.log"), "");
}

// Without its folder there is no log: no folder is made, no file appears, nothing is said, and
// the records are dropped.
TEST(Logger, AMissingFolderLeavesNoFileAndNoMessage)
{
    const fs::path root = zttest::MakeTempDir("logger_missing");
    const fs::path dir = root / "logs";
    std::string errors;
    const std::string printed = zttest::CaptureStdout([&] {
        errors = zttest::CaptureStderr([&] {
            ztengine::Logger logger(dir.string() + "/", LocalTime(2026, 12, 8, 23, 11, 56));
            EXPECT_FALSE(logger.IsOpen());
            logger.Log("GL", "init", "dropped");
        });
    });
    EXPECT_EQ(printed, "");
    EXPECT_EQ(errors, "");
    EXPECT_FALSE(fs::exists(dir));
    EXPECT_TRUE(fs::is_empty(root));
}

}  // namespace
