#include "core/util/QuotedName.h"

#include <algorithm>
#include <cstdint>

namespace ztengine {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void AppendCodepoint(std::string& out, uint32_t codepoint)
{
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHex[(codepoint >> shift) & 0xF];
}

void AppendByte(std::string& out, unsigned char byte)
{
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
}

// The length of the well-formed UTF-8 character at `at` (no overlong form, no surrogate, nothing
// beyond U+10FFFF), with its code point; 0 where the byte there begins none.
size_t CharacterAt(std::string_view text, size_t at, uint32_t& codepoint)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const size_t left = text.size() - at;
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        codepoint = lead;
        return 1;
    }
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (left < length || byte(1) < low || byte(1) > high)
        return 0;
    codepoint = lead & (0x7Fu >> length);
    for (size_t i = 1; i < length; ++i) {
        if (i > 1 && (byte(i) < 0x80 || byte(i) > 0xBF))
            return 0;
        codepoint = (codepoint << 6) | (byte(i) & 0x3Fu);
    }
    return length;
}

// A character that must not reach a terminal as it is, though the JSON writer leaves it.
bool Hidden(uint32_t codepoint)
{
    return codepoint == 0x7F || (codepoint >= 0x80 && codepoint <= 0x9F) ||
           (codepoint >= 0x202A && codepoint <= 0x202E) || (codepoint >= 0x2066 && codepoint <= 0x2069);
}

// Calls `add` with each piece of the text as shown, without its quotes: a character as it is, or
// the escape that stands for it. Returns whether any piece differs from what it stands for.
template <typename Add>
bool EachPiece(std::string_view text, bool json, Add&& add)
{
    bool changed = false;
    std::string piece;
    for (size_t i = 0; i < text.size();) {
        piece.clear();
        const auto c = static_cast<unsigned char>(text[i]);
        uint32_t codepoint = 0;
        const size_t length = CharacterAt(text, i, codepoint);
        if (length == 0) {
            AppendByte(piece, c);
            ++i;
        } else if (Hidden(codepoint)) {
            AppendCodepoint(piece, codepoint);
            i += length;
        } else if (json && c == '\\') {
            // The writer's own escape, kept whole: \uXXXX or a backslash and one character.
            const size_t escape = i + 1 < text.size() && text[i + 1] == 'u' ? 6 : 2;
            piece.assign(text.substr(i, escape));
            i += escape;
        } else if (!json && (c == '"' || c == '\\' || c < 0x20)) {
            switch (c) {
            case '"': piece = "\\\""; break;
            case '\\': piece = "\\\\"; break;
            case '\b': piece = "\\b"; break;
            case '\f': piece = "\\f"; break;
            case '\n': piece = "\\n"; break;
            case '\r': piece = "\\r"; break;
            case '\t': piece = "\\t"; break;
            default: AppendCodepoint(piece, c);
            }
            ++i;
        } else {
            piece.assign(text.substr(i, length));
            i += length;
        }
        changed = changed || piece.size() != length;
        add(std::string_view(piece));
    }
    return changed;
}

}  // namespace

std::string ShownText(std::string_view text, ShownAs as, ShownLength length)
{
    const bool json = as == ShownAs::Json;
    // Text with nothing to escape is shown bare: it holds no backslash and no quote.
    const bool quoted =
        as == ShownAs::Quoted || (as == ShownAs::BareOrQuoted && EachPiece(text, false, [](std::string_view) {}));
    const auto eachShown = [&](auto&& add) {
        if (quoted)
            add(std::string_view("\""));
        EachPiece(text, json, add);
        if (quoted)
            add(std::string_view("\""));
    };
    const bool path = length == ShownLength::Path;
    const size_t whole = path ? kShownPathBytes : kShownBytes;
    const size_t start = path ? kShownPathBytes / 2 : kShownBytes;

    // Past the bytes a line holds only the count grows: a text of megabytes is not copied. The
    // start kept ends with the last piece that ends within its bytes: the cut never falls inside
    // one.
    std::string shown;
    shown.reserve(std::min(text.size() + 2, whole));
    size_t size = 0;
    size_t startEnd = 0;
    eachShown([&](std::string_view piece) {
        if (size == shown.size() && size + piece.size() <= whole)
            shown += piece;
        size += piece.size();
        if (size <= start)
            startEnd = size;
    });
    if (size <= whole)
        return shown;
    shown.resize(startEnd);
    if (!path)
        return shown + "... (cut at " + std::to_string(startEnd) + " of " + std::to_string(size) + " bytes)";

    // The end kept begins with the first piece that begins within its bytes.
    std::string end;
    size_t at = 0;
    eachShown([&](std::string_view piece) {
        if (at >= size - kShownPathBytes / 2)
            end += piece;
        at += piece.size();
    });
    return shown + "... (" + std::to_string(size - startEnd - end.size()) + " bytes cut) ..." + end;
}

}  // namespace ztengine
