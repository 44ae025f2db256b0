// ShownText (QuotedName, BareOrQuotedName, ShownJson, QuotedPath, BareOrQuotedPath): text read
// from a file or the file system, printed so that nothing in it acts on the terminal, breaks the
// line, hides part of it or makes a line of megabytes, and so that a path keeps its file's name.
#include <gtest/gtest.h>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/util/FileUtils.h"
#include "core/util/QuotedName.h"
#include "support/TestSupport.h"

namespace {

using ztengine::BareOrQuotedName;
using ztengine::BareOrQuotedPath;
using ztengine::kShownPathBytes;
using ztengine::QuotedName;
using ztengine::ShownAs;
using ztengine::ShownLength;
using ztengine::ShownText;
using namespace std::string_view_literals;
namespace fs = std::filesystem;

// The name is a string_view so that literals made with sv keep a zero byte inside; quoted is the
// whole expected output, quotes included.
struct NameCase {
    const char* what;
    std::string_view name;
    const char* quoted;
};

// Literals such as "a\x7f" "b" are split because a hex escape takes every hex digit after it:
// "\x7fb" would be one escape, and "\x9b31m" would swallow the 3 and the 1.
TEST(QuotedNameTest, EscapesWhatWouldActOnTheTerminalAndKeepsTheRest)
{
    const NameCase cases[] = {
        {"an escape starting a colour", "tex\x1b[31mred.png"sv, R"("tex\u001B[31mred.png")"},
        {"a line break forging a line", "a\nconfig.ini: forged"sv, R"("a\nconfig.ini: forged")"},
        {"a carriage return", "a\rb"sv, R"("a\rb")"},
        {"a zero byte inside", "w\0hidden"sv, R"("w\u0000hidden")"},
        {"DEL", "a\x7f" "b"sv, R"("a\u007Fb")"},
        {"the C1 control introducing a command", "a\xc2\x9b" "31m"sv, R"("a\u009B31m")"},
        {"the first C1 control", "\xc2\x80"sv, R"("\u0080")"},
        {"the last C1 control", "\xc2\x9f"sv, R"("\u009F")"},
        {"a right-to-left override", "abc\xe2\x80\xaegnp.exe"sv, R"("abc\u202Egnp.exe")"},
        {"a left-to-right embedding", "\xe2\x80\xaa"sv, R"("\u202A")"},
        {"a first strong isolate", "x\xe2\x81\xa8y"sv, R"("x\u2068y")"},
        {"a pop directional isolate", "\xe2\x81\xa9"sv, R"("\u2069")"},
        {"a quote and a backslash", R"(say "hi" \ bye)"sv, R"("say \"hi\" \\ bye")"},
        {"plain UTF-8", "Grüße → 龍 🐉"sv, "\"Grüße → 龍 🐉\""},
        {"a no-break space, past the C1 controls", "a\xc2\xa0" "b"sv, "\"a\xc2\xa0" "b\""},
        {"the characters beside the bidirectional ranges", "\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa"sv,
         "\"\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa\""},
        {"a C1 lead byte cut off at the end", "a\xc2"sv, R"("a\xC2")"},
        {"the empty name", ""sv, R"("")"},
    };
    for (const NameCase& c : cases) {
        // SCOPED_TRACE adds the case's description to any failure, since the cases share one test
        // name.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(QuotedName(c.name), c.quoted);
    }
}

// Below DEL, a name is quoted exactly as the game's JSON writer writes a string: the lines quote
// names as the settings files themselves spell them.
TEST(QuotedNameTest, EveryAsciiCharacterIsQuotedAsTheJsonWriterWritesIt)
{
    // Runs through 0 to 0x7E, each between 'a' and 'b', zero included; the writer is given the
    // length, so the zero byte reaches it rather than ending the string.
    for (int c = 0; c < 0x7F; ++c) {
        const std::string name = std::string("a") + static_cast<char>(c) + "b";
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        writer.String(name.data(), static_cast<rapidjson::SizeType>(name.size()));
        EXPECT_EQ(QuotedName(name), std::string(buffer.GetString(), buffer.GetSize())) << "character " << c;
    }
}

TEST(QuotedNameTest, ANameIsShownBareOnlyWhereItReadsTheSameInItsQuotes)
{
    // A name goes bare when it has nothing to escape; the empty name is bare too, giving "". A
    // name already in quotes is quoted again, since its own quotes need escaping.
    const NameCase cases[] = {
        {"a plain name", "BARREL_DESTRUCTION"sv, "BARREL_DESTRUCTION"},
        {"plain UTF-8", "Grüße"sv, "Grüße"},
        {"the empty name", ""sv, ""},
        {"a tab", "TAB\tNAME"sv, R"("TAB\tNAME")"},
        {"an escape", "E\x1b[2J"sv, R"("E\u001B[2J")"},
        {"a zero byte", "A\0B"sv, R"("A\u0000B")"},
        {"a name in quotes of its own", R"("A")"sv, R"("\"A\"")"},
        {"a backslash", R"(A\B)"sv, R"("A\\B")"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BareOrQuotedName(c.name), c.quoted);
    }
}

// Expected form of a text cut at its start: the kept bytes, then "... (cut at N of M bytes)", N
// being the kept count. In the first row the kept part is a quote and 199 'a', so N = 200, and M =
// 1048578, the name with its two quotes.
std::string Cut(std::string shown, size_t whole)
{
    return shown + "... (cut at " + std::to_string(shown.size()) + " of " + std::to_string(whole) + " bytes)";
}

// A path cut in the middle: its start and its end around the count of the bytes left out.
std::string Middle(const std::string& start, const std::string& end, size_t whole)
{
    // For a path one byte past kShownPathBytes, start and end each keep half, and the count shown
    // is what remains: 1 when the limit is even, 2 when it is odd.
    return start + "... (" + std::to_string(whole - start.size() - end.size()) + " bytes cut) ..." + end;
}

// Every form a line shows text in, over the text that would harm a line: each is escaped, and a
// long one is cut at a whole character or escape, in the same way in all forms: a name or value
// in its first bytes, a path only beyond the system's limit of a path, in its middle.
TEST(QuotedNameTest, EveryFormEscapesAndCutsTheSameWay)
{
    const std::string mebi(1u << 20, 'a');
    const std::string escAtCut = std::string(195, 'a') + "\x1b" "b";
    const std::string json = "\"" + std::string(195, 'a') + R"(\u001Bb")";
    const size_t half = kShownPathBytes / 2;
    // A path of 1 MiB, longer than any the system opens: the file's name is at its end.
    const std::string deep = "/home/player" + mebi + "/levels/RedRooms.dat";
    // The end kept for a quoted path is its last half - 1 bytes and the closing quote, half bytes
    // in all; the start likewise takes the opening quote and half - 1 bytes.
    const std::string deepEnd = deep.substr(deep.size() - (half - 1)) + "\"";
    struct Row {
        const char* what;
        std::string text;
        ShownAs as;
        std::string shown;
        // Value cuts from the start, keeping the first 200 bytes; Path keeps the text whole up to
        // kShownPathBytes and cuts its middle beyond that.
        ShownLength length = ShownLength::Value;
    };
    // Traced for "a character across the cut": a quote plus 198 'a' is 199 bytes, and é would take
    // 2 more to reach 201, so it is left out whole; the whole is 1 + 198 + 2 + 1 = 202. For "a
    // lone byte across the end's cut": \x9B is 4 bytes, which with half - 2 'b' and the quote
    // would pass half, so the end keeps half - 1 bytes and the whole is 1 + mebi + 4 + (half - 2)
    // + 1.
    const Row rows[] = {
        {"a 1 MiB name", mebi, ShownAs::Quoted, Cut("\"" + std::string(199, 'a'), mebi.size() + 2)},
        {"a 1 MiB name shown bare", mebi, ShownAs::BareOrQuoted, Cut(std::string(200, 'a'), mebi.size())},
        {"a 1 MiB value", "\"" + mebi + "\"", ShownAs::Json, Cut("\"" + std::string(199, 'a'), mebi.size() + 2)},
        {"ESC", "a\x1b[2J", ShownAs::BareOrQuoted, R"("a\u001B[2J")"},
        {"a line break", "a\nb", ShownAs::BareOrQuoted, R"("a\nb")"},
        {"NUL", std::string("a\0b", 3), ShownAs::BareOrQuoted, R"("a\u0000b")"},
        {"DEL", "a\x7f", ShownAs::BareOrQuoted, R"("a\u007F")"},
        {"U+009B as UTF-8", "\xc2\x9b" "2J", ShownAs::BareOrQuoted, R"("\u009B2J")"},
        {"U+009B as a lone byte", "\x9b" "2J", ShownAs::BareOrQuoted, R"("\x9B2J")"},
        {"U+202E", "a\xe2\x80\xae", ShownAs::BareOrQuoted, R"("a\u202E")"},
        {"U+2066, the isolates' lower edge", "a\xe2\x81\xa6", ShownAs::BareOrQuoted, R"("a\u2066")"},
        {"U+2065, below it", "a\xe2\x81\xa5", ShownAs::BareOrQuoted, "a\xe2\x81\xa5"},
        {"ESC across the cut", escAtCut, ShownAs::Quoted, Cut("\"" + std::string(195, 'a'), 204)},
        {"the writer's \\u001B across the cut", json, ShownAs::Json, Cut("\"" + std::string(195, 'a'), 204)},
        {"a character across the cut", std::string(198, 'a') + "\xc3\xa9", ShownAs::Quoted,
         Cut("\"" + std::string(198, 'a'), 202)},
        {"the JSON writer's strings: DEL, C1 and bidi inside", "[\"a\x7f\",\"\xc2\x9b" "2J\",\"\xe2\x80\xae\"]",
         ShownAs::Json, R"(["a\u007F","\u009B2J","\u202E"])"},
        {"the JSON writer's own escapes kept", R"({"a\"b":"c\\d\n"})", ShownAs::Json, R"({"a\"b":"c\\d\n"})"},
        {"a lone byte inside a JSON string", "\"\x9b\"", ShownAs::Json, R"("\x9B")"},
        {"an overlong slash", "\xc0\xaf", ShownAs::Quoted, R"("\xC0\xAF")"},
        {"a surrogate", "\xed\xa0\x80", ShownAs::Quoted, R"("\xED\xA0\x80")"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", ShownAs::Quoted, R"("\xF4\x90\x80\x80")"},
        {"a character cut short", "\xe2\x80" "a", ShownAs::Quoted, R"("\xE2\x80a")"},
        {"the last character there is", "\xf4\x8f\xbf\xbf", ShownAs::Quoted, "\"\xf4\x8f\xbf\xbf\""},
        {"a path past a name's bytes, whole", "/" + std::string(300, 'p') + "/file.png", ShownAs::BareOrQuoted,
         "/" + std::string(300, 'p') + "/file.png", ShownLength::Path},
        {"a path of the system's limit, whole", std::string(kShownPathBytes, 'p'), ShownAs::BareOrQuoted,
         std::string(kShownPathBytes, 'p'), ShownLength::Path},
        {"a path of the limit in its quotes, whole", std::string(kShownPathBytes - 2, 'p'), ShownAs::Quoted,
         "\"" + std::string(kShownPathBytes - 2, 'p') + "\"", ShownLength::Path},
        {"a path a byte past the limit", std::string(kShownPathBytes + 1, 'p'), ShownAs::BareOrQuoted,
         Middle(std::string(half, 'p'), std::string(half, 'p'), kShownPathBytes + 1), ShownLength::Path},
        {"a path escaped as a name is", "/a\nb/\x1b[2J\xc2\x9b\x9b\xe2\x80\xae\"\\", ShownAs::BareOrQuoted,
         R"("/a\nb/\u001B[2J\u009B\x9B\u202E\"\\")", ShownLength::Path},
        {"a 1 MiB path keeps its start and its file's name", deep, ShownAs::Quoted,
         Middle("\"" + deep.substr(0, half - 1), deepEnd, deep.size() + 2), ShownLength::Path},
        {"a 1 MiB path shown bare", deep, ShownAs::BareOrQuoted,
         Middle(deep.substr(0, half), deep.substr(deep.size() - half), deep.size()), ShownLength::Path},
        {"ESC across the start's cut", "/" + std::string(half - 3, 'a') + "\x1b" + mebi, ShownAs::Quoted,
         Middle("\"/" + std::string(half - 3, 'a'), std::string(half - 1, 'a') + "\"", mebi.size() + half + 6),
         ShownLength::Path},
        {"a character across the start's cut", std::string(half - 2, 'a') + "\xc3\xa9" + mebi, ShownAs::Quoted,
         Middle("\"" + std::string(half - 2, 'a'), std::string(half - 1, 'a') + "\"", mebi.size() + half + 2),
         ShownLength::Path},
        {"a line break across the end's cut", mebi + "\n" + std::string(half - 2, 'b'), ShownAs::Quoted,
         Middle("\"" + std::string(half - 1, 'a'), std::string(half - 2, 'b') + "\"", mebi.size() + half + 2),
         ShownLength::Path},
        {"a character across the end's cut", mebi + "\xc3\xa9" + std::string(half - 1, 'b'), ShownAs::BareOrQuoted,
         Middle(std::string(half, 'a'), std::string(half - 1, 'b'), mebi.size() + half + 1), ShownLength::Path},
        {"a lone byte across the end's cut", mebi + "\x9b" + std::string(half - 2, 'b'), ShownAs::Quoted,
         Middle("\"" + std::string(half - 1, 'a'), std::string(half - 2, 'b') + "\"", mebi.size() + half + 4),
         ShownLength::Path},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(ShownText(row.text, row.as, row.length), row.shown);
    }
}

// A line about a file in a folder deeper than a name's bytes names the whole path, and so the
// file itself.
TEST(QuotedNameTest, ALineAboutAFileInADeepFolderNamesTheFile)
{
    fs::path deep = zttest::MakeTempDir("deep");
    // Grows the folder until its path has at least 300 bytes, past the 200 that a name keeps, so a
    // line that cut the path as a name would drop the file's name.
    while (deep.string().size() < 300)
        deep /= "a-folder-inside-another-folder";
    fs::create_directories(deep);
    // Each line pairs a path with the start of the message it should print and a call that prints
    // it.
    const struct {
        const char* what;
        std::string path;
        const char* says;
        std::function<void(const std::string&)> print;
    } lines[] = {
        {"a file that cannot be loaded", (deep / "RedRooms.dat").string(), "Error loading file: ",
         [](const std::string& path) { ztengine::ReadTextFile(path); }},
        {"a pattern no file matches", (deep / "*.fbx").string(), "No files found for: ",
         [](const std::string& path) {
             std::vector<std::string> found;
             ztengine::ListFiles(path, found);
         }},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.what);
        // Stderr is captured and dropped here, keeping the copy of the message there out of the
        // test output.
        testing::internal::CaptureStderr();
        const std::string printed = zttest::CaptureStdout([&] { line.print(line.path); });
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(printed, line.says + BareOrQuotedPath(line.path) + "\n");
        // The file's name is the text after the last '/'. The line must end with it, followed by
        // the closing quote when the path was shown quoted: "RedRooms.dat\n" bare, or
        // "RedRooms.dat\"\n" quoted.
        const std::string file = line.path.substr(line.path.rfind('/') + 1);
        EXPECT_NE(printed.find(file + (printed.find('"') == std::string::npos ? "\n" : "\"\n")), std::string::npos)
            << printed;
    }
}

}  // namespace
