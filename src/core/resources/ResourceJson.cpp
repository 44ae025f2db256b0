/*
 * Reads resource files whole, classifies each outcome, checks list records, and writes files back
 * with one flushed console line per event. ReadResourceList calls ReadJsonDocument and turns its
 * result into a message plus the keepUnreadable flag. Records that fail RecordProblem can go to
 * KeptRecords::Keep, which copies them so that WriteAll can append them after the good records
 * when SaveResourceList builds the array. The finished bytes then go through WriteResourceFile,
 * which reports any failure through ReportWriteError.
 */
#include "core/resources/ResourceJson.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "core/serialization/SettingsChecks.h"
#include "core/util/QuotedName.h"

namespace ztengine {

namespace {

// Deeper than any file the game writes by far; a record kept as it stands is copied and written
// back by recursion, which such nesting would run out of stack.
constexpr size_t kMaxDepth = 64;

// Walks the tree with an explicit stack, so the check does not itself recurse. The root is depth
// 1: in [[1]] the inner array is 2 and the number is 3. It returns at the first value past the
// limit.
bool NestedDeeperThan(const rapidjson::Value& root, size_t limit)
{
    std::vector<std::pair<const rapidjson::Value*, size_t>> pending{{&root, 1}};
    while (!pending.empty()) {
        const auto [value, depth] = pending.back();
        pending.pop_back();
        if (depth > limit)
            return true;
        if (value->IsArray()) {
            for (const rapidjson::Value& element : value->GetArray())
                pending.emplace_back(&element, depth + 1);
        } else if (value->IsObject()) {
            for (const auto& member : value->GetObject())
                pending.emplace_back(&member.value, depth + 1);
        }
    }
    return false;
}

}  // namespace

JsonReadResult ReadJsonDocument(const std::string& path, rapidjson::Document& document, std::string* why)
{
    std::string text;
    int error = 0;
    // When the helper decides a failed read leaves nothing that could hold values, the file counts
    // as Missing. Otherwise its cause is passed out and the file is Unreadable.
    if (!ReadWholeFile(path, text, &error)) {
        // The settings files' rule: a link is there even when what it names is not.
        std::string cause;
        if (!FileThatDidNotLoadMayHoldValues(path, error, false, cause))
            return JsonReadResult::Missing;
        if (why != nullptr)
            *why = cause;
        return JsonReadResult::Unreadable;
    }

    ParseJsonText(document, text);
    // A document nested too deep is reported as Malformed rather than Parsed, so callers keep it
    // and never recurse through it.
    if (!document.HasParseError())
        return NestedDeeperThan(document, kMaxDepth) ? JsonReadResult::Malformed
                                                     : JsonReadResult::Parsed;
    // On a parse error, text made only of space, tab, CR and LF (or no text at all) is Blank,
    // since rewriting it loses nothing.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        return JsonReadResult::Blank;
    return JsonReadResult::Malformed;
}

const rapidjson::Value* FindString(const rapidjson::Value& object, const char* key)
{
    const auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsString())
        return nullptr;
    return &it->value;
}

double WritableFloat(float value, const std::string& fileName, const char* field)
{
    if (std::isfinite(value))
        return static_cast<double>(value);
    // +inf gives FLT_MAX, -inf gives -FLT_MAX and NaN gives 0.0. The line shows the written value
    // with %g.
    const double written = std::isnan(value) ? 0.0 : (value > 0.0f ? FLT_MAX : -FLT_MAX);
    std::printf("%s: \"%s\" is not a finite number, writing %g\n", BareOrQuotedPath(fileName).c_str(), field,
                written);
    std::fflush(stdout);
    return written;
}

bool WriteResourceFile(const std::string& path, std::string_view bytes)
{
    std::string why;
    if (ReplaceFileContents(path, bytes, &why))
        return true;
    // The path and the cause from ReplaceFileContents go into the one shared error line.
    ReportWriteError(path, why);
    return false;
}

void ReportWriteError(const std::string& path, const std::string& why)
{
    if (why.empty())
        std::printf("error writing out: %s\n", BareOrQuotedPath(path).c_str());
    else
        std::printf("error writing out: %s (%s)\n", BareOrQuotedPath(path).c_str(), why.c_str());
    std::fflush(stdout);
}

