// The shadow system on a headless renderer with the real event messaging: the light direction
// and sun of each set, the switch between overworld and dungeon on "ENTER_OVERWORLD" and
// "EXIT_OVERWORLD", "lightSettings.config" read, written and reloaded (also when keys are missing
// or of the wrong shape), and the "In Game Shadow Settings" window with its shadow-map preview.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/HeadlessApp.h"
#include "core/App.h"
#include "core/MessagingSystem.h"
#include "core/Win32App.h"
#include "core/graphics/Graphics2D.h"
#include "core/gui/GuiHarness.h"
#include "core/math/Vector4.h"
#include "core/serialization/Params.h"
#include "core/subsys/GameShadowSystem/GameShadowSystem.h"
#include "support/NullRenderer3D.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using ztengine::GameShadowSystem;
using ztengine::Params;
using ztmath::Vector3;
using ztmath::Vector4;
using zttest::GuiHarness;
using zttest::NullRenderer3D;

// Both sets at their defaults, as "Save Settings" writes them.
constexpr const char* kDefaultFile =
    R"({"data":[{"__name":"dungeon_d","__type":0,"__size":1,"__data":0.0},)"
    R"({"__name":"dungeon_light_euler","__type":2,"__size":1,"__data":[0.0,0.0,0.0]},)"
    R"({"__name":"dungeon_proj_f","__type":0,"__size":1,"__data":1000.0},)"
    R"({"__name":"dungeon_proj_h","__type":1,"__size":1,"__data":1000},)"
    R"({"__name":"dungeon_proj_n","__type":0,"__size":1,"__data":0.5},)"
    R"({"__name":"dungeon_proj_w","__type":1,"__size":1,"__data":1000},)"
    R"({"__name":"dungeon_sun_pos","__type":2,"__size":1,"__data":[0.0,1000.0,0.0]},)"
    R"({"__name":"enableShadow","__type":1,"__size":1,"__data":1},)"
    R"({"__name":"overworld_d","__type":0,"__size":1,"__data":0.0},)"
    R"({"__name":"overworld_light_euler","__type":2,"__size":1,"__data":[0.0,0.0,0.0]},)"
    R"({"__name":"overworld_proj_f","__type":0,"__size":1,"__data":1000.0},)"
    R"({"__name":"overworld_proj_h","__type":1,"__size":1,"__data":1000},)"
    R"({"__name":"overworld_proj_n","__type":0,"__size":1,"__data":0.5},)"
    R"({"__name":"overworld_proj_w","__type":1,"__size":1,"__data":1000},)"
    R"({"__name":"overworld_sun_pos","__type":2,"__size":1,"__data":[0.0,1000.0,0.0]}]})";

// The window's title, used by the GUI harness to find its widgets and checked against the window
// the system registers.
constexpr const char* kWindow = "In Game Shadow Settings";

using zttest::ReadBytes;

using zttest::WriteBytes;

// The file with one entry's value (and type, when given) replaced, or the entry removed when
// `data` is null.
std::string FileWith(std::string file, const std::string& key, const char* data, int type = -1)
{
    // The prefix is the entry's opening brace and quoted key, so `begin` lands on that brace. The
    // closing quote and comma keep a key from matching a longer key that starts the same way. The
    // key must be present in `file`.
    const std::string name = R"({"__name":")" + key + R"(",)";
    const size_t begin = file.find(name);
    // One past the entry's closing brace. Values are numbers, strings or bracketed arrays, so the
    // first '}' after `begin` is the one that closes this entry.
    const size_t end = file.find('}', begin) + 1;
    // Removal. For a last entry the character at `end` is the ']' of the list, so the comma before
    // the entry goes instead of the one after it. For example, removing "overworld_sun_pos" erases
    // from the comma after "overworld_proj_w"'s entry up to its '}'. Either way, one more
    // character than the entry is erased.
    if (data == nullptr) {
        // The entry and the comma that joins it to the next (or the previous) one.
        const bool last = file[end] != ',';
        file.erase(last ? begin - 1 : begin, end - begin + 1);
        return file;
    }
    // A copy of the one entry, edited on its own so the searches below cannot match in a
    // neighbouring entry.
    std::string entry = file.substr(begin, end - begin);
    // `__type":` is 8 characters, so the offset lands on the type digit and exactly one character
    // is swapped. This only works for single-digit types, as every case here uses.
    if (type >= 0)
        entry.replace(entry.find("__type\":") + 8, 1, std::to_string(type));
    // `"__data":` is 9 characters, so `value` is the first character of the old value.
    const size_t value = entry.find("\"__data\":") + 9;
    // The length stops one short of the entry's end, so the closing '}' stays. For example, data
    // "2" turns `..."enableShadow",...,"__data":1}` into `...,"__data":2}`.
    entry.replace(value, entry.size() - 1 - value, data);
    file.replace(begin, end - begin, entry);
    return file;
}

