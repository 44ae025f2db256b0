#pragma once
// File helpers shared by everything that keeps its state in a JSON file (parameter sets, the
// window configuration, the resource lists): whole-file reads, compact writing, and replacing a
// file so that a failed write never leaves it truncated.
#include <string>
#include <string_view>
#include <unordered_map>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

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

// The whole file, byte for byte. Only a regular file is read, behind links too: a pipe would hold
// the game until something writes to it, and a device such as /dev/zero never ends. False when
// the name leads to anything else or the file cannot be opened or read (nothing is printed);
// `error` (when given) then receives the system's error number (ENOENT for a file that is not
// there, EISDIR for a folder, EFBIG for a file larger than any of the game's, 16 MiB) or
// kNotARegularFile. A file another program holds a lease on is read once that program lets go.
bool ReadWholeFile(const std::string& path, std::string& out, int* error = nullptr);

// ReadWholeFile's error for a name that leads to a pipe, a device or a socket.
inline constexpr int kNotARegularFile = -1;

// The words for ReadWholeFile's `error` on `path`: the system's own, or what the name leads to
// when that is no file ("it is a pipe, not a file").
std::string ReadFailureText(const std::string& path, int error);

// Writes `bytes` to a new file beside the file and renames it over the file, which is replaced
// only once the new content is completely on disk. A `path` that is a link to a regular file (a
// player's files kept in a folder of their own) replaces the file at the end of its links, its
// new file made beside that one, and the link stays; a link whose chain ends in nothing is
// replaced itself. The new file keeps the old one's mode. What earlier saves of the file cut
// short left beside it (regular files named as CreateDurableFileBeside names them) is removed.
// Nothing is written, and the result is false, when `path` or the end of its links is no regular
// file (a link to a folder, a device, a pipe or a socket, or such a thing itself), when a link's
// chain cannot be followed (a folder the user cannot enter, a loop), when the user may not write
// the file (a file made read-only stays as it is), or on any failure on the way (the rename over
// a file mounted on its own, say); the old file then stays as it was and `why` (when given)
// receives the words for the cause, naming the file the save tried to write when that is not
// `path`. Prints nothing.
bool ReplaceFileContents(const std::string& path, std::string_view bytes, std::string* why = nullptr);

}  // namespace ztengine
