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

    // Writes the four fields. The old file is replaced only by a complete new one (the file a
    // link leads to, for a link, which stays); a file that could not be read at start-up is left
    // alone, so a hand-edit gone wrong is not lost, and a member that was refused is written back
    // as the player wrote it.
    void Save() override;
    // A missing file changes nothing; one that is there but cannot be read (a link that leads
    // nowhere included), or is not JSON, is named in a line, changes nothing and is never
    // overwritten, unless it holds nothing but blanks. A member that is missing keeps its field;
    // one of the wrong kind, a size of 0 or below (no size at all) or one beyond the 32-bit range
    // keeps its field with a line, and a larger size than the limits is used as its limit with a
    // line. A member the game does not know is said in a line, and the save leaves it out.
    void Load() override;

    // The window sizes that open and draw: at least a pixel, and at most an 8K screen. The
    // renderer keeps a dozen frame buffers of the window's size; for a larger window they outgrow
    // the memory of the graphics cards the game runs on.
    static constexpr int32_t kMinSize = 1;
    static constexpr int32_t kMaxWidth = 7680;
    static constexpr int32_t kMaxHeight = 4320;

    const std::string& FileName() const { return m_fileName; }

    uint32_t m_width = 800;
    uint32_t m_height = 600;
    bool m_fullscreen = false;
    bool m_vsync = false;

private:
    std::string m_fileName;
    // Set when the file is there but cannot be read or is not a JSON object, and holds more than
    // blanks: it is then never overwritten.
    bool m_keepUnreadableFile = false;
    // The members refused at start-up, as the player wrote them.
    RefusedEntries m_refused;
};

}  // namespace ztengine
