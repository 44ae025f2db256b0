#pragma once
// Names that come from a file or from the file system, as the game's lines print them. Such a
// name may hold anything: a line break that would forge a line of its own, a terminal's escape
// that colours or rewrites the terminal, a zero byte that would cut it short, a control that
// reorders what follows it on the line.
#include <string>
#include <string_view>

namespace ztengine {

// The name as a JSON string, in its quotes: escaped as the game's JSON writer escapes a string
// (the quote, the backslash and the characters below the blank), and also DEL, the C1 controls
// (U+0080 to U+009F) and the bidirectional overrides and isolates (U+202A to U+202E, U+2066 to
// U+2069), which the writer would leave as they are. Everything else, other UTF-8 included, is
// kept as it is, so "w\u0000" is not shown as the "w" the game knows.
std::string QuotedName(std::string_view name);

// The name as it is where it reads the same in its quotes, else quoted: for the lines that have
// always shown their names bare. A name shown bare then never begins with a quote.
std::string BareOrQuotedName(std::string_view name);

}  // namespace ztengine
