#include "core/util/QuotedName.h"

#include <cstdint>

namespace ztengine {

namespace {

void AppendEscape(std::string& out, uint32_t codepoint)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHex[(codepoint >> shift) & 0xF];
}

// The length of the UTF-8 sequence at `at` when it encodes a character that must not reach a
// terminal as it is (a C1 control, a bidirectional override or isolate), with that character in
// `codepoint`; 0 otherwise. Only these well-formed encodings are looked for: any other byte is
// copied as it is.
size_t HiddenControlAt(std::string_view text, size_t at, uint32_t& codepoint)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const size_t left = text.size() - at;
    if (left >= 2 && byte(0) == 0xC2 && byte(1) >= 0x80 && byte(1) <= 0x9F) {
        codepoint = byte(1);
        return 2;
    }
    if (left >= 3 && byte(0) == 0xE2 && (byte(1) == 0x80 || byte(1) == 0x81) && byte(2) >= 0x80 &&
        byte(2) <= 0xBF) {
        codepoint = 0x2000u | ((byte(1) & 0x3Fu) << 6) | (byte(2) & 0x3Fu);
        if ((codepoint >= 0x202A && codepoint <= 0x202E) || (codepoint >= 0x2066 && codepoint <= 0x2069))
            return 3;
    }
    return 0;
}

}  // namespace

std::string QuotedName(std::string_view name)
{
    std::string out;
    out.reserve(name.size() + 2);
    out += '"';
    for (size_t i = 0; i < name.size();) {
        const auto c = static_cast<unsigned char>(name[i]);
        uint32_t codepoint = 0;
        if (const size_t length = HiddenControlAt(name, i, codepoint)) {
            AppendEscape(out, codepoint);
            i += length;
            continue;
        }
        ++i;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F)
                AppendEscape(out, c);
            else
                out += static_cast<char>(c);
        }
    }
    out += '"';
    return out;
}

std::string BareOrQuotedName(std::string_view name)
{
    std::string quoted = QuotedName(name);
    if (quoted.size() == name.size() + 2)
        return std::string(name);
    return quoted;
}

}  // namespace ztengine