void ReportUnreadableFile(const std::string& path, const std::string& why)
{
    std::printf("%s could not be read (%s); it is left as it is\n", BareOrQuotedPath(path).c_str(), why.c_str());
    std::fflush(stdout);
}

void ReportKeptUnreadableFile(const std::string& path)
{
    std::printf("%s was not rewritten: it could not be read at start-up\n", BareOrQuotedPath(path).c_str());
    std::fflush(stdout);
}

std::string KeptUnreadableFileStatus(const std::string& path)
{
    return BareOrQuotedPath(path) + " could not be read at start-up and is kept unchanged: nothing is saved. "
                  "Fix the file and restart the game.";
}

void KeptRecords::Keep(const std::string& path, size_t index, const rapidjson::Value& record,
                       const std::string& problem)
{
    std::printf("%s: record %zu is not used (%s); it is kept as it is in the file\n",
                BareOrQuotedPath(path).c_str(), index, problem.c_str());
    std::fflush(stdout);
    // A deep copy into the kept array's own allocator, so the record outlives the document it came
    // from.
    rapidjson::Value copy(record, m_records.GetAllocator());
    m_records.PushBack(copy, m_records.GetAllocator());
}

bool KeptRecords::WriteAll(JsonWriter& writer) const
{
    for (const rapidjson::Value& record : m_records.GetArray()) {
        // Stops at the first record the writer refuses. SaveResourceList then reports an error and
        // leaves the old file.
        if (!record.Accept(writer))
            return false;
    }
    return true;
}

std::string RecordProblem(const rapidjson::Value& record,
                          std::initializer_list<std::pair<const char*, RecordValue>> keys)
{
    if (!record.IsObject())
        return "not an object";
    // Keys are checked in the given order, and only the first problem found is returned.
    for (const auto& [key, kind] : keys) {
        const auto it = record.FindMember(key);
        if (it == record.MemberEnd())
            return std::string("\"") + key + "\" is missing";
        const rapidjson::Value& value = it->value;
        switch (kind) {
        case RecordValue::String:
            if (!value.IsString())
                return std::string("\"") + key + "\" is not a string";
            break;
        case RecordValue::Int:
            // IsInt rejects both 2147483648 and 3.0.
            if (!value.IsInt())
                return std::string("\"") + key + "\" is not a 32-bit integer";
            break;
        case RecordValue::Float:
            // Written with a fraction or exponent, as the list has always stored it.
            if (!value.IsDouble() || !(std::fabs(value.GetDouble()) <= FLT_MAX))
                return std::string("\"") + key + "\" is not a number with a fraction that a float holds";
            break;
        case RecordValue::StringArray:
            if (!value.IsArray())
                return std::string("\"") + key + "\" is not an array";
            for (const rapidjson::Value& element : value.GetArray()) {
                if (!element.IsString())
                    return std::string("\"") + key + "\" holds a value that is not a string";
            }
            break;
        }
    }
    return {};
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    const char last = folder.back();
    // Either separator counts, so a folder ending in a backslash gets no added slash.
    if (last == '/' || last == '\\')
        return folder + name;
    return folder + '/' + name;
}

// keepUnreadable is only ever set here, never cleared, so the caller must start it as false.
bool ReadResourceList(const std::string& path, rapidjson::Document& document, bool& keepUnreadable)
{
    std::string why;
    const JsonReadResult read = ReadJsonDocument(path, document, &why);
    if (read == JsonReadResult::Missing) {
        // Said once here, since the save at exit puts an empty list where the player's was.
        std::printf("%s was not found: the list starts empty and is written at exit\n", BareOrQuotedPath(path).c_str());
        std::fflush(stdout);
        return false;
    }
    if (read == JsonReadResult::Unreadable) {
        ReportUnreadableFile(path, why);
        keepUnreadable = true;
        return false;
    }
    if (read != JsonReadResult::Parsed || !document.IsArray()) {
        std::printf("%s is not a proper array of materials info\n", BareOrQuotedPath(path).c_str());
        std::fflush(stdout);
        // A Blank file may be overwritten. A Malformed file, or a parsed root that is not an array
        // such as {}, must be kept.
        keepUnreadable = read != JsonReadResult::Blank;
        return false;
    }
    return true;
}

}  // namespace ztengine
