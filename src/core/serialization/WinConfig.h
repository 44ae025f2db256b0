#pragma once
// WinConfig: the window settings of "config.ini" (size, fullscreen, vsync), read before the
// window is made and written back at exit. Despite its name the file is compact JSON.
#include <cstdint>
#include <string>

#include "core/serialization/Serializer.h"
#include "core/serialization/SettingsChecks.h"

namespace ztengine {

class WinConfig : public Serializer {
public:
    explicit WinConfig(std::string fileName = "config.ini");

    // Writes the four fields. The old file is replaced only by a complete new one; a file that
    // could not be read at start-up is left alone, so a hand-edit gone wrong is not lost, and a
    // member that was refused is written back as the player wrote it.
    void Save() override;
    // A missing file changes nothing. A member that is missing keeps its field; one of the wrong
    // kind keeps its field with a line, and a size outside kMin..kMax is used as its nearest
    // bound with a line.
    void Load() override;

    // The window sizes the game takes: from a small window to an 8K screen.
    static constexpr int64_t kMinWidth = 320;
    static constexpr int64_t kMaxWidth = 7680;
    static constexpr int64_t kMinHeight = 240;
    static constexpr int64_t kMaxHeight = 4320;

    const std::string& FileName() const { return m_fileName; }

    uint32_t m_width = 800;
    uint32_t m_height = 600;
    bool m_fullscreen = false;
    bool m_vsync = false;

private:
    std::string m_fileName;
    // Set when the file exists but is not a JSON object: it is then never overwritten.
    bool m_keepUnreadableFile = false;
    // The members refused at start-up, as the player wrote them.
    RefusedEntries m_refused;
};

}  // namespace ztengine
