// ListFiles and ReadTextFile: wildcard listing that is sorted and case-insensitive as on Windows,
// text reading with CR LF as LF, and the messages for what is not there.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <chrono>
#include <vector>

#include "core/util/FileUtils.h"
#include "core/util/QuotedName.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

using zttest::WriteBytes;

// Fixture for the listing tests: one folder per suite, filled once in SetUpTestSuite and only read
// by the tests. ListFilesPatterns inherits it, so its suite gets a folder of the same make-up.
class ListFilesTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The path is held through a pointer made here and deleted in TearDownTestSuite; deleting
        // it frees the path object, not the folder.
        s_dir = new fs::path(zttest::MakeTempDir("list_files"));
        // Each file holds one byte, since only the names matter. Extensions vary in case, and one
        // name starts with a dot, which the expected lists still include.
        for (const char* name : {"walk.fbx", "Idle.FBX", "attack.Fbx", "notes.txt", "beta.json",
                                 "Alpha.json", "gamma.JSON", ".hidden.fbx"})
            WriteBytes(*s_dir / name, "x");
        // A folder whose name matches "*.fbx"; every .fbx and "*" case expects "sub.fbx", so a
        // folder is listed as a file is.
        fs::create_directory(*s_dir / "sub.fbx");
    }
    static void TearDownTestSuite() { delete s_dir; }

    static std::string Pattern(const std::string& namePattern)
    {
        return s_dir->string() + "/" + namePattern;
    }

    static fs::path* s_dir;
};
fs::path* ListFilesTest::s_dir = nullptr;

struct ListCase {
    const char* pattern;
    std::vector<std::string> expected;
};

void PrintTo(const ListCase& c, std::ostream* os)
{
    *os << c.pattern;
}

class ListFilesPatterns : public ListFilesTest, public testing::WithParamInterface<ListCase> {};

TEST_P(ListFilesPatterns, MatchCaseInsensitivelyAndSortByName)
{
    std::vector<std::string> out;
    const std::string printed =
        zttest::CaptureStdout([&] { ztengine::ListFiles(Pattern(GetParam().pattern), out); });
    EXPECT_EQ(out, GetParam().expected);
    EXPECT_EQ(printed, "");
}

// Order ignores case: "Idle.FBX" sorts between "gamma.JSON" and "notes.txt", where byte order
// would put each capitalised name before the lower-case ones, and ".hidden.fbx" leads because '.'
// sorts below every letter. "?eta.*" takes exactly one character before "eta", so only "beta.json"
// matches.
INSTANTIATE_TEST_SUITE_P(
    Patterns, ListFilesPatterns,
    testing::Values(
        ListCase{"*.FBX", {".hidden.fbx", "attack.Fbx", "Idle.FBX", "sub.fbx", "walk.fbx"}},
        ListCase{"*.fbx", {".hidden.fbx", "attack.Fbx", "Idle.FBX", "sub.fbx", "walk.fbx"}},
        ListCase{"*.json", {"Alpha.json", "beta.json", "gamma.JSON"}},
        ListCase{"?eta.*", {"beta.json"}},
        ListCase{"NOTES.TXT", {"notes.txt"}},
        ListCase{"*",
                 {".hidden.fbx", "Alpha.json", "attack.Fbx", "beta.json", "gamma.JSON", "Idle.FBX",
                  "notes.txt", "sub.fbx", "walk.fbx"}}));

// ListFiles appends to the vector without clearing it: the "none" held beforehand stays first.
TEST_F(ListFilesTest, AppendsAfterWhatTheListHeld)
{
    std::vector<std::string> out{"none"};
    ztengine::ListFiles(Pattern("*.txt"), out);
    EXPECT_EQ(out, (std::vector<std::string>{"none", "notes.txt"}));
}