// Keeps each entry's written type, so only the value differs from what the game saves.
std::string DefaultFileWith(const std::string& key, const char* data)
{
    return FileWith(kDefaultFile, key, data);
}

// Compares component by component, so a failure names the axis that is off.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The services the system takes from the application: the headless renderer, a 2D layer that
// is never drawn, and the application's own event messaging.
class ShadowApp : public zttest::HeadlessApp {
public:
    // The renderer is only pointed at, not owned. `m_graphics2D` is built before this body runs,
    // so its address is already good to hand out.
    explicit ShadowApp(ztengine::Graphics3D* renderer)
    {
        m_graphics3DService = renderer;
        m_graphics2DService = &m_graphics2D;
    }

    // The 2D layer whose texture and sprite lists the tests read directly.
    ztengine::Graphics2D m_graphics2D;
};

// One run of the game, in the test's folder. The GUI goes last, since the window's widgets
// point into the system.
struct GameRun {
    // The members are built in declaration order (gui, renderer, app, system) before this body
    // runs. The system exists here, but it is only initialised once the events and the earlier
    // sprite are in place.
    GameRun()
    {
        // The names are read from the working folder, which the fixture has set to the test's own
        // folder. PLAYER_JUMP is there as an event the system does not act on.
        WriteBytes("EventNames.txt", "ENTER_OVERWORLD\nEXIT_OVERWORLD\nPLAYER_JUMP\n");
        // The loader's output is captured and dropped, so `printed` holds only what Init writes.
        zttest::CaptureStdout([&] { app.m_messagingSystem.LoadEventNames("EventNames.txt"); });
        // Something else already shows a sprite, as the pointer does in the game.
        app.m_graphics2D.m_textures.push_back(ztengine::Texture2D{77, 8, 8, 4, 1});
        // With one texture and one sprite already taken, the shadow map's texture and its preview
        // sprite both land at index 1. The first test checks those indices.
        app.m_graphics2D.CreateSprite(ztengine::Texture2DHandle{0, 1}, {0.0f, 0.0f},
                                      {1.0f, 1.0f}, 3);
        // The tests compare this text exactly: empty for a good or missing file, and a message per
        // broken key.
        printed = zttest::CaptureStdout([&] { system.Init(); });
    }

    // Only the name is routed; the event itself carries nothing.
    void Send(const char* event)
    {
        app.m_messagingSystem.SendEventByName(event, ztengine::IEvent());
    }
    // These read what the system handed to the renderer, not the system's own settings.
    Vector3 Sun() const { return renderer.GetOptions().m_sunPosition; }
    // Laid out as (width, height, near, far). For example, proj_w 1500, proj_h 800, proj_n 0.5 and
    // proj_f 1000 arrive as (1500, 800, 0.5, 1000).
    Vector4 Projection() const { return renderer.GetOptions().m_shadowProjection; }
    Vector3 LightDirection() { return renderer.GetCurrentEnvironment()->m_lightDirection; }
    const ztengine::Sprite& Preview() const
    {
        // `at` throws for an index past the list, so a wrong preview index fails the test instead
        // of reading past the end.
        return app.m_graphics2D.GetSprites().at(system.m_previewSprite.GetIndex());
    }

    // Declared first, so it is destroyed last, after the system its widgets point into.
    GuiHarness gui;
    NullRenderer3D renderer;
    ShadowApp app{&renderer};
    // Built after `app`, which it needs, and destroyed before it.
    GameShadowSystem system{&app};
    std::string printed;
};

// Each test runs in a fresh temporary folder, since "lightSettings.config" and "EventNames.txt"
// are read and written relative to the working folder.
class GameShadowSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousDir = fs::current_path();
        fs::current_path(zttest::MakeTempDir("shadow"));
    }
    void TearDown() override
    {
        // The run is ended while the working folder is still the test's own.
        run.reset();
        fs::current_path(m_previousDir);
    }

    // A later call stands for the next start of the game, reading whatever the previous run left
    // in the folder.
    GameRun& Start()
    {
        // The previous run is destroyed before the next is built, so only one system and GUI
        // harness exist at a time.
        run.reset();
        run = std::make_unique<GameRun>();
        return *run;
    }

    std::unique_ptr<GameRun> run;

private:
    fs::path m_previousDir;
};

