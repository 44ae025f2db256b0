// ShownText (QuotedName, BareOrQuotedName, ShownJson): text read from a file or the file system,
// printed so that nothing in it acts on the terminal, breaks the line, hides part of it or makes
// a line of megabytes.
#include <gtest/gtest.h>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>
#include <string_view>

#include "core/util/QuotedName.h"

namespace {

using ztengine::BareOrQuotedName;
using ztengine::QuotedName;
using ztengine::ShownAs;
using ztengine::ShownText;
using namespace std::string_view_literals;

struct NameCase {
    const char* what;
    std::string_view name;
    const char* quoted;
};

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
        SCOPED_TRACE(c.what);
        EXPECT_EQ(QuotedName(c.name), c.quoted);
    }
}

// Below DEL, a name is quoted exactly as the game's JSON writer writes a string: the lines quote
// names as the settings files themselves spell them.
TEST(QuotedNameTest, EveryAsciiCharacterIsQuotedAsTheJsonWriterWritesIt)
{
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

std::string Cut(std::string shown, size_t whole)
{
    return shown + "... (cut at " + std::to_string(shown.size()) + " of " + std::to_string(whole) + " bytes)";
}

// Every form a line shows text in, over the text that would harm a line: each is escaped, and a
// long one is cut at a whole character or escape, in the same way in all three forms.
TEST(QuotedNameTest, EveryFormEscapesAndCutsTheSameWay)
{
    const std::string mebi(1u << 20, 'a');
    const std::string escAtCut = std::string(195, 'a') + "\x1b" "b";
    const std::string json = "\"" + std::string(195, 'a') + R"(\u001Bb")";
    struct Row {
        const char* what;
        std::string text;
        ShownAs as;
        std::string shown;
    };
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
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(ShownText(row.text, row.as), row.shown);
    }
}

}  // namespace