TEST_F(ListFilesTest, NoMatchReportsThePatternAndLeavesTheListAlone)
{
    // Three ways to find nothing: no name matches, the folder itself is missing, and an empty
    // folder. Each must give the same message and leave the list as it was.
    for (const std::string& pattern :
         {Pattern("*.wav"), s_dir->string() + "/absent/*", zttest::MakeTempDir("empty").string() + "/*"}) {
        std::vector<std::string> out{"none"};
        testing::internal::CaptureStderr();
        const std::string printed =
            zttest::CaptureStdout([&] { ztengine::ListFiles(pattern, out); });
        const std::string shown = testing::internal::GetCapturedStderr();
        EXPECT_EQ(printed, "No files found for: " + ztengine::BareOrQuotedPath(pattern) + "\n");
        // Stdout must be exactly the one line; stderr is searched rather than compared, so it may
        // hold more around the message.
        EXPECT_NE(shown.find("No files found for: " + ztengine::BareOrQuotedPath(pattern)), std::string::npos) << shown;
        EXPECT_EQ(out, std::vector<std::string>{"none"});
    }
}

// The name becomes the test's name through the generator below, so it must be unique and made only
// of letters, digits and underscores.
struct TextCase {
    const char* name;
    std::string bytes;
    std::string text;
};

void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadTextFileCases : public testing::TestWithParam<TextCase> {};

TEST_P(ReadTextFileCases, ReadsCrLfAsLf)
{
    const fs::path file = zttest::MakeTempDir("read_text") / "file.txt";
    WriteBytes(file, GetParam().bytes);
    std::string text;
    const std::string printed =
        zttest::CaptureStdout([&] { text = ztengine::ReadTextFile(file.string()); });
    EXPECT_EQ(text, GetParam().text);
    EXPECT_EQ(printed, "");
}

// Only a CR directly before an LF is dropped. In "a\r\r\nb" the first CR is followed by a CR and
// stays, and the second is followed by the LF and goes, giving "a\r\nb". The NUL case gives its
// lengths, 5 and 4, since a plain literal would end at the zero byte.
INSTANTIATE_TEST_SUITE_P(
    Contents, ReadTextFileCases,
    testing::Values(TextCase{"Empty", "", ""},
                    TextCase{"CrLfLines", "one\r\ntwo\r\n", "one\ntwo\n"},
                    TextCase{"LfLines", "one\ntwo", "one\ntwo"},
                    TextCase{"LoneCrStays", "a\rb\r", "a\rb\r"},
                    TextCase{"CrCrLf", "a\r\r\nb", "a\r\nb"},
                    TextCase{"NulBytesKept", std::string("a\0b\r\n", 5), std::string("a\0b\n", 4)},
                    TextCase{"Large", std::string(100000, 'z') + "\r\n", std::string(100000, 'z') + "\n"}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST(ReadTextFile, MissingFileOrFolderReportsAndGivesEmptyText)
{
    const fs::path dir = zttest::MakeTempDir("read_missing");
    for (const std::string& path : {(dir / "absent.json").string(), dir.string()}) {
        // Preset so that the check sees ReadTextFile return empty text rather than leave the
        // variable untouched.
        std::string text = "unchanged";
        testing::internal::CaptureStderr();
        const std::string printed =
            zttest::CaptureStdout([&] { text = ztengine::ReadTextFile(path); });
        const std::string shown = testing::internal::GetCapturedStderr();
        EXPECT_EQ(text, "");
        EXPECT_EQ(printed, "Error loading file: " + ztengine::BareOrQuotedPath(path) + "\n");
        EXPECT_NE(shown.find("Error loading file: " + ztengine::BareOrQuotedPath(path)), std::string::npos) << shown;
    }
}

// Only a regular file is text to read: a pipe with no writer would hold the game and a device
// such as /dev/zero would never end, so each is reported as a file that cannot be loaded. The
// reads run in a child process with a time limit.
TEST(ReadTextFile, APipeOrADeviceIsNotRead)
{
    const fs::path fifo = zttest::MakeTempDir("read_fifo") / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo.string(), std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        // The child's result joins what was printed with the returned text in brackets, so "[]" at
        // the end means the read gave empty text.
        const std::string said = zttest::InChildProcess(
            [&] {
                std::string text = "unchanged";
                testing::internal::CaptureStderr();
                const std::string printed = zttest::CaptureStdout([&] { text = ztengine::ReadTextFile(path); });
                testing::internal::GetCapturedStderr();
                return printed + "[" + text + "]";
            },
            std::chrono::seconds(20));
        EXPECT_EQ(said, "Error loading file: " + ztengine::BareOrQuotedPath(path) + "\n[]");
    }
}

}  // namespace
