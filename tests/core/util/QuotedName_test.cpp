// QuotedName and BareOrQuotedName: a name read from a file or the file system, printed so that
// nothing in it acts on the terminal, breaks the line or hides part of it.
#include <gtest/gtest.h>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>
#include <string_view>

#include "core/util/QuotedName.h"

namespace {

using ztengine::BareOrQuotedName;
using ztengine::QuotedName;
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
        {"a C1 lead byte cut off at the end", "a\xc2"sv, "\"a\xc2\""},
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

}  // namespace
