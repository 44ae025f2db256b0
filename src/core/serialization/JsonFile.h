#pragma once
// What everything that keeps its state in a JSON file (parameter sets, the window configuration,
// the resource lists) shares: standard reading with the file's own spellings and compact writing,
// on top of the file layer's whole-file reads and replacements.
#include <string>
#include <string_view>
#include <unordered_map>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "core/util/FileAccess.h"

namespace ztengine {

// The one JSON writer of the settings and list files: compact (no blanks, no line ends), UTF-8
// passed through unchanged, doubles in the shortest form that reads back exactly.
using JsonStringBuffer = rapidjson::StringBuffer;
using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// Every number of a parsed document with its text as the file spells it ("1e10", "0.50"): a
// value the game says or keeps as the player wrote it is quoted in the player's own spelling,
// not in the writer's ("10000000000.0", "0.5").
class NumberSpellings {
public:
    // The file's text of `value`; null for a value that is no number of the document read.
    const std::string* Of(const rapidjson::Value& value) const;

private:
    friend void ParseJsonText(rapidjson::Document&, std::string, NumberSpellings*);
    std::unordered_map<const rapidjson::Value*, std::string> m_texts;
};

// Parses `text` as one standard JSON document, as every file of the game is read: full-precision
// numbers (every double the writer produced reads back to the same value), iteratively (deep
// nesting cannot run the stack out), UTF-8 validated. A zero written with an exponent ("0e99")
// is read as 0.0 without the library's full-precision conversion, which misbehaves on a zero
// significand; error offsets stay those of the file. `spellings` (when given) receives the text
// of every number of the document, which must then stay where it is while they are used.
void ParseJsonText(rapidjson::Document& document, std::string text, NumberSpellings* spellings = nullptr);

// Whether `text` holds nothing but JSON's blanks (spaces, tabs, line feeds, carriage returns):
// a settings file of such text holds nothing of the player's.
bool IsBlankText(std::string_view text);

// A number written without a fraction or an exponent, whatever its size.
inline bool IsWholeNumber(const rapidjson::Value& value)
{
    return value.IsInt64() || value.IsUint64();
}

}  // namespace ztengine
