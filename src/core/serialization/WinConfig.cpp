#include "core/serialization/WinConfig.h"

#include <cstdio>
#include <utility>

#include <rapidjson/document.h>

#include "core/serialization/JsonFile.h"

namespace ztengine {

namespace {

// Takes "w" or "h" when it is an integer; an integer outside [min, max] is used as its nearest
// bound. Anything else keeps the field. A refused member is kept for the save.
void ReadSize(const rapidjson::Value& root, const char* member, const std::string& fileName,
              int64_t min, int64_t max, uint32_t& field, RefusedEntries& refused)
{
    const auto it = root.FindMember(member);
    if (it == root.MemberEnd())
        return;
    const rapidjson::Value& value = it->value;
    if (!value.IsInt64() && !value.IsUint64()) {
        refused.Keep(member, CompactJson(value), SingleInt(static_cast<int32_t>(field)));
        ReportRefused(fileName, member,
                      "of " + CompactJson(value) + " is not an integer, using " + std::to_string(field));
        return;
    }
    // Beyond the 64-bit signed range only as an unsigned number, which is far above any bound.
    const int64_t size = value.IsInt64() ? value.GetInt64() : max + 1;
    if (size >= min && size <= max) {
        field = static_cast<uint32_t>(size);
        return;
    }
    field = static_cast<uint32_t>(size < min ? min : max);
    refused.Keep(member, CompactJson(value), SingleInt(static_cast<int32_t>(field)));
    ReportRefused(fileName, member,
                  "of " + CompactJson(value) + " is outside " + std::to_string(min) + " to " +
                      std::to_string(max) + ", using " + std::to_string(field));
}

void ReadFlag(const rapidjson::Value& root, const char* member, const std::string& fileName,
              bool& field, RefusedEntries& refused)
{
    const auto it = root.FindMember(member);
    if (it == root.MemberEnd())
        return;
    if (!it->value.IsBool()) {
        refused.Keep(member, CompactJson(it->value), SingleInt(field ? 1 : 0));
        ReportRefused(fileName, member,
                      "of " + CompactJson(it->value) + " is not true or false, using " +
                          (field ? "true" : "false"));
        return;
    }
    field = it->value.GetBool();
}

}  // namespace

WinConfig::WinConfig(std::string fileName) : m_fileName(std::move(fileName)) {}

void WinConfig::Load()
{
    m_refused.Clear();
    std::string text;
    if (!ReadWholeFile(m_fileName, text))
        return;

    rapidjson::Document document;
    ParseJsonText(document, text);
    if (document.HasParseError() || !document.IsObject()) {
        std::printf("%s is not a proper json file format\n", m_fileName.c_str());
        std::fflush(stdout);
        m_keepUnreadableFile = true;
        return;
    }
    ReadSize(document, "w", m_fileName, kMinWidth, kMaxWidth, m_width, m_refused);
    ReadSize(document, "h", m_fileName, kMinHeight, kMaxHeight, m_height, m_refused);
    ReadFlag(document, "fullscreen", m_fileName, m_fullscreen, m_refused);
    ReadFlag(document, "vsync", m_fileName, m_vsync, m_refused);
}

void WinConfig::Save()
{
    if (m_keepUnreadableFile) {
        std::printf("%s was not rewritten: it could not be read at start-up\n", m_fileName.c_str());
        std::fflush(stdout);
        return;
    }

    JsonStringBuffer buffer;
    JsonWriter writer(buffer);
    // A refused member goes back as the player wrote it: nothing in the game changes these.
    auto member = [&](const char* key, const ParamValue& current, auto write) {
        writer.Key(key);
        if (const std::string* written = m_refused.WrittenFor(key, current))
            writer.RawValue(written->data(), written->size(), rapidjson::kNumberType);
        else
            write();
    };
    writer.StartObject();
    member("w", SingleInt(static_cast<int32_t>(m_width)), [&] { writer.Uint(m_width); });
    member("h", SingleInt(static_cast<int32_t>(m_height)), [&] { writer.Uint(m_height); });
    member("fullscreen", SingleInt(m_fullscreen ? 1 : 0), [&] { writer.Bool(m_fullscreen); });
    member("vsync", SingleInt(m_vsync ? 1 : 0), [&] { writer.Bool(m_vsync); });
    writer.EndObject();

    std::string why;
    if (!ReplaceFileContents(m_fileName, std::string_view(buffer.GetString(), buffer.GetSize()), &why)) {
        std::printf("can't serialize: %s (%s)\n", m_fileName.c_str(), why.c_str());
        std::fflush(stdout);
    }
}

}  // namespace ztengine
