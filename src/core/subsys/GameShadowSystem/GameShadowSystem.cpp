// GameShadowSystem: the overworld and dungeon sun sets, "lightSettings.config", the per-frame
// sun and the "In Game Shadow Settings" window with its shadow-map preview.
#include "core/subsys/GameShadowSystem/GameShadowSystem.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/App.h"
#include "core/MessagingSystem.h"
#include "core/graphics/framework/Graphics3D.h"
#include "core/gui/Gui.h"
#include "core/math/Quaternion.h"
#include "core/math/Vector4.h"
#include "core/serialization/Params.h"
#include "core/serialization/SettingsChecks.h"
#include "core/util/QuotedName.h"

namespace ztengine {

namespace {

constexpr float kPi = 3.14159265358979f;

// What a place starts with when the file does not say otherwise: the sun straight above the
// origin, shining straight down.
ShadowSettings DefaultSettings()
{
    ShadowSettings set;
    set.sunPosition = ztmath::Vector3(0.0f, 1000.0f, 0.0f);
    set.lightEuler = ztmath::Vector3(0.0f, 0.0f, 0.0f);
    set.projectionWidth = 1000;
    set.projectionHeight = 1000;
    set.projectionNear = 0.5f;
    set.projectionFar = 1000.0f;
    set.distance = 0.0f;
    return set;
}

// The keys of one place's set, each the place's name followed by its suffix. The distance is
// the one the file may lack without a word: it came to the file later than the others.
template <class Settings, class Visit>
void ForEachKey(Settings& set, Visit&& visit)
{
    visit("_sun_pos", set.sunPosition);
    visit("_light_euler", set.lightEuler);
    visit("_proj_f", set.projectionFar);
    visit("_proj_n", set.projectionNear);
    visit("_proj_w", set.projectionWidth);
    visit("_proj_h", set.projectionHeight);
    visit("_d", set.distance);
}

constexpr const char* kPlaces[] = {"overworld", "dungeon"};
constexpr std::string_view kQuietSuffix = "_d";

}  // namespace

ztmath::Vector3 ShadowLightDirection(const ztmath::Vector3& eulerDegrees)
{
    // Half of each angle, in radians.
    const float hx = eulerDegrees.x / 360.0f * 2.0f * kPi * 0.5f;
    const float hy = eulerDegrees.y / 360.0f * 2.0f * kPi * 0.5f;
    const float hz = eulerDegrees.z / 360.0f * 2.0f * kPi * 0.5f;
    const ztmath::Quaternion qx(std::sin(hx), 0.0f, 0.0f, std::cos(hx));
    const ztmath::Quaternion qy(0.0f, std::sin(hy), 0.0f, std::cos(hy));
    const ztmath::Quaternion qz(0.0f, 0.0f, std::sin(hz), std::cos(hz));
    const ztmath::Quaternion q = (qz * qy) * qx;
    const ztmath::Vector3 n = q.Rotate(ztmath::Vector3(0.0f, -1.0f, 0.0f));
    return n / n.Length();
}

void ReadShadowSettings(const char* path, ShadowSettings& overworld, ShadowSettings& dungeon,
                        bool& enableShadow, RefusedEntries* refused)
{
    RefusedEntries unused;
    RefusedEntries& keep = refused != nullptr ? *refused : unused;
    keep.Clear();
    overworld = DefaultSettings();
    dungeon = DefaultSettings();
    enableShadow = true;

    Params params;
    ParamsReading reading;
    if (!params.LoadFromFile(path, reading)) {
        // Absent or blank: the defaults, without a word. Anything else is named; "Save Settings"
        // replaces it all the same, as the player asked.
        std::string why;
        if (FileThatDidNotLoadMayHoldValues(path, reading.openError, reading.blank, why)) {
            std::printf("%s could not be read as a settings file; the default shadow settings "
                        "are used (%s)\n",
                        BareOrQuotedPath(path).c_str(),
                        reading.openError != 0 ? why.c_str() : reading.fileProblems.at(0).c_str());
            std::fflush(stdout);
        }
        return;
    }
    for (const std::string& problem : reading.fileProblems)
        std::printf("%s: %s\n", BareOrQuotedPath(path).c_str(), problem.c_str());
    std::fflush(stdout);

    // Every finite number plays as written, under the same rule as the other settings files:
    // nothing in the shadow pass breaks on any of them.
    CheckedSettings file(path, params, reading, keep);
    ShadowSettings* sets[] = {&overworld, &dungeon};
    // Every key but the distances has always been in the file, so its absence is worth a word.
    for (size_t place = 0; place < 2; ++place)
        ForEachKey(*sets[place], [&](const char* suffix, const auto&) {
            const std::string key = std::string(kPlaces[place]) + suffix;
            if (suffix != kQuietSuffix && !file.Holds(key.c_str())) {
                std::printf("%s: \"%s\" is missing; the default is used\n", BareOrQuotedPath(path).c_str(),
                            key.c_str());
                std::fflush(stdout);
            }
        });
    const NumberRule anyInt{kAnyInt};
    auto read = [&](const std::string& key, auto& field) {
        using Field = std::remove_reference_t<decltype(field)>;
        if constexpr (std::is_same_v<Field, ztmath::Vector3>)
            file.Vec3(key.c_str(), field);
        else if constexpr (std::is_same_v<Field, float>)
            file.Float(key.c_str(), field);
        else
            file.Int(key.c_str(), field, anyInt);
    };
    for (size_t place = 0; place < 2; ++place)
        ForEachKey(*sets[place], [&](const char* suffix, auto& field) {
            if (suffix != kQuietSuffix)
                read(std::string(kPlaces[place]) + suffix, field);
        });
    // On for any value above 0, and saved as the 1 it means.
    file.Switch("enableShadow", enableShadow, SwitchRule::OnAboveZero);
    for (size_t place = 0; place < 2; ++place)
        read(std::string(kPlaces[place]) + std::string(kQuietSuffix), sets[place]->distance);
    file.SayUnknownEntries();
}

bool WriteShadowSettings(const char* path, const ShadowSettings& overworld,
                         const ShadowSettings& dungeon, bool enableShadow, const RefusedEntries* refused)
{
    Params params;
    const ShadowSettings* sets[] = {&overworld, &dungeon};
    for (size_t place = 0; place < 2; ++place)
        ForEachKey(*sets[place], [&](const char* suffix, const auto& field) {
            const std::string key = std::string(kPlaces[place]) + suffix;
            using Field = std::remove_cv_t<std::remove_reference_t<decltype(field)>>;
            if constexpr (std::is_same_v<Field, ztmath::Vector3>)
                params.SetVec3(key.c_str(), field);
            else if constexpr (std::is_same_v<Field, float>)
                params.SetFloat(key.c_str(), field);
            else
                params.SetInt(key.c_str(), field);
        });
    params.SetInt("enableShadow", enableShadow ? 1 : 0);
    return params.SaveToFile(path, refused);
}

GameShadowSystem::GameShadowSystem(App* app)
    : Subsystem(app), m_messaging(&app->m_messagingSystem)
{
}

void GameShadowSystem::Init()
{
    m_showShadowMap = false;
    LoadSettings();

    m_messaging->RegisterHandler("ENTER_OVERWORLD",
                                 [this](const IEvent&) { m_isOverworld = true; });
    m_messaging->RegisterHandler("EXIT_OVERWORLD",
                                 [this](const IEvent&) { m_isOverworld = false; });

    // The shadow map drawn as a sprite; hidden until the window's box asks for it.
    m_graphics2D->m_textures.push_back(Texture2D{m_graphics->GetShadowMapTexture(), 0, 0, 0, 1});
    const Texture2DHandle texture{static_cast<unsigned>(m_graphics2D->m_textures.size() - 1), 1};
    m_previewSprite = m_graphics2D->CreateSprite(texture, ztmath::Vector2(350.0f, 150.0f),
                                                 ztmath::Vector2(350.0f, 350.0f), 0);
    m_previewSprite.SetVisible(false);

    Gui& gui = Gui::Instance();
    m_window = gui.CreateWindow("In Game Shadow Settings", true, 650.0f, 450.0f);
    gui.AddText(m_window, "Setting Overworld");
    gui.AddInputFloat3(m_window, "Set Sun Position(OVERWORLD)", m_overworld.sunPosition.data);
    gui.AddInputFloat3(m_window, "Set Light Direction Euler(OVERWORLD)",
                       m_overworld.lightEuler.data);
    gui.AddInputInt(m_window, "Set Projection W(OVERWORLD)", &m_overworld.projectionWidth);
    gui.AddInputInt(m_window, "Set Projection H(OVERWORLD)", &m_overworld.projectionHeight);
    gui.AddInputFloat(m_window, "Set Projection N(OVERWORLD)", &m_overworld.projectionNear);
    gui.AddInputFloat(m_window, "Set Projection F(OVERWORLD)", &m_overworld.projectionFar);
    gui.AddInputFloat(m_window, "Set Distance from Origin(OVERWORLD)", &m_overworld.distance);
    gui.AddText(m_window, "Setting Dungeon");
    gui.AddInputFloat3(m_window, "Set Sun Position(DUNGEON)", m_dungeon.sunPosition.data);
    gui.AddInputFloat3(m_window, "Set Light Direction Euler(DUNGEON)", m_dungeon.lightEuler.data);
    gui.AddInputInt(m_window, "Set Projection W(DUNGEON)", &m_dungeon.projectionWidth);
    gui.AddInputInt(m_window, "Set Projection H(DUNGEON)", &m_dungeon.projectionHeight);
    gui.AddInputFloat(m_window, "Set Projection N(DUNGEON)", &m_dungeon.projectionNear);
    gui.AddInputFloat(m_window, "Set Projection F(DUNGEON)", &m_dungeon.projectionFar);
    gui.AddInputFloat(m_window, "Set Distance from Origin(DUNGEON)", &m_dungeon.distance);
    gui.AddCheckbox(m_window, "Show Shadow Map", &m_showShadowMap);
    gui.AddButton(m_window, "Save Settings", [this] { SaveSettings(); });
    gui.AddButton(m_window, "Load Previous Settings", [this] { LoadSettings(); });
    gui.AddButton(m_window, "Set Sun Position To Camera(Overworld)",
                  [this] { m_overworld.sunPosition = m_graphics->GetCameraPosition(); });
    gui.AddButton(m_window, "Set Sun Position To Camera(Dungeon)",
                  [this] { m_dungeon.sunPosition = m_graphics->GetCameraPosition(); });

    m_isOverworld = true;
    Update(0.0f);
}

void GameShadowSystem::Update(float)
{
    const ShadowSettings& set = m_isOverworld ? m_overworld : m_dungeon;
    const ztmath::Vector3 direction = ShadowLightDirection(set.lightEuler);
    // In the dungeons the sun follows the player, so the shadow map always covers them.
    const ztmath::Vector3 base = m_isOverworld ? set.sunPosition : m_graphics->GetCameraPosition();
    m_graphics->SetSunPosition(base - direction * set.distance);
    m_graphics->SetShadowProjection(ztmath::Vector4(static_cast<float>(set.projectionWidth),
                                                   static_cast<float>(set.projectionHeight),
                                                   set.projectionNear, set.projectionFar));
    m_graphics->GetCurrentEnvironment()->m_lightDirection = direction;
    if (m_previewSprite.IsValid())
        m_previewSprite.SetVisible(m_showShadowMap);
}

void GameShadowSystem::LoadSettings()
{
    ReadShadowSettings(kSettingsFile, m_overworld, m_dungeon, m_enableShadow, &m_refused);
}

void GameShadowSystem::SaveSettings()
{
    WriteShadowSettings(kSettingsFile, m_overworld, m_dungeon, m_enableShadow, &m_refused);
}

}  // namespace ztengine
