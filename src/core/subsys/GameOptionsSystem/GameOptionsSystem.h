#pragma once
// GameOptionsSystem: the renderer's quality and post-effect options. At start-up it reads
// "settings.ini", pushes every value into the 3D renderer and writes the file back; its
// "Options" window edits the values, applies and saves them, or reloads the file.
#include <cstdint>

#include "core/Subsystem.h"
#include "core/math/Vector3.h"
#include "core/serialization/SettingsChecks.h"

namespace ztengine {

// The renderer's options as "settings.ini" holds them. Each name is also its key in the file.
struct GraphicsOptions {
    ztmath::Vector3 m_distanceFogColor{1.0f, 1.0f, 1.0f};
    bool m_enableMotionBlur = true;
    int32_t m_blurSampleCount = 16;
    bool m_enableSSAO = true;
    bool m_enableDOF = true;
    bool m_enableParallaxMapping = false;
    // Off like the renderer's own default, so a first start without the key draws no fog.
    bool m_enableFog = false;
    float m_motionBlurScale = 0.75f;
    float m_ssaoRadius = 0.85f;
    float m_ssaoStrength = 2.3f;
    float m_ssao_allowance = 0.0f;
    float m_DOFFocalRange = 1000.0f;
    float m_DOFocalPerc = 0.0f;
    float m_fogGradient = 1.5f;
    float m_fogDensity = 0.007f;
    float m_setGammaFactor = 2.2f;
    float m_bloomIntensity = 1.0f;
    ztmath::Vector3 m_bloomFilterThreshold{0.2126f, 0.7152f, 0.0722f};
};

// Reads the settings file at `path` into `options`: every key that is present and of the right
// type is taken as written, also beyond the range of its control in the "Options" window (with a
// line); a number beyond what its type holds is used as the nearest one it holds, and a key of
// the wrong type keeps its value. Each problem is printed in one line naming the file, and each
// refused entry is kept in `refused` as the player wrote it; an entry the game does not know is
// said too. Returns true when the file is to be kept as it is until the player asks for it to be
// replaced (FileThatDidNotLoadMayHoldValues), said in one line: there with content that is no
// parameter set (not JSON, no "data"), or not readable at all, a link that leads nowhere
// included. An absent or blank file, or a parameter set without a usable entry, holds nothing to
// lose and returns false.
bool ReadGraphicsOptions(const char* path, GraphicsOptions& options, RefusedEntries& refused);
// Replaces the file at `path` with every option; an entry `refused` still holds (its option not
// changed since) is written as the player wrote it. False when it could not be written.
bool WriteGraphicsOptions(const char* path, const GraphicsOptions& options,
                          const RefusedEntries* refused = nullptr);

// The options live in the system's GraphicsOptions part, edited in place by the window.
class GameOptionsSystem : public Subsystem, public GraphicsOptions {
public:
    // The renderer must run with the player's options from the very first frame.
    static constexpr bool kInitialisedAtStart = true;

    static constexpr const char* kSettingsFile = "settings.ini";

    explicit GameOptionsSystem(App* app);

    // Reads the file, applies it and builds the "Options" window.
    void Init() override;
    void Update(float) override {}
    void Pause() override {}
    void Resume() override {}
    void Resize(int, int) override {}
    void Exit() override {}
    void NextState(int) override {}
    void SetToCurrentState() override {}
    void Reset() override {}

    // Copies every key of "settings.ini" that is present and of the right type into the options; the renderer sees nothing until ApplySettings. Absent keys keep their values.
    void LoadSettings();
    // Pushes every option into the renderer, then rewrites "settings.ini" with all of them.
    void ApplySettings();

    // True when the last LoadSettings met a "settings.ini" with content it could not read as a
    // whole (not JSON, no parameter set). Such a file is not rewritten at start-up, so the
    // player's hand-made values are not lost to the defaults.
    bool IsFileUnreadable() const { return m_fileUnreadable; }

    int32_t m_window = -1;  // the "Options" window of the debug GUI

private:
    void PushToRenderer();
    bool SaveSettings() const;

    bool m_fileUnreadable = false;
    // The values refused by the last LoadSettings, written back as the player wrote them.
    RefusedEntries m_refused;
};

}  // namespace ztengine
