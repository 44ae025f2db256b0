// GameOptionsSystem: "settings.ini" read, pushed into the renderer and written back, and the
// "Options" window that edits it.
#include "core/subsys/GameOptionsSystem/GameOptionsSystem.h"

#include <cstdio>
#include <string>

#include "core/graphics/framework/Graphics3D.h"
#include "core/graphics/framework/RendererOptions.h"
#include "core/gui/Gui.h"
#include "core/serialization/Params.h"
#include "core/serialization/SettingsChecks.h"
#include "core/util/QuotedName.h"

namespace ztengine {

namespace {

// The ranges of the "Options" window's sliders. They bound what the sliders produce, not what the
// file may hold: a value beyond them is played as written, with a line.
constexpr NumberRange kUnitSlider{0.0, 1.0};
constexpr int32_t kMinBlurSamplesSlider = 1;
constexpr int32_t kMaxBlurSamplesSlider = 62;
constexpr NumberRange kSsaoRadiusSlider{0.0, 20.0};
constexpr NumberRange kSsaoStrengthSlider{0.0, 25.0};
constexpr NumberRange kFocalRangeSlider{0.0, 10000.0};
constexpr NumberRange kFogDensitySlider{0.0, 0.035};
constexpr NumberRange kFogGradientSlider{0.0, 20.0};
constexpr NumberRange kGammaSlider{1.0, 5.0};

float Min(const NumberRange& range) { return static_cast<float>(range.min); }
float Max(const NumberRange& range) { return static_cast<float>(range.max); }

// A slider's key: any finite float plays, as written.
NumberRule Slider(const NumberRange& range)
{
    return NumberRule{kAnyFloat, range};
}

}  // namespace

bool ReadGraphicsOptions(const char* path, GraphicsOptions& options, RefusedEntries& refused)
{
    refused.Clear();
    Params params;
    ParamsReading reading;
    if (!params.LoadFromFile(path, reading)) {
        // Absent or blank, the file holds nothing to lose and is written at start-up. One that
        // cannot be read or is no parameter set may hold the player's values: it is named, in
        // this one line, and kept until the player asks for it to be replaced.
        std::string why;
        if (!FileThatDidNotLoadMayHoldValues(path, reading.openError, reading.blank, why))
            return false;
        if (reading.openError == 0)
            why = reading.fileProblems.at(0);
        std::printf("%s holds no setting the game can read (%s); the graphics options keep "
                    "their current values, and the file is left as it is until \"Apply Settings\" "
                    "in the Options window replaces it\n",
                    BareOrQuotedPath(path).c_str(), why.c_str());
        std::fflush(stdout);
        return true;
    }
    for (const std::string& problem : reading.fileProblems)
        std::printf("%s: %s\n", BareOrQuotedPath(path).c_str(), problem.c_str());
    std::fflush(stdout);

    // Every finite value plays as written, the colours and the blur's sample count too: the
    // renderer keeps the count and draws nothing from it.
    CheckedSettings file(path, params, reading, refused);
    file.Switch("m_enableMotionBlur", options.m_enableMotionBlur);
    file.Switch("m_enableSSAO", options.m_enableSSAO);
    file.Switch("m_enableDOF", options.m_enableDOF);
    file.Switch("m_enableParallaxMapping", options.m_enableParallaxMapping);
    file.Switch("m_enableFog", options.m_enableFog);
    file.Vec3("m_distanceFogColor", options.m_distanceFogColor);
    file.Float("m_motionBlurScale", options.m_motionBlurScale, Slider(kUnitSlider));
    file.Int("m_blurSampleCount", options.m_blurSampleCount,
             NumberRule{kAnyInt, NumberRange{kMinBlurSamplesSlider, kMaxBlurSamplesSlider}});
    file.Float("m_ssaoRadius", options.m_ssaoRadius, Slider(kSsaoRadiusSlider));
    file.Float("m_ssaoStrength", options.m_ssaoStrength, Slider(kSsaoStrengthSlider));
    file.Float("m_ssao_allowance", options.m_ssao_allowance, Slider(kUnitSlider));
    file.Float("m_DOFFocalRange", options.m_DOFFocalRange, Slider(kFocalRangeSlider));
    file.Float("m_DOFocalPerc", options.m_DOFocalPerc, Slider(kUnitSlider));
    file.Float("m_fogGradient", options.m_fogGradient, Slider(kFogGradientSlider));
    file.Float("m_fogDensity", options.m_fogDensity, Slider(kFogDensitySlider));
    file.Float("m_setGammaFactor", options.m_setGammaFactor, Slider(kGammaSlider));
    file.Float("m_bloomIntensity", options.m_bloomIntensity, Slider(kUnitSlider));
    file.Vec3("m_bloomFilterThreshold", options.m_bloomFilterThreshold);
    file.SayUnknownEntries();
    return false;
}

bool WriteGraphicsOptions(const char* path, const GraphicsOptions& options,
                          const RefusedEntries* refused)
{
    // A fresh set: keys the game does not know (said when the file was read) leave the file here.
    Params params;
    params.SetVec3("m_distanceFogColor", options.m_distanceFogColor);
    params.SetInt("m_enableMotionBlur", options.m_enableMotionBlur ? 1 : 0);
    params.SetInt("m_blurSampleCount", options.m_blurSampleCount);
    params.SetInt("m_enableSSAO", options.m_enableSSAO ? 1 : 0);
    params.SetInt("m_enableDOF", options.m_enableDOF ? 1 : 0);
    params.SetInt("m_enableParallaxMapping", options.m_enableParallaxMapping ? 1 : 0);
    params.SetInt("m_enableFog", options.m_enableFog ? 1 : 0);
    params.SetFloat("m_motionBlurScale", options.m_motionBlurScale);
    params.SetFloat("m_ssaoRadius", options.m_ssaoRadius);
    params.SetFloat("m_ssaoStrength", options.m_ssaoStrength);
    params.SetFloat("m_ssao_allowance", options.m_ssao_allowance);
    params.SetFloat("m_DOFFocalRange", options.m_DOFFocalRange);
    params.SetFloat("m_DOFocalPerc", options.m_DOFocalPerc);
    params.SetFloat("m_fogGradient", options.m_fogGradient);
    params.SetFloat("m_fogDensity", options.m_fogDensity);
    params.SetFloat("m_setGammaFactor", options.m_setGammaFactor);
    params.SetFloat("m_bloomIntensity", options.m_bloomIntensity);
    params.SetVec3("m_bloomFilterThreshold", options.m_bloomFilterThreshold);
    return params.SaveToFile(path, refused);
}

GameOptionsSystem::GameOptionsSystem(App* app) : Subsystem(app) {}

void GameOptionsSystem::Init()
{
    LoadSettings();
    if (m_fileUnreadable) {
        // A file the player broke by hand still holds their values: the renderer runs with
        // what we have, and the file waits to be mended or replaced by "Apply Settings".
        PushToRenderer();
    } else {
        ApplySettings();
    }

    Gui& gui = Gui::Instance();
    m_window = gui.CreateWindow("Options", true, 640.0f, 640.0f);
    gui.AddCheckbox(m_window, "Enable Motion Blur", &m_enableMotionBlur);
    gui.AddSliderFloat(m_window, "Blur Amt", &m_motionBlurScale, Min(kUnitSlider), Max(kUnitSlider));
    gui.AddSliderInt(m_window, "Blur Sample Count", &m_blurSampleCount, kMinBlurSamplesSlider, kMaxBlurSamplesSlider);
    gui.AddCheckbox(m_window, "Enable Screen Space Ambient Occlusion", &m_enableSSAO);
    gui.AddSliderFloat(m_window, "SSAO Radius", &m_ssaoRadius, Min(kSsaoRadiusSlider), Max(kSsaoRadiusSlider));
    gui.AddSliderFloat(m_window, "SSAO Strength", &m_ssaoStrength, Min(kSsaoStrengthSlider), Max(kSsaoStrengthSlider));
    gui.AddSliderFloat(m_window, "SSAO AngleAllowance", &m_ssao_allowance, Min(kUnitSlider), Max(kUnitSlider));
    gui.AddCheckbox(m_window, "Enable Depth Of Field(Linear)", &m_enableDOF);
    gui.AddSliderFloat(m_window, "Focal Range", &m_DOFFocalRange, Min(kFocalRangeSlider), Max(kFocalRangeSlider));
    gui.AddSliderFloat(m_window, "Focal Perc", &m_DOFocalPerc, Min(kUnitSlider), Max(kUnitSlider));
    gui.AddCheckbox(m_window, "Enable Parallax Mapping", &m_enableParallaxMapping);
    gui.AddCheckbox(m_window, "Enable Distance Fog", &m_enableFog);
    gui.AddDragFloat3(m_window, "Set Fog Color", m_distanceFogColor.data, 0.01f);
    gui.AddSliderFloat(m_window, "Set Fog Density", &m_fogDensity, Min(kFogDensitySlider), Max(kFogDensitySlider));
    gui.AddSliderFloat(m_window, "Set Fog Gradient", &m_fogGradient, Min(kFogGradientSlider), Max(kFogGradientSlider));
    gui.AddSliderFloat(m_window, "Set Gamma Correction", &m_setGammaFactor, Min(kGammaSlider), Max(kGammaSlider));
    gui.AddSliderFloat(m_window, "Set Bloom Intensity", &m_bloomIntensity, Min(kUnitSlider), Max(kUnitSlider));
    gui.AddInputFloat3(m_window, "Set Bloom Threshold Values", m_bloomFilterThreshold.data);
    gui.AddButton(m_window, "Apply Settings", [this] { ApplySettings(); });
    gui.AddButton(m_window, "Load Previous", [this] { LoadSettings(); });
}

void GameOptionsSystem::LoadSettings()
{
    m_fileUnreadable = ReadGraphicsOptions(kSettingsFile, *this, m_refused);
}

void GameOptionsSystem::ApplySettings()
{
    PushToRenderer();
    if (SaveSettings())
        m_fileUnreadable = false;
}

void GameOptionsSystem::PushToRenderer()
{
    uint8_t mask = RendererOptions::kEffectBase;
    if (m_enableMotionBlur)
        mask |= RendererOptions::kEffectMotionBlur;
    if (m_enableDOF)
        mask |= RendererOptions::kEffectDepthOfField;
    m_graphics->SetEffectsMask(mask);
    m_graphics->EnableParallaxMapping(m_enableParallaxMapping);
    m_graphics->m_ssaoEnabled = m_enableSSAO;
    m_graphics->m_fogEnabled = m_enableFog;
    m_graphics->SetBlurSampleCount(m_blurSampleCount);
    m_graphics->SetMotionBlurScale(m_motionBlurScale);
    m_graphics->m_ssaoRadius = m_ssaoRadius;
    m_graphics->m_ssaoStrength = m_ssaoStrength;
    m_graphics->SetSSAOAllowance(m_ssao_allowance);
    m_graphics->SetDOFFocalRange(m_DOFFocalRange);
    m_graphics->SetDOFFocalPercent(m_DOFocalPerc);
    m_graphics->m_fogGradient = m_fogGradient;
    m_graphics->m_fogDensity = m_fogDensity;
    m_graphics->m_fogColor = m_distanceFogColor;
    m_graphics->m_gamma = m_setGammaFactor;
    m_graphics->SetBloomIntensity(m_bloomIntensity);
    m_graphics->SetBloomFilterThreshold(m_bloomFilterThreshold);
}

bool GameOptionsSystem::SaveSettings() const
{
    // Written through a temporary file and a rename: a failed write leaves the old file whole.
    return WriteGraphicsOptions(kSettingsFile, *this, &m_refused);
}

}  // namespace ztengine
