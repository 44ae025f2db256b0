#pragma once
// Text that comes from a file or from the file system, as the game's lines show it: a name, a
// value, a path, a line of a file. Such text may hold anything: a line break that would forge a
// line of its own, a terminal's escape that colours or rewrites the terminal, a zero byte that
// would cut it short, a control that reorders what follows it on the line, a byte that is no
// character at all (0x9B alone starts a command on an 8-bit terminal), or megabytes that would
// make a line of megabytes. Every such line shows it through ShownText, which is what the
// functions below are made of; the file itself keeps what it holds.
#include <cstddef>
#include <string>
#include <string_view>

namespace ztengine {

// How many bytes of a shown name or value a line holds. A name or value read from inside a file
// may be megabytes long, and its start says what it is: longer text is shown in its first bytes
// (never half a character or half an escape) followed by "... (cut at N of M bytes)", both counts
// in bytes of the shown (escaped) text.
inline constexpr size_t kShownBytes = 200;

// How many bytes of a shown path a line holds: the system's own limit of a path (PATH_MAX), so
// that a path the system opens is shown whole, however deep its folder. A path is bounded by that
// limit, not by what a line holds, and its end is what a person needs most: the file's name and
// its nearest folders. A longer one (a string no path the system opens is, or one whose escapes
// make it longer) is shown in its first and its last kShownPathBytes / 2 bytes, joined by
// "... (N bytes cut) ...", N counted in bytes of the shown text. The cut never falls inside a
// character or an escape, and the quotes stay around it.
inline constexpr size_t kShownPathBytes = 4096;

enum class ShownAs {
    // In quotes, escaped as the game's JSON writer escapes a string (the quote, the backslash
    // and the characters below the blank) and beyond it: DEL, the C1 controls (U+0080 to
    // U+009F), the bidirectional overrides and isolates (U+202A to U+202E, U+2066 to U+2069) as
    // \uXXXX, and each byte that is not part of a well-formed UTF-8 character as \xXX. Other
    // UTF-8 is kept as it is, so "w\u0000" is not shown as the "w" the game knows.
    Quoted,
    // As it is where it reads the same in its quotes, else as Quoted: for the lines that have
    // always shown their names bare. A name shown bare then never begins with a quote.
    BareOrQuoted,
    // Text that already is JSON (a value as the JSON writer puts it, whose strings escape what
    // lies below the blank): only what the writer leaves is escaped, as for Quoted, inside its
    // strings; its own escapes are kept and never cut in half.
    Json,
};

// Which of the two cuts above the text gets.
enum class ShownLength {
    Value,
    Path,
};

// The one way a line shows text from a file or the file system. A text of megabytes is counted,
// not copied.
std::string ShownText(std::string_view text, ShownAs as, ShownLength length = ShownLength::Value);

inline std::string QuotedName(std::string_view name)
{
    return ShownText(name, ShownAs::Quoted);
}

inline std::string BareOrQuotedName(std::string_view name)
{
    return ShownText(name, ShownAs::BareOrQuoted);
}

inline std::string ShownJson(std::string_view json)
{
    return ShownText(json, ShownAs::Json);
}

// A file's path, a folder, a pattern of file names, where a link leads: the forms above with the
// path's cut.
inline std::string QuotedPath(std::string_view path)
{
    return ShownText(path, ShownAs::Quoted, ShownLength::Path);
}

inline std::string BareOrQuotedPath(std::string_view path)
{
    return ShownText(path, ShownAs::BareOrQuoted, ShownLength::Path);
}

}  // namespace ztengine
