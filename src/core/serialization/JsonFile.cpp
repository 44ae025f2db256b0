#include "core/serialization/JsonFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include <rapidjson/encodedstream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace ztengine {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsNumberChar(char c)
{
    return IsDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

constexpr unsigned kParseFlags =
    rapidjson::kParseFullPrecisionFlag | rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;

using TextStream = rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream>;

// Where each number of a text ends, in the order the reader meets them: the reader hands a number
// over as soon as it has taken its last character.
class NumberEnds : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, NumberEnds> {
public:
    explicit NumberEnds(const TextStream& stream) : m_stream(stream) {}

    bool Int(int) { return Here(); }
    bool Uint(unsigned) { return Here(); }
    bool Int64(int64_t) { return Here(); }
    bool Uint64(uint64_t) { return Here(); }
    bool Double(double) { return Here(); }

    std::vector<size_t> ends;

private:
    bool Here()
    {
        ends.push_back(m_stream.Tell());
        return true;
    }
    const TextStream& m_stream;
};

// The document's numbers in the order of the text (the reader's order), without recursion: a
// document may nest deeper than the stack goes.
std::vector<const rapidjson::Value*> NumbersInOrder(const rapidjson::Value& root)
{
    std::vector<const rapidjson::Value*> numbers;
    std::vector<const rapidjson::Value*> pending{&root};
    while (!pending.empty()) {
        const rapidjson::Value* value = pending.back();
        pending.pop_back();
        if (value->IsNumber()) {
            numbers.push_back(value);
        } else if (value->IsArray()) {
            for (rapidjson::SizeType i = value->Size(); i > 0; --i)
                pending.push_back(&(*value)[i - 1]);
        } else if (value->IsObject()) {
            for (auto member = value->MemberEnd(); member != value->MemberBegin();) {
                --member;
                pending.push_back(&member->value);
            }
        }
    }
    return numbers;
}

// The power of ten of a number's first significant digit ("123.4e5" gives 7, "0.004" gives -3),
// clamped far outside a double's range so that no exponent overflows an int.
long DecimalMagnitude(const std::string& text, size_t begin, size_t end)
{
    long integerDigits = 0;
    long leadingFractionZeros = 0;
    bool seenPoint = false;
    bool seenSignificant = false;
    size_t k = begin;
    for (; k < end && text[k] != 'e' && text[k] != 'E'; ++k) {
        if (text[k] == '.') {
            seenPoint = true;
        } else if (!seenPoint) {
            if (seenSignificant || text[k] != '0') {
                seenSignificant = true;
                ++integerDigits;
            }
        } else if (!seenSignificant) {
            if (text[k] == '0')
                ++leadingFractionZeros;
            else
                seenSignificant = true;
        }
    }
    long exponent = 0;
    if (k < end) {
        ++k;
        const bool negative = k < end && text[k] == '-';
        if (k < end && (text[k] == '-' || text[k] == '+'))
            ++k;
        for (; k < end && IsDigit(text[k]); ++k)
            exponent = std::min(exponent * 10 + (text[k] - '0'), 100000L);
        if (negative)
            exponent = -exponent;
    }
    const long significand = integerDigits > 0 ? integerDigits - 1 : -(leadingFractionZeros + 1);
    return std::max(-200000L, std::min(200000L, significand + exponent));
}

// Rewrites, outside strings, every number whose significand digits are all zeros and which has
// a fraction or an exponent ("0e99", "-0.000000000000000000000", "0.0E+5") into the canonical
// zero of its sign, padded with blanks ("0.0 ", "-0.0 ..."), keeping every byte where it was.
// A number run straight into more number characters ("0e9e49") is not JSON anyway: it becomes a
// bare "0" and blanks, so that no new number can form from the pieces.
void NeutraliseZeroExponents(std::string& text)
{
    auto continuesNumber = [&](size_t at) {
        return at < text.size() && (IsDigit(text[at]) || text[at] == '.' || text[at] == 'e' ||
                                     text[at] == 'E' || text[at] == '+' || text[at] == '-');
    };
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c != '-' && !IsDigit(c))
            continue;
        const size_t digitsStart = c == '-' ? i + 1 : i;
        size_t j = digitsStart;
        bool digits = false;
        bool allZero = true;
        bool fraction = false;
        while (j < text.size() && (IsDigit(text[j]) || (text[j] == '.' && !fraction))) {
            if (text[j] == '.') {
                fraction = true;
            } else {
                digits = true;
                allZero = allZero && text[j] == '0';
            }
            ++j;
        }
        bool exponent = false;
        if (j < text.size() && (text[j] == 'e' || text[j] == 'E')) {
            size_t end = j + 1;
            if (end < text.size() && (text[end] == '+' || text[end] == '-'))
                ++end;
            const size_t exponentDigits = end;
            while (end < text.size() && IsDigit(text[end]))
                ++end;
            exponent = end > exponentDigits;
            if (exponent)
                j = end;
        }
        // The library rounds its 64-bit significand up past its largest value (to zero) when the
        // significant digits begin with 2^64 - 1 and go on with more: the digits after those
        // twenty read as zeros, far below a double's precision.
        const std::string_view limit = "18446744073709551615";
        size_t matched = 0;
        for (size_t k = digitsStart; k < j && text[k] != 'e' && text[k] != 'E'; ++k) {
            if (!IsDigit(text[k]) || (matched == 0 && text[k] == '0'))
                continue;
            if (matched < limit.size()) {
                if (text[k] != limit[matched])
                    break;
                ++matched;
            } else {
                text[k] = '0';
            }
        }
        // A value outside a double's range (a long significand with an exponent such as e-366
        // or e277) sends the library's exact conversion past the ends of its table of powers of
        // ten. Below the range it is zero to a double anyway; above, it becomes a number the
        // library itself reports as too big.
        const long magnitude = digits && !allZero ? DecimalMagnitude(text, digitsStart, j) : 0;
        if (magnitude < -300)
            allZero = true;
        const std::string_view tooBig = "1e999";
        if (magnitude > 308 && digitsStart + tooBig.size() <= j) {
            text.replace(digitsStart, tooBig.size(), tooBig);
            for (size_t k = digitsStart + tooBig.size(); k < j; ++k)
                text[k] = ' ';
        }
        if (digits && allZero && (fraction || exponent)) {
            const std::string zero = continuesNumber(j) ? "0" : "0.0";
            if (digitsStart + zero.size() <= j) {
                text.replace(digitsStart, zero.size(), zero);
                for (size_t k = digitsStart + zero.size(); k < j; ++k)
                    text[k] = ' ';
            }
        }
        i = j - 1;
    }
}

}  // namespace

