#include "core/serialization/WinConfig.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include <rapidjson/document.h>

#include "core/serialization/JsonFile.h"
#include "core/util/QuotedName.h"

namespace ztengine {

WinConfig::WinConfig(std::string fileName) : m_fileName(std::move(fileName)) {}

void WinConfig::Load()
{
    m_refused.Clear();
    m_keepUnreadableFile = false;
    std::string text;
    int error = 0;
    const bool read = ReadWholeFile(m_fileName, text, &error);
    rapidjson::Document document;
    NumberSpellings spellings;
    if (read)
        ParseJsonText(document, text, &spellings);
    if (!read || document.HasParseError() || !document.IsObject()) {
        std::string why;
        m_keepUnreadableFile =
            FileThatDidNotLoadMayHoldValues(m_fileName, read ? 0 : error, read && IsBlankText(text), why);
        if (read) {
            std::printf("%s is not a proper json file format\n", BareOrQuotedPath(m_fileName).c_str());
        } else if (m_keepUnreadableFile) {
            // There, but not readable (no permission, a folder, a link that leads nowhere): the
            // player's values are in it or behind it, so it is named and never overwritten.
            std::printf("%s could not be read (%s): the window uses %u x %u, and the file is left as it is\n",
                        BareOrQuotedPath(m_fileName).c_str(), why.c_str(), m_width, m_height);
        }
        std::fflush(stdout);
        return;
    }
    // The same checks as the other settings files; sizes are read only as 32-bit ints and must
    // make a window that opens. A size of 0 or below is no size at all: that side keeps its own.
    CheckedSettings file(m_fileName, document, spellings, m_refused);
    int32_t width = static_cast<int32_t>(std::min<uint32_t>(m_width, INT32_MAX));
    int32_t height = static_cast<int32_t>(std::min<uint32_t>(m_height, INT32_MAX));
    file.Int("w", width, NumberRule{{kMinSize, kMaxWidth}, std::nullopt, 0.0});
    file.Int("h", height, NumberRule{{kMinSize, kMaxHeight}, std::nullopt, 0.0});
    m_width = static_cast<uint32_t>(width);
    m_height = static_cast<uint32_t>(height);
    file.Flag("fullscreen", m_fullscreen);
    file.Flag("vsync", m_vsync);
    file.SayUnknownEntries();
}

void WinConfig::Save()
{
    if (m_keepUnreadableFile) {
        std::printf("%s was not rewritten: it could not be read at start-up\n", BareOrQuotedPath(m_fileName).c_str());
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
        std::printf("can't serialize: %s (%s)\n", BareOrQuotedPath(m_fileName).c_str(), why.c_str());
        std::fflush(stdout);
    }
}

}  // namespace ztengine