// The angles are in degrees. Straight down is turned about X, then Y, then Z, so a turn about Y
// alone leaves it unchanged. At 45 about X it gives (0, -cos 45, -sin 45). 450 wraps to the same
// result as 90.
TEST(ShadowLightDirection, TurnsStraightDownAboutXThenYThenZ)
{
    struct Case {
        Vector3 euler;
        Vector3 direction;
    };
    const std::vector<Case> cases = {
        {{0.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
        {{90.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}},
        {{-90.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
        {{0.0f, 90.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},  // about the light's own axis
        {{0.0f, 0.0f, 90.0f}, {1.0f, 0.0f, 0.0f}},
        {{180.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
        // The order shows: X first tips the light forward, then Y turns it sideways.
        {{90.0f, 90.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}},
        {{45.0f, 0.0f, 0.0f}, {0.0f, -0.70710678f, -0.70710678f}},
        {{450.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << ", " << c.euler.y << ", " << c.euler.z);
        const Vector3 direction = ztengine::ShadowLightDirection(c.euler);
        ExpectNear(direction, c.direction, 1e-5f);
        // Every result must stay a unit vector, whatever the angles.
        EXPECT_NEAR(direction.Length(), 1.0f, 1e-6f);
    }
}

TEST_F(GameShadowSystemTest, WithoutAFileTheOverworldSunStandsAboveTheOrigin)
{
    // This system is not among those set up at start, so its Init runs only when a test calls it.
    EXPECT_FALSE(ztengine::SystemInitialisedAtStart<GameShadowSystem>());
    GameRun& game = Start();
    // A missing file is not reported; only an unreadable or broken one is.
    EXPECT_EQ(game.printed, "");
    EXPECT_TRUE(game.system.m_isOverworld);
    EXPECT_TRUE(game.system.m_enableShadow);
    // Zero Euler angles and zero distance leave the sun at the stored (0, 1000, 0).
    EXPECT_EQ(game.Sun(), Vector3(0.0f, 1000.0f, 0.0f));
    EXPECT_EQ(game.Projection(), Vector4(1000.0f, 1000.0f, 0.5f, 1000.0f));
    EXPECT_EQ(game.LightDirection(), Vector3(0.0f, -1.0f, 0.0f));
    // Nothing is written until asked.
    EXPECT_FALSE(fs::exists("lightSettings.config"));

    // The shadow map is a texture of the 2D layer, shown by a hidden sprite.
    const std::vector<ztengine::Texture2D>& textures = game.app.m_graphics2D.m_textures;
    // One texture from GameRun, plus the one added for the shadow map.
    ASSERT_EQ(textures.size(), 2u);
    // The texture only carries the renderer's shadow-map id and records no size or channels.
    EXPECT_EQ(textures[1].id, game.renderer.GetShadowMapTexture());
    EXPECT_EQ(textures[1].width, 0);
    EXPECT_EQ(textures[1].height, 0);
    EXPECT_EQ(textures[1].channels, 0);
    EXPECT_EQ(textures[1].rows, 1u);
    // The preview sprite follows GameRun's sprite at index 0. It starts hidden on layer 0 and uses
    // texture 1.
    ASSERT_TRUE(game.system.m_previewSprite.IsValid());
    EXPECT_EQ(game.system.m_previewSprite.GetIndex(), 1u);
    const ztengine::Sprite& preview = game.Preview();
    EXPECT_EQ(preview.texture, 1u);
    EXPECT_EQ(preview.position, ztmath::Vector2(350.0f, 150.0f));
    EXPECT_EQ(preview.scale, ztmath::Vector2(350.0f, 350.0f));
    EXPECT_EQ(preview.layer, 0u);
    EXPECT_FALSE(preview.visible);
    // The renderer's shadow switch is not this system's.
    EXPECT_TRUE(game.renderer.AreShadowsEnabled());
}

TEST_F(GameShadowSystemTest, TheSunFollowsTheOverworldOrTheCameraAsTheEventsSay)
{
    // The file starts as the defaults with chosen keys overwritten, so every other key is still
    // present and well formed.
    Params params;
    WriteBytes("lightSettings.config", kDefaultFile);
    ASSERT_TRUE(params.LoadFromFile("lightSettings.config"));
    params.SetVec3("overworld_light_euler", Vector3(90.0f, 0.0f, 0.0f));
    params.SetFloat("overworld_d", 100.0f);
    params.SetInt("overworld_proj_w", 1500);
    params.SetInt("overworld_proj_h", 800);
    params.SetFloat("dungeon_d", 50.0f);
    params.SetVec3("dungeon_sun_pos", Vector3(-7.0f, -7.0f, -7.0f));
    params.SetInt("dungeon_proj_w", 300);
    params.SetFloat("dungeon_proj_f", 200.0f);
    ASSERT_TRUE(params.SaveToFile("lightSettings.config"));
    GameRun& game = Start();
    game.renderer.SetCameraPosition(Vector3(10.0f, 20.0f, 30.0f));

    // Init hands over the overworld sun at once: (0, 1000, 0) moved 100 back along (0, 0, -1).
    ExpectNear(game.Sun(), Vector3(0.0f, 1000.0f, 100.0f));
    // 90 degrees about X tips straight down to (0, 0, -1), as in the direction table.
    ExpectNear(game.LightDirection(), Vector3(0.0f, 0.0f, -1.0f), 1e-6f);
    // Width and height come from the file's ints; near and far keep the defaults of 0.5 and 1000.
    EXPECT_EQ(game.Projection(), Vector4(1500.0f, 800.0f, 0.5f, 1000.0f));

    // Into a dungeon: the sun stands 50 above the camera, wherever it goes; the dungeon's own
    // sun position plays no part.
    game.Send("EXIT_OVERWORLD");
    // The event switches the mode at once, but the sun is only placed again on the next Update.
    EXPECT_FALSE(game.system.m_isOverworld);
    game.system.Update(1.0f / 60.0f);
    // Camera (10, 20, 30) plus dungeon_d 50 upward gives (10, 70, 30). The dungeon's Euler angles
    // are still zero, so the light points straight down.
    EXPECT_EQ(game.Sun(), Vector3(10.0f, 70.0f, 30.0f));
    EXPECT_EQ(game.LightDirection(), Vector3(0.0f, -1.0f, 0.0f));
    // Dungeon width 300 and far 200 from the file; height 1000 and near 0.5 keep their defaults.
    EXPECT_EQ(game.Projection(), Vector4(300.0f, 1000.0f, 0.5f, 200.0f));
    for (const Vector3& camera : {Vector3(-40.0f, 2.0f, 5.0f), Vector3(3.0f, -8.0f, 600.0f)}) {
        game.renderer.SetCameraPosition(camera);
        game.system.Update(1.0f / 60.0f);
        EXPECT_EQ(game.Sun(), camera + Vector3(0.0f, 50.0f, 0.0f));
    }

    // Other events change nothing; back in the hub the overworld values return.
    game.Send("PLAYER_JUMP");
    game.system.Update(1.0f / 60.0f);
    // Still in the dungeon: the last camera (3, -8, 600) plus 50 up gives (3, 42, 600).
    EXPECT_EQ(game.Sun(), Vector3(3.0f, 42.0f, 600.0f));
    game.Send("ENTER_OVERWORLD");
    game.system.Update(1.0f / 60.0f);
    ExpectNear(game.Sun(), Vector3(0.0f, 1000.0f, 100.0f));
    EXPECT_EQ(game.Projection(), Vector4(1500.0f, 800.0f, 0.5f, 1000.0f));
    ExpectNear(game.LightDirection(), Vector3(0.0f, 0.0f, -1.0f), 1e-6f);
}

// The save writes both sets, and LoadSettings and the next start read both back exactly.
TEST_F(GameShadowSystemTest, SaveWritesBothSetsAndLoadPreviousReadsThemBack)
{
    GameRun& game = Start();
    game.system.SaveSettings();
    // A fresh save matches the default file byte for byte, with keys in alphabetical order and
    // types 0, 1 and 2 for float, int and vector.
    EXPECT_EQ(ReadBytes("lightSettings.config"), kDefaultFile);

    game.system.m_overworld.sunPosition = Vector3(1.5f, 2.5f, 3.5f);
    game.system.m_overworld.lightEuler = Vector3(10.0f, 20.0f, 30.0f);
    game.system.m_overworld.projectionWidth = 1500;
    game.system.m_overworld.projectionHeight = 800;
    game.system.m_overworld.projectionNear = 1.0f;
    game.system.m_overworld.projectionFar = 3000.0f;
    game.system.m_overworld.distance = 250.0f;
    game.system.m_dungeon.sunPosition = Vector3(-1.0f, 0.0f, 1.0f);
    game.system.m_dungeon.lightEuler = Vector3(-45.0f, 0.0f, 0.0f);
    game.system.m_dungeon.projectionWidth = 64;
    game.system.m_dungeon.projectionHeight = 32;
    game.system.m_dungeon.projectionNear = 0.25f;
    game.system.m_dungeon.projectionFar = 90.0f;
    game.system.m_dungeon.distance = 12.0f;
    game.system.SaveSettings();
    // Copies taken after the save, to compare against once the live values have been edited.
    const ztengine::ShadowSettings overworld = game.system.m_overworld;
    const ztengine::ShadowSettings dungeon = game.system.m_dungeon;

    const auto expectSaved = [&](const GameShadowSystem& s) {
        EXPECT_EQ(s.m_overworld.sunPosition, overworld.sunPosition);
        EXPECT_EQ(s.m_overworld.lightEuler, overworld.lightEuler);
        EXPECT_EQ(s.m_overworld.projectionWidth, 1500);
        EXPECT_EQ(s.m_overworld.projectionHeight, 800);
        EXPECT_EQ(s.m_overworld.projectionNear, 1.0f);
        EXPECT_EQ(s.m_overworld.projectionFar, 3000.0f);
        EXPECT_EQ(s.m_overworld.distance, 250.0f);
        EXPECT_EQ(s.m_dungeon.sunPosition, dungeon.sunPosition);
        EXPECT_EQ(s.m_dungeon.lightEuler, dungeon.lightEuler);
        EXPECT_EQ(s.m_dungeon.projectionWidth, 64);
        EXPECT_EQ(s.m_dungeon.projectionHeight, 32);
        EXPECT_EQ(s.m_dungeon.projectionNear, 0.25f);
        EXPECT_EQ(s.m_dungeon.projectionFar, 90.0f);
        EXPECT_EQ(s.m_dungeon.distance, 12.0f);
    };

    // Edits after the save are undone by "Load Previous Settings".
    game.system.m_overworld.distance = 1.0f;
    game.system.m_dungeon.projectionWidth = 1;
    // Reads the file again, dropping the two edits made after the save.
    game.system.LoadSettings();
    expectSaved(game.system);

    // The next start reads the same, and the saved width and height reach the renderer as floats.
    GameRun& next = Start();
    EXPECT_EQ(next.printed, "");
    expectSaved(next.system);
    // The ints 1500 and 800 are handed over as floats, next to near 1.0 and far 3000.
    EXPECT_EQ(next.Projection(), Vector4(1500.0f, 800.0f, 1.0f, 3000.0f));

    // With the file gone, "Load Previous Settings" brings the defaults, not the last values.
    fs::remove("lightSettings.config");
    // With no file, LoadSettings resets to the defaults. Update(0) then hands the overworld set to
    // the renderer, still in overworld mode.
    next.system.LoadSettings();
    next.system.Update(0.0f);
    EXPECT_EQ(next.system.m_overworld.projectionWidth, 1000);
    EXPECT_EQ(next.system.m_dungeon.distance, 0.0f);
    EXPECT_EQ(next.Sun(), Vector3(0.0f, 1000.0f, 0.0f));
    EXPECT_EQ(next.Projection(), Vector4(1000.0f, 1000.0f, 0.5f, 1000.0f));
}

// A value of 2 reads as on and is saved as 1; -1 reads as off and is saved as 0. The Int type is
// kept.
TEST_F(GameShadowSystemTest, TheShadowFlagReadsAnyPositiveValueAsOnAndWritesZeroOrOne)
{
    struct Case {
        const char* stored;
        bool on;
        const char* written;
    };
    for (const Case& c : {Case{"2", true, "1"}, Case{"1", true, "1"}, Case{"0", false, "0"},
                          Case{"-1", false, "0"}}) {
        SCOPED_TRACE(c.stored);
        WriteBytes("lightSettings.config", DefaultFileWith("enableShadow", c.stored));
        GameRun& game = Start();
        EXPECT_EQ(game.system.m_enableShadow, c.on);
        game.system.SaveSettings();
        EXPECT_EQ(ReadBytes("lightSettings.config"), DefaultFileWith("enableShadow", c.written));
    }
}

// A file with a key missing or in another shape keeps that key's default instead of failing.
TEST_F(GameShadowSystemTest, MissingOrMisshapenKeysKeepTheirDefaults)
{
    struct Case {
        const char* key;
        const char* data;  // null: the key is absent
        int type;          // -1: the type the game writes
        // Whether a message is expected. An absent "enableShadow" or "overworld_d" is silent,
        // though the other absent keys are reported.
        bool reported;
    };
    const std::vector<Case> cases = {
        {"overworld_sun_pos", nullptr, -1, true},
        {"overworld_sun_pos", "[0,\"500\",0]", -1, true},  // a component that is no number
        {"overworld_light_euler", "[10.0,20.0]", -1, true},
        {"overworld_proj_f", "\"far\"", 4, true},
        {"overworld_proj_n", nullptr, -1, true},
        {"overworld_proj_w", "1200.5", -1, true},  // a fraction where an Int belongs
        {"overworld_proj_h", "800.0", 0, true},
        {"dungeon_sun_pos", "5.0", 0, true},
        {"dungeon_light_euler", nullptr, -1, true},
        {"dungeon_proj_f", "7", 1, true},
        {"dungeon_proj_n", "[0.5,0.5,0.5]", 2, true},
        {"dungeon_proj_w", nullptr, -1, true},
        {"dungeon_proj_h", "\"1000\"", 4, true},
        {"enableShadow", nullptr, -1, false},
        {"enableShadow", "0.0", 0, true},
        {"overworld_d", nullptr, -1, false},
        {"dungeon_d", "[1.0,2.0,3.0]", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << (c.data ? c.data : "absent"));
        // Every other key holds a value away from its default, so a stray reset shows.
        Params params;
        WriteBytes("lightSettings.config", kDefaultFile);
        ASSERT_TRUE(params.LoadFromFile("lightSettings.config"));
        params.SetVec3("overworld_sun_pos", Vector3(1.0f, 2.0f, 3.0f));
        params.SetVec3("overworld_light_euler", Vector3(5.0f, 6.0f, 7.0f));
        params.SetFloat("overworld_proj_f", 10.0f);
        params.SetFloat("overworld_proj_n", 11.0f);
        params.SetInt("overworld_proj_w", 12);
        params.SetInt("overworld_proj_h", 13);
        params.SetVec3("dungeon_sun_pos", Vector3(4.0f, 5.0f, 6.0f));
        params.SetVec3("dungeon_light_euler", Vector3(8.0f, 9.0f, 10.0f));
        params.SetFloat("dungeon_proj_f", 14.0f);
        params.SetFloat("dungeon_proj_n", 15.0f);
        params.SetInt("dungeon_proj_w", 16);
        params.SetInt("dungeon_proj_h", 17);
        params.SetInt("enableShadow", 0);
        params.SetFloat("overworld_d", 18.0f);
        params.SetFloat("dungeon_d", 19.0f);
        ASSERT_TRUE(params.SaveToFile("lightSettings.config"));
        const std::string base = ReadBytes("lightSettings.config");
        // The saved file is re-read so the broken entry is edited in the exact text the game
        // writes.
        WriteBytes("lightSettings.config", FileWith(base, c.key, c.data, c.type));

        GameRun& game = Start();
        const ztengine::ShadowSettings& o = game.system.m_overworld;
        const ztengine::ShadowSettings& d = game.system.m_dungeon;
        // The default where the key is the broken one, the file's value everywhere else.
        const auto pick = [&c](const char* key, auto fallback, auto stored) {
            return std::string(c.key) == key ? fallback : stored;
        };
        // The default sun position for both sets.
        const Vector3 up(0.0f, 1000.0f, 0.0f);
        EXPECT_EQ(o.sunPosition, pick("overworld_sun_pos", up, Vector3(1.0f, 2.0f, 3.0f)));
        EXPECT_EQ(o.lightEuler,
                  pick("overworld_light_euler", Vector3(), Vector3(5.0f, 6.0f, 7.0f)));
        EXPECT_EQ(o.projectionFar, pick("overworld_proj_f", 1000.0f, 10.0f));
        EXPECT_EQ(o.projectionNear, pick("overworld_proj_n", 0.5f, 11.0f));
        EXPECT_EQ(o.projectionWidth, pick("overworld_proj_w", 1000, 12));
        EXPECT_EQ(o.projectionHeight, pick("overworld_proj_h", 1000, 13));
        EXPECT_EQ(d.sunPosition, pick("dungeon_sun_pos", up, Vector3(4.0f, 5.0f, 6.0f)));
        EXPECT_EQ(d.lightEuler, pick("dungeon_light_euler", Vector3(), Vector3(8.0f, 9.0f, 10.0f)));
        EXPECT_EQ(d.projectionFar, pick("dungeon_proj_f", 1000.0f, 14.0f));
        EXPECT_EQ(d.projectionNear, pick("dungeon_proj_n", 0.5f, 15.0f));
        EXPECT_EQ(d.projectionWidth, pick("dungeon_proj_w", 1000, 16));
        EXPECT_EQ(d.projectionHeight, pick("dungeon_proj_h", 1000, 17));
        // The flag's default is on; the file holds off.
        EXPECT_EQ(game.system.m_enableShadow, pick("enableShadow", true, false));
        EXPECT_EQ(o.distance, pick("overworld_d", 0.0f, 18.0f));
        EXPECT_EQ(d.distance, pick("dungeon_d", 0.0f, 19.0f));

        // Missing, or not of its type: the value read and the default used.
        const std::string key = std::string("lightSettings.config: \"") + c.key + "\" ";
        // A missing key must give exactly one line. A wrongly shaped value must give a message
        // that starts with the key and the value as stored; `rfind` at position 0 tests that
        // prefix. A silent case must print nothing.
        if (c.reported && c.data == nullptr)
            EXPECT_EQ(game.printed, key + "is missing; the default is used\n");
        else if (c.reported)
            EXPECT_EQ(game.printed.rfind(key + "of " + c.data + " ", 0), 0u) << game.printed;
        else
            EXPECT_EQ(game.printed, "");
    }
}

TEST_F(GameShadowSystemTest, AnUnreadableFileGivesTheDefaultsAndIsLeftAlone)
{
    // A file cut off mid-entry, a JSON object without the "data" list, and text that is not JSON
    // at all.
    for (const std::string& file : {std::string(kDefaultFile).substr(0, 120), std::string("{}"),
                                   std::string("sun = 0 1000 0")}) {
        SCOPED_TRACE(file);
        WriteBytes("lightSettings.config", file);
        GameRun& game = Start();
        EXPECT_NE(game.printed.find("lightSettings.config could not be read as a settings file; "
                                    "the default shadow settings are used"),
                  std::string::npos)
            << game.printed;
        EXPECT_EQ(game.Sun(), Vector3(0.0f, 1000.0f, 0.0f));
        EXPECT_EQ(game.Projection(), Vector4(1000.0f, 1000.0f, 0.5f, 1000.0f));
        // Switching to the dungeon and reloading shows the file is still reported on a later load,
        // not only at start.
        game.Send("EXIT_OVERWORLD");
        game.system.Update(0.0f);
        const std::string again = zttest::CaptureStdout([&] { game.system.LoadSettings(); });
        EXPECT_NE(again.find("could not be read"), std::string::npos);
        // Only "Save Settings" writes the file.
        EXPECT_EQ(ReadBytes("lightSettings.config"), file);
    }
}

// The window lists both sets' fields, the preview switch and four buttons, and each widget writes
// straight into the system.
TEST_F(GameShadowSystemTest, TheWindowEditsBothSetsAndShowsTheShadowMap)
{
    GameRun& game = Start();
    game.gui.Frame();
    // The window is looked up by the id the system keeps.
    const ztengine::GuiWindow* window = game.gui.Manager().GetGuiWindow(game.system.m_window);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->name, kWindow);
    EXPECT_TRUE(window->listed);
    EXPECT_EQ(window->width, 650.0f);
    EXPECT_EQ(window->height, 450.0f);

    // The widgets in drawing order, each with what it is bound to.
    const ztengine::GuiWindowWidgets* widgets = game.gui.Manager().GetWidgets(game.system.m_window);
    ASSERT_NE(widgets, nullptr);
    std::vector<std::string> labels;
    std::vector<const void*> bound;
    // Each layout entry gives a widget kind and an index into that kind's own list. The switch
    // turns it into a label and the address the widget writes to, or null for text and buttons.
    for (const ztengine::GuiLayoutEntry& entry : widgets->layout) {
        // No widget in this window sits under a header.
        EXPECT_EQ(entry.header, -1);
        const int i = entry.widgetIndex;
        switch (entry.kind) {
        case ztengine::GuiWidgetText:
            labels.push_back("text " + widgets->texts[i]);
            bound.push_back(nullptr);
            break;
        case ztengine::GuiWidgetInputFloat3:
            labels.push_back("float3 " + widgets->inputFloat3s.records[i].label);
            bound.push_back(widgets->inputFloat3s.records[i].values);
            break;
        case ztengine::GuiWidgetInputInt:
            labels.push_back("int " + widgets->inputInts.records[i].label);
            bound.push_back(widgets->inputInts.records[i].value);
            break;
        case ztengine::GuiWidgetInputFloat:
            labels.push_back("float " + widgets->inputFloats.records[i].label);
            bound.push_back(widgets->inputFloats.records[i].value);
            break;
        case ztengine::GuiWidgetCheckbox:
            labels.push_back("check " + widgets->checkboxes[i].label);
            bound.push_back(widgets->checkboxes[i].value);
            break;
        case ztengine::GuiWidgetButton:
            labels.push_back("button " + widgets->buttons[i].label);
            bound.push_back(nullptr);
            break;
        default:
            labels.push_back("other");
            bound.push_back(nullptr);
            break;
        }
    }
    GameShadowSystem& s = game.system;
    EXPECT_EQ(labels, (std::vector<std::string>{
                          "text Setting Overworld",
                          "float3 Set Sun Position(OVERWORLD)",
                          "float3 Set Light Direction Euler(OVERWORLD)",
                          "int Set Projection W(OVERWORLD)",
                          "int Set Projection H(OVERWORLD)",
                          "float Set Projection N(OVERWORLD)",
                          "float Set Projection F(OVERWORLD)",
                          "float Set Distance from Origin(OVERWORLD)",
                          "text Setting Dungeon",
                          "float3 Set Sun Position(DUNGEON)",
                          "float3 Set Light Direction Euler(DUNGEON)",
                          "int Set Projection W(DUNGEON)",
                          "int Set Projection H(DUNGEON)",
                          "float Set Projection N(DUNGEON)",
                          "float Set Projection F(DUNGEON)",
                          "float Set Distance from Origin(DUNGEON)",
                          "check Show Shadow Map",
                          "button Save Settings",
                          "button Load Previous Settings",
                          "button Set Sun Position To Camera(Overworld)",
                          "button Set Sun Position To Camera(Dungeon)",
                      }));
    // The float3 widgets are bound to the vectors' `data` arrays, and the others to the fields
    // themselves.
    EXPECT_EQ(bound, (std::vector<const void*>{
                         nullptr, s.m_overworld.sunPosition.data, s.m_overworld.lightEuler.data,
                         &s.m_overworld.projectionWidth, &s.m_overworld.projectionHeight,
                         &s.m_overworld.projectionNear, &s.m_overworld.projectionFar,
                         &s.m_overworld.distance, nullptr, s.m_dungeon.sunPosition.data,
                         s.m_dungeon.lightEuler.data, &s.m_dungeon.projectionWidth,
                         &s.m_dungeon.projectionHeight, &s.m_dungeon.projectionNear,
                         &s.m_dungeon.projectionFar, &s.m_dungeon.distance, &s.m_showShadowMap,
                         nullptr, nullptr, nullptr, nullptr}));

    // The box shows the preview at the next update, and clearing it hides it again.
    const auto box = game.gui.Locate(kWindow, "Show Shadow Map");
    ASSERT_TRUE(box);
    game.gui.Click(*box);
    // A click sets the flag at once, but the sprite only follows it on the next Update.
    EXPECT_TRUE(s.m_showShadowMap);
    EXPECT_FALSE(game.Preview().visible);
    s.Update(0.0f);
    EXPECT_TRUE(game.Preview().visible);
    game.gui.Click(*box);
    s.Update(0.0f);
    EXPECT_FALSE(game.Preview().visible);

    // The camera buttons move the stored sun positions; in a dungeon that changes the file, not
    // the sun, which follows the camera anyway.
    const auto press = [&](const char* label) {
        for (const ztengine::GuiButton& button : widgets->buttons)
            if (button.label == label)
                button.callback();
    };
    game.renderer.SetCameraPosition(Vector3(5.0f, 6.0f, 7.0f));
    game.Send("EXIT_OVERWORLD");
    press("Set Sun Position To Camera(Dungeon)");
    // The button copies the camera into the dungeon set's stored position.
    EXPECT_EQ(s.m_dungeon.sunPosition, Vector3(5.0f, 6.0f, 7.0f));
    s.Update(0.0f);
    // With the default dungeon distance of 0, the sun sits at the camera, (5, 6, 7).
    EXPECT_EQ(game.Sun(), Vector3(5.0f, 6.0f, 7.0f));
    game.renderer.SetCameraPosition(Vector3(1.0f, 1.0f, 1.0f));
    s.Update(0.0f);
    // The sun follows the camera, not the stored (5, 6, 7).
    EXPECT_EQ(game.Sun(), Vector3(1.0f, 1.0f, 1.0f));

    press("Set Sun Position To Camera(Overworld)");
    game.Send("ENTER_OVERWORLD");
    s.Update(0.0f);
    // The overworld set now holds (1, 1, 1), with zero angles and zero distance, so the sun sits
    // there.
    EXPECT_EQ(game.Sun(), Vector3(1.0f, 1.0f, 1.0f));

    press("Save Settings");
    Params saved;
    ASSERT_TRUE(saved.LoadFromFile("lightSettings.config"));
    // Both button-set positions reach the file.
    EXPECT_EQ(saved.GetParam("dungeon_sun_pos")->GetVec3(), Vector3(5.0f, 6.0f, 7.0f));
    EXPECT_EQ(saved.GetParam("overworld_sun_pos")->GetVec3(), Vector3(1.0f, 1.0f, 1.0f));

    s.m_overworld.sunPosition = Vector3();
    // Reloading brings back the saved overworld position, undoing the reset just above.
    press("Load Previous Settings");
    EXPECT_EQ(s.m_overworld.sunPosition, Vector3(1.0f, 1.0f, 1.0f));
}

}  // namespace