bool IsBlankText(std::string_view text)
{
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

const std::string* NumberSpellings::Of(const rapidjson::Value& value) const
{
    const auto it = m_texts.find(&value);
    return it == m_texts.end() ? nullptr : &it->second;
}

void ParseJsonText(rapidjson::Document& document, std::string text, NumberSpellings* spellings)
{
    std::string original;
    if (spellings != nullptr) {
        spellings->m_texts.clear();
        original = text;
    }
    NeutraliseZeroExponents(text);
    document.Parse<kParseFlags>(text.data(), text.size());
    if (spellings == nullptr || document.HasParseError())
        return;

    // The same text read once more for where its numbers end; each number's text then reaches
    // back to the value before it. The file's own characters are taken: reading it, a few numbers
    // were rewritten in place above.
    rapidjson::MemoryStream bytes(text.data(), text.size());
    TextStream stream(bytes);
    NumberEnds ends(stream);
    rapidjson::Reader reader;
    reader.Parse<kParseFlags>(stream, ends);
    const std::vector<const rapidjson::Value*> numbers = NumbersInOrder(document);
    if (reader.HasParseError() || numbers.size() != ends.ends.size())
        return;
    for (size_t i = 0; i < numbers.size(); ++i) {
        size_t begin = std::min(ends.ends[i], text.size());
        while (begin > 0 && IsNumberChar(text[begin - 1]))
            --begin;
        size_t end = begin;
        while (end < original.size() && IsNumberChar(original[end]))
            ++end;
        spellings->m_texts.emplace(numbers[i], original.substr(begin, end - begin));
    }
}

}  // namespace ztengine
