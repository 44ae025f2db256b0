// The play screen and every screen around it, reached as a player reaches them: from the main
// menu into the hub, the personal-upgrade panel, the shop, the pause menu and its settings, the
// fade through the red portal onto floor 1, a coin's gold count beside the map hint there, the
// personal-upgrade panel over the dungeon, the big map there and on floor 2, a pause-menu
// Restart, the intro and the hub again, a death in the dungeon, the statistics, the lose screen,
// its Restart, the intro and the whole hub again, and the credits. On each screen a table says which HUD elements show; the frame
// shows the health and stamina bars, the minimap with its fog and arrow, torch flames and the
// exit's rings; TAB opens the big map, fitted into its frame, and closes it again; at health 0
// the bars send the player to the death state, once. The pictures are saved under
// "test-artefacts/hud/".
//
// Apart from the road, the map alone is drawn for real into a window of each size the game may
// have: the small map and the big map lie whole inside their gold frame at every size. So is the
// HUD of a dungeon floor (bars, town portal icon and hint, map, its hint and floor number): each
// piece stands where it stands at 1280 x 800 beside the others.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "core/UI/UIElementManager.h"
#include "core/Win32App.h"
#include "core/graphics/framework/2d/TextManager.h"
#include "core/subsys/AltarSystem/AltarSystem.h"
#include "core/subsys/BossSystem/FinalBoss.h"
#include "core/subsys/CollectibleSystem/CollectibleSystem.h"
#include "core/subsys/CollectibleSystem/GoldTextPlacement.h"
#include "core/subsys/DialogueSystem/DialogueSystem.h"
#include "core/subsys/DungeonGenerator/DungeonGenerator.h"
#include "core/subsys/MinimapSubsystem/MinimapSubsystem.h"
#include "core/subsys/Overworld/Overworld.h"
#include "core/subsys/RangePlayerSystem/RangePlayerSystem.h"
#include "core/subsys/ShrineSystem/ShrineSystem.h"
#include "core/subsys/StaminaDurabilitySystem/StaminaDurabilitySystem.h"
#include "core/subsys/TownPortalSystem/TownPortalSystem.h"
#include "core/subsys/UpgradeSystem/UpgradeSystem.h"
#include "core/subsys/WorldParticles/DungeonPortalParticleGenerator.h"
#include "core/subsys/WorldParticles/TorchParticleSystem.h"
#include "core/subsys/sharedData/AISpawner/AISpawner.h"
#include "core/subsys/sharedData/CameraRecords.h"
#include "core/subsys/sharedData/FadeMessageQueue.h"
#include "core/subsys/sharedData/LevelRecords.h"
#include "core/subsys/sharedData/PlayerMovement.h"
#include "core/subsys/sharedData/PlayerRecords.h"
#include "core/subsys/sharedData/PlayerStatus.h"
#include "core/subsys/sharedData/ShrineRecords.h"
#include "core/subsys/sharedData/UpgradeQueues.h"
#include "support/FakeInput.h"
#include "support/GLTestContext.h"
#include "support/GameRoad.h"
#include "support/HeadlessApp.h"
#include "support/NullRenderer3D.h"
#include "support/TestSupport.h"

namespace {

using zttest::GameRoad;
using ztmath::Vector3;

// A map sprite on screen, in pixels from the top left, and the thickness of the frame's band
// there (the 1280 x 800 border picture's 36-pixel band, stretched over the sprite).
struct MapOnScreen {
    int x, y, w, h;
    int bandX() const { return w * 36 / 1280; }
    int bandY() const { return h * 36 / 800; }
};

// The 3D pass's clear colour (0.4, 0.4, 0.6): the canvas once took it as its background.
bool Lilac(int r, int g, int b)
{
    return std::abs(r - 102) + std::abs(g - 102) + std::abs(b - 153) < 24;
}

// The map fills its sprite (no wide flat lilac patch) and the frame runs along all four edges
// of it (gold: red well over blue, in the middle of the band on each side).
void ExpectMapFilledAndFramed(const zttest::RoadPicture& shot, const MapOnScreen& m, const char* what)
{
    SCOPED_TRACE(what);
    const int lilac = shot.Count(m.x, m.y, m.w, m.h, Lilac);
    EXPECT_LT(lilac, m.w * m.h / 50) << "flat lilac inside the map";
    const int bx = m.bandX();
    const int by = m.bandY();
    struct Band {
        const char* side;
        int x, y, w, h;
    };
    const Band bands[] = {
        {"top", m.x + 2 * bx, m.y + by / 3, m.w - 4 * bx, by / 3},
        {"bottom", m.x + 2 * bx, m.y + m.h - 2 * by / 3, m.w - 4 * bx, by / 3},
        {"left", m.x + bx / 3, m.y + 2 * by, bx / 3, m.h - 4 * by},
        {"right", m.x + m.w - 2 * bx / 3, m.y + 2 * by, bx / 3, m.h - 4 * by},
    };
    for (const Band& b : bands) {
        const int gold = shot.Count(b.x, b.y, b.w, b.h, [](int r, int g, int bl) { return r > bl + 50 && g > bl + 20; });
        EXPECT_GT(gold, b.w * b.h * 7 / 10) << "no frame along the " << b.side << " edge";
    }
    // Just inside the band the map itself shows, not the frame.
    const int inner = shot.Count(m.x + 2 * bx, m.y + 2 * by, m.w - 4 * bx, m.h - 4 * by,
                                 [](int r, int g, int bl) { return r > bl + 50 && g > bl + 20 && r > 180; });
    EXPECT_LT(inner, (m.w - 4 * bx) * (m.h - 4 * by) / 20) << "the frame lies over the map";
}

// The canvas around the grid: a cold blue, neither the brown of explored floor nor the fog.
bool Outside(int r, int g, int b)
{
    return b > r + 30 && b > g + 20 && b > 60;
}

// The big map at 1280 x 800: the sprite spans x 420 to 1220 and y 60 to 660 from the top, its
// frame's band 22 pixels across and 27 high. The dungeon's grid is twice as wide as high, so
// fitted into the frame it touches the left and right sides and leaves a strip of the outside
// colour above and below it (about 49 pixels).
void ExpectGridFitted(const zttest::RoadPicture& shot, const char* what)
{
    SCOPED_TRACE(what);
    struct Strip {
        const char* where;
        int x, y, w, h;
        bool outside;
    };
    const Strip strips[] = {
        {"above the grid", 520, 95, 600, 30, true},
        {"below the grid", 520, 595, 600, 30, true},
        {"at the frame's left side", 446, 200, 6, 350, false},
        {"at the frame's right side", 1189, 200, 6, 350, false},
        {"in the middle", 520, 200, 600, 350, false},
    };
    for (const Strip& s : strips) {
        const int outside = shot.Count(s.x, s.y, s.w, s.h, Outside);
        if (s.outside)
            EXPECT_GT(outside, s.w * s.h * 9 / 10) << "no outside colour " << s.where;
        else
            EXPECT_LT(outside, s.w * s.h / 10) << "outside colour " << s.where;
    }
    // And the outside is not the colour of explored floor.
    double r, g, b;
    shot.Mean(520, 95, 600, 30, r, g, b);
    EXPECT_GT(std::fabs(r - 77.0) + std::fabs(g - 66.0) + std::fabs(b - 54.0), 60.0);
}

double Difference(const zttest::RoadPicture& a, const zttest::RoadPicture& b, int x, int y, int w, int h)
{
    double ar, ag, ab, br, bg, bb;
    a.Mean(x, y, w, h, ar, ag, ab);
    b.Mean(x, y, w, h, br, bg, bb);
    return std::fabs(ar - br) + std::fabs(ag - bg) + std::fabs(ab - bb);
}

// The HUD elements a screen may show.
enum Hud {
    kMap,
    kMapHint,
    kFloorNumber,
    kBars,
    kCrosshair,
    kStrengthMessage,
    kReturnText,
    kShopPrompt,
    kUpgradePanel,
    kTownPortalIcon,
    kDialogue,
    kGold,
    kHudCount
};
const char* const kHudNames[kHudCount] = {"minimap",       "map hint",     "floor number",
                                          "health and stamina bars", "crosshair", "strength message",
                                          "return text",   "shop prompt",  "upgrade panel",
                                          "town portal icon", "dialogue box", "gold count"};

// kUnder: shown, but drawn before the panel that covers it.
enum Seen { kNo, kYes, kAny, kUnder };

// Which HUD element each screen shows: the hub and a dungeon floor their own, every other
// screen none. kAny: the element comes and goes with what the player does there.
struct Screen {
    const char* name;
    const char* state;
    Seen seen[kHudCount];
};
// The personal-upgrade panel covers the middle of the screen and leaves the game running: the
// pictures of the play HUD it overlaps lie under it, and the texts, which the 2D layer draws over
// every picture, are hidden while it is open.
//                       map   hint  floor bars  cross msg   return prompt panel portal dialogue gold
const Screen kScreens[] = {
    {"hub", "GAMEPLAY_STATE", {kNo, kNo, kNo, kYes, kYes, kNo, kAny, kAny, kNo, kAny, kAny, kAny}},
    {"dungeon", "GAMEPLAY_STATE", {kYes, kYes, kYes, kYes, kYes, kAny, kNo, kNo, kNo, kAny, kAny, kAny}},
    {"hub, upgrade panel", "GAMEPLAY_STATE",
     {kNo, kNo, kNo, kUnder, kUnder, kNo, kNo, kNo, kYes, kAny, kAny, kNo}},
    {"dungeon, upgrade panel", "GAMEPLAY_STATE",
     {kUnder, kNo, kNo, kUnder, kUnder, kAny, kNo, kNo, kYes, kAny, kAny, kNo}},
    {"pause", "PAUSE_MENU_STATE", {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
    {"settings", "SETTINGS_STATE", {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
    {"shop", "SHRINE_UI_STATE", {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
    {"fade", "FADE_OUT_STATE", {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
    {"intro", "CINEMATIC_INTRO_STATE", {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
    {"statistics", "END_GAME_STATE", {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
    {"lose", "LOSE_STATE", {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
    {"credits", "CREDITS_STATE", {kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo}},
};

const Screen& ScreenNamed(const std::string& name)
{
    for (const Screen& screen : kScreens)
        if (name == screen.name)
            return screen;
    ADD_FAILURE() << "no screen " << name;
    return kScreens[0];
}

// What the HUD shows right now.
class HudLook {
public:
    explicit HudLook(GameRoad& road) : m_road(road)
    {
        zttest::AppFixture& game = road.Game();
        m_minimap = game.FindSystem<ztengine::MinimapSubsystem>();
        m_bars = game.FindSystem<ztengine::StaminaDurabilitySystem>();
        m_weapon = game.FindSystem<ztengine::RangePlayerSystem>();
        m_overworld = game.FindSystem<ztengine::Overworld>();
        m_shrines = game.FindSystem<ztengine::ShrineSystem>();
        m_upgrades = game.FindSystem<ztengine::UpgradeSystem>();
        m_townPortal = game.FindSystem<ztengine::TownPortalSystem>();
        m_dialogue = game.FindSystem<ztengine::DialogueSystem>();
        m_coins = game.FindSystem<ztengine::CollectibleSystem>();
    }
    bool Ready() const
    {
        return m_minimap && m_bars && m_weapon && m_overworld && m_shrines && m_upgrades && m_townPortal && m_dialogue &&
               m_coins;
    }

    bool Text(uint32_t index)
    {
        const auto* entry = m_road.App().GetGraphics2D()->GetTextManager().GetTextEntry(index);
        return entry != nullptr && entry->active && entry->visible && entry->color.w > 0.0f;
    }
    bool TextStartingWith(const std::string& start)
    {
        for (const ztengine::TextEntry& entry : m_road.App().GetGraphics2D()->GetTextManager().GetTexts())
            if (entry.active && entry.visible && entry.color.w > 0.0f && entry.text.rfind(start, 0) == 0)
                return true;
        return false;
    }
    bool Sprite(const ztengine::SpriteHandle& sprite)
    {
        return sprite.IsValid() && m_road.App().GetGraphics2D()->GetSprites()[sprite.GetIndex()].visible;
    }
    bool Element(int32_t index)
    {
        if (index < 0)
            return false;
        return Sprite(ztengine::UIElementManager::GetInstance().m_elements.at(static_cast<size_t>(index)).m_sprite);
    }

    bool Shows(int hud)
    {
        switch (hud) {
        case kMap: return Sprite(m_minimap->m_mapSprite);
        case kMapHint: return Text(m_minimap->m_hintText);
        case kFloorNumber: return Text(m_minimap->m_floorText);
        case kBars:
            for (const ztengine::SpriteHandle& sprite : m_bars->m_sprites)
                if (Sprite(sprite))
                    return true;
            return false;
        case kCrosshair: return Element(m_weapon->m_crosshairElement);
        case kStrengthMessage: return TextStartingWith("The enemies seem");
        case kReturnText: return Text(m_overworld->m_returnText);
        case kShopPrompt: return Text(m_shrines->m_prompt);
        case kUpgradePanel: return Element(m_upgrades->m_background);
        case kTownPortalIcon: return Sprite(m_townPortal->m_enabledIcon) || Sprite(m_townPortal->m_disabledIcon);
        case kDialogue: return Sprite(m_dialogue->m_box);
        case kGold: return Text(m_coins->m_goldText);
        default: return false;
        }
    }

    // The element's pictures that are shown all come before the panel's background in the 2D
    // layer's drawing order.
    bool UnderThePanel(int hud)
    {
        std::vector<uint32_t> sprites;
        auto& ui = ztengine::UIElementManager::GetInstance();
        switch (hud) {
        case kMap: sprites.push_back(m_minimap->m_mapSprite.GetIndex()); break;
        case kBars:
            for (const ztengine::SpriteHandle& sprite : m_bars->m_sprites)
                sprites.push_back(sprite.GetIndex());
            break;
        case kCrosshair:
            sprites.push_back(ui.m_elements.at(static_cast<size_t>(m_weapon->m_crosshairElement)).m_sprite.GetIndex());
            break;
        default: return false;
        }
        const uint32_t panel = ui.m_elements.at(static_cast<size_t>(m_upgrades->m_background)).m_sprite.GetIndex();
        const auto& order = m_road.App().GetGraphics2D()->BuildDrawList();
        auto place = [&](uint32_t sprite) {
            for (size_t i = 0; i < order.size(); ++i)
                if (order[i].first == sprite)
                    return static_cast<int>(i);
            return -1;
        };
        const int panelAt = place(panel);
        if (panelAt < 0)
            return false;
        for (uint32_t sprite : sprites) {
            const int at = place(sprite);
            if (at > panelAt)
                return false;
        }
        return true;
    }

    // The screen's row of the table, checked.
    void Expect(const std::string& name)
    {
        const Screen& screen = ScreenNamed(name);
        SCOPED_TRACE("on the " + name + " screen");
        EXPECT_EQ(m_road.State(), screen.state);
        for (int hud = 0; hud < kHudCount; ++hud) {
            if (screen.seen[hud] == kAny)
                continue;
            EXPECT_EQ(Shows(hud), screen.seen[hud] != kNo) << kHudNames[hud];
            if (screen.seen[hud] == kUnder) {
                EXPECT_TRUE(UnderThePanel(hud)) << kHudNames[hud] << " drawn over the panel";
            }
        }
        m_checked.push_back(name);
    }
    const std::vector<std::string>& Checked() const { return m_checked; }

    ztengine::MinimapSubsystem* m_minimap = nullptr;
    ztengine::UpgradeSystem* m_upgrades = nullptr;
    ztengine::CollectibleSystem* m_coins = nullptr;

private:
    GameRoad& m_road;
    ztengine::StaminaDurabilitySystem* m_bars = nullptr;
    ztengine::RangePlayerSystem* m_weapon = nullptr;
    ztengine::Overworld* m_overworld = nullptr;
    ztengine::ShrineSystem* m_shrines = nullptr;
    ztengine::TownPortalSystem* m_townPortal = nullptr;
    ztengine::DialogueSystem* m_dialogue = nullptr;
    std::vector<std::string> m_checked;
};

// A key pressed while a modifier has been down since an earlier frame.
void TapWith(GameRoad& road, int modifier, int key)
{
    road.Game().PressKey(modifier);
    road.Run(1);
    road.Tap(key);
    road.Game().ReleaseKey(modifier);
    road.Run(1);
}

// A modifier and a key pressed as a quick chord, as at a few frames per second it mostly lands:
// both down in one frame, both up in the next.
void QuickChord(GameRoad& road, int modifier, int key)
{
    road.Game().PressKey(modifier);
    road.Game().PressKey(key);
    road.Run(1);
    road.Game().ReleaseKey(key);
    road.Game().ReleaseKey(modifier);
    road.Run(1);
}

// Whether two texts' boxes (from a little below the baseline, where letters like 'g' end, to the
// top of the capitals) overlap on the screen.
bool TextsOverlap(ztengine::TextManager& texts, uint32_t a, uint32_t b)
{
    const ztengine::TextEntry* ea = texts.GetTextEntry(a);
    const ztengine::TextEntry* eb = texts.GetTextEntry(b);
    if (ea == nullptr || eb == nullptr)
        return false;
    // The font is rasterised 48 pixels high: about 36 above the baseline and 12 below.
    auto box = [&](const ztengine::TextEntry& e, uint32_t index, float out[4]) {
        out[0] = e.position.x;
        out[1] = e.position.x + ztengine::TextAdvance(texts, index);
        out[2] = e.position.y - 12.0f * e.scale.y;
        out[3] = e.position.y + 36.0f * e.scale.y;
    };
    float ba[4], bb[4];
    box(*ea, a, ba);
    box(*eb, b, bb);
    return ba[0] < bb[1] && bb[0] < ba[1] && ba[2] < bb[3] && bb[2] < ba[3];
}

// A click on a point of the 2D layer (origin at the screen's centre, y up).
void ClickAt(GameRoad& road, float x, float y)
{
    road.Game().MoveCursor(640.0 + x, 400.0 - y);
    road.Run(1);
    road.Click(GLFW_MOUSE_BUTTON_LEFT);
}

// Long frames while nothing but time matters (the death's fall, the statistics' count).
bool WaitLongFor(GameRoad& road, const std::string& state, double seconds)
{
    const double step = road.Game().Step();
    road.Game().SetStep(zttest::AppFixture::kLongStep);
    const bool reached = road.RunUntilState(state, static_cast<int>(std::ceil(seconds / zttest::AppFixture::kLongStep)));
    road.Game().SetStep(step);
    return reached;
}

// The hub as play resumes in it: terrain, mountains, portals, decoration, the altar and the
// quest giver shown, the player on its ground, and nothing of a dungeon drawn below it.
void ExpectWholeHub(GameRoad& road, const char* when)
{
    SCOPED_TRACE(when);
    zttest::AppFixture& game = road.Game();
    auto* overworld = game.FindSystem<ztengine::Overworld>();
    auto* altar = game.FindSystem<ztengine::AltarSystem>();
    ASSERT_TRUE(overworld && altar);
    EXPECT_TRUE(overworld->m_visible);
    EXPECT_FALSE(overworld->m_terrain.GetInstanceConst().m_hidden) << "no terrain";
    for (const ztengine::InstanceHandle& skull : overworld->m_skulls)
        EXPECT_FALSE(skull.GetInstanceConst().m_hidden) << "a portal's skull is missing";
    EXPECT_FALSE(altar->m_altar.GetInstanceConst().m_hidden) << "no altar";
    EXPECT_EQ(road.Shared<ztengine::LevelState>("LevelState").m_level, 0);
    EXPECT_GT(road.Eye().y, 500.0f) << "the player is not on the hub's ground";
}

// The intro cut short with Space, and the body settled in the hub.
bool SkipIntro(GameRoad& road)
{
    road.Run(2);
    road.Tap(GLFW_KEY_SPACE);
    if (!road.RunUntilState("GAMEPLAY_STATE", 20))
        return false;
    return true;
}

TEST(HudInPlay, EveryScreenShowsOnlyItsOwnHudAndTheMapFitsItsFrame)
{
    GameRoad road("hud");
    ASSERT_TRUE(road.Start()) << road.Error();
    ztengine::Win32App& app = road.App();
    ASSERT_EQ(app.m_windowInfo.windowWidth, 1280u);
    ASSERT_EQ(app.m_windowInfo.windowHeight, 800u);
    HudLook hud(road);
    ASSERT_TRUE(hud.Ready());
    auto* minimap = hud.m_minimap;
    auto* bars = road.Game().FindSystem<ztengine::StaminaDurabilitySystem>();
    auto* rings = road.Game().FindSystem<ztengine::DungeonPortalParticleGenerator>();
    auto* flames = road.Game().FindSystem<ztengine::TorchParticleSystem>();
    auto* generator = road.Game().FindSystem<ztengine::DungeonGenerator>();
    ASSERT_TRUE(bars && rings && flames && generator);
    // Read afresh each time: the sprite list may grow and move.
    auto mapSprite = [&]() { return app.GetGraphics2D()->GetSprites()[minimap->m_mapSprite.GetIndex()]; };
    hud.Expect("hub");

    // ---- Left Ctrl + U opens the personal-upgrade panel over the hub, and closes it again.
    QuickChord(road, GLFW_KEY_LEFT_CONTROL, GLFW_KEY_U);
    EXPECT_TRUE(hud.m_upgrades->m_panelShown) << "Left Ctrl + U did not open the panel";
    hud.Expect("hub, upgrade panel");
    const zttest::RoadPicture panel = road.Shot("ctrl-u-hub", 1);
    // The parchment background fills the middle of the screen.
    double pr, pg, pb;
    panel.Mean(440, 300, 400, 200, pr, pg, pb);
    EXPECT_GT(pr, 120.0) << "no light panel in the middle of the screen";
    EXPECT_GT(pr, pb + 20.0) << "no parchment in the middle of the screen";
    // The stamina bar's right end lies under the panel's left frame: the panel covers it.
    panel.Mean(196, 62, 24, 16, pr, pg, pb);
    EXPECT_LT(pg, pr) << "the stamina bar shows through the open panel";
    TapWith(road, GLFW_KEY_LEFT_CONTROL, GLFW_KEY_U);
    EXPECT_FALSE(hud.m_upgrades->m_panelShown);
    EXPECT_FALSE(hud.Shows(kUpgradePanel));

    // ---- The shop: in front of the quest giver by the altar, E.
    const Vector3 giver = ztengine::FinalBoss::kHomePosition;
    road.StandAt(giver + Vector3(0.0f, 12.0f, -12.0f));
    road.Run(5);
    road.Face(giver + Vector3(0.0f, 6.0f, 0.0f));
    road.Run(2);
    EXPECT_TRUE(hud.Shows(kShopPrompt));
    road.Tap('E');
    ASSERT_EQ(road.State(), "SHRINE_UI_STATE") << "E facing the giver did not open the shop";
    road.Run(1);
    hud.Expect("shop");
    ClickAt(road, -350.0f, -330.0f);  // Back
    road.Run(1);
    ASSERT_EQ(road.State(), "GAMEPLAY_STATE");

    // ---- The pause menu over the hub, its settings screen, and back to play.
    road.Look(0.0f, 5.0f);
    road.Run(2);
    road.Tap(GLFW_KEY_ESCAPE);
    ASSERT_TRUE(road.RunUntilState("PAUSE_MENU_STATE", 3)) << road.State();
    road.Run(1);
    hud.Expect("pause");
    ClickAt(road, 0.0f, 0.0f);  // Settings
    ASSERT_TRUE(road.RunUntilState("SETTINGS_STATE", 3)) << road.State();
    road.KeepEffects(true);
    road.Run(2);
    const zttest::RoadPicture settings = road.Shot("settings-hub", 1);
    road.KeepEffects(false);
    hud.Expect("settings");
    // Between the Yes and No columns, under the rows, only the dark backing shows, whatever the
    // view behind it.
    double sr, sg, sb;
    settings.Mean(640 + 40, 400 - 190, 60, 330, sr, sg, sb);
    EXPECT_LT(0.3 * sr + 0.59 * sg + 0.11 * sb, 70.0) << "no backing under the settings rows";
    road.Tap(GLFW_KEY_ESCAPE);
    ASSERT_TRUE(road.RunUntilState("PAUSE_MENU_STATE", 3)) << road.State();
    road.Tap(GLFW_KEY_ESCAPE);
    ASSERT_TRUE(road.RunUntilState("GAMEPLAY_STATE", 3)) << road.State();
    road.Run(2);
    hud.Expect("hub");

    // ---- The fade into the red dungeon: white over the hub, and no dungeon HUD over it.
    ASSERT_TRUE(road.WalkIntoPortal(GameRoad::kRedSkull));
    road.Run(12);
    road.Shot("fade-into-dungeon", 1);
    hud.Expect("fade");
    ASSERT_TRUE(road.WaitForPlay()) << road.State();
    road.Run(1);
    hud.Expect("dungeon");
    // The hint sits in the bottom right corner, clear of both the small and the big map.
    const auto* hint = app.GetGraphics2D()->GetTextManager().GetTextEntry(minimap->m_hintText);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text, "'TAB' to Toggle Map");
    EXPECT_GT(800.0f - hint->position.y, 680.0f) << "the hint lies under a map";

    // A coin picked up: its gold count shows above the hint and the floor number, clear of both.
    ztengine::TextManager& texts = app.GetGraphics2D()->GetTextManager();
    const Vector3 coinAt = road.Eye() - Vector3(0.0f, 3.0f, 0.0f);
    app.m_messagingSystem.SendEventByName("DROP_COIN", ztengine::IEvent(1, &coinAt));
    road.Run(2);
    EXPECT_TRUE(hud.Shows(kGold)) << "no gold count after a pickup";
    for (uint32_t text : {minimap->m_hintText, minimap->m_floorText})
        EXPECT_FALSE(TextsOverlap(texts, hud.m_coins->m_goldText, text))
            << "the gold count runs over \"" << texts.GetTextEntry(text)->text << "\"";
    road.Shot("gold-beside-map-hint", 1);
    // Left Ctrl + U over the dungeon while the count still shows. The count stays hidden on
    // every frame the panel is open, not only the one that opened it, though it would still
    // be fading out without the panel.
    QuickChord(road, GLFW_KEY_LEFT_CONTROL, GLFW_KEY_U);
    hud.Expect("dungeon, upgrade panel");
    for (int frame = 1; frame <= 4; ++frame) {
        road.Run(1);
        SCOPED_TRACE("frame " + std::to_string(frame) + " after the panel opened");
        const auto* gold = texts.GetTextEntry(hud.m_coins->m_goldText);
        ASSERT_NE(gold, nullptr);
        EXPECT_GT(gold->color.w, 0.0f) << "the count had faded out: the check proves nothing";
        EXPECT_FALSE(hud.Shows(kGold)) << "the gold count shows through the upgrade panel";
    }
    road.Shot("ctrl-u-dungeon", 1);
    EXPECT_FALSE(hud.Shows(kGold)) << "the gold count shows through the upgrade panel";
    TapWith(road, GLFW_KEY_LEFT_CONTROL, GLFW_KEY_U);
    hud.Expect("dungeon");

    // Past the first exit rings at 2 s, looking towards the exit.
    const Vector3 exit = generator->ExitPosition();
    road.Face(Vector3(exit.x, road.Eye().y - 2.0f, exit.z));
    road.Run(static_cast<int>(2.2 / 0.05));
    EXPECT_TRUE(mapSprite().visible);
    EXPECT_GE(rings->m_particles.size(), 40u);
    EXPECT_FALSE(flames->m_flame.empty());

    // The map: fog over the unseen floor, the arrow and the border.
    int fog = 0, players = 0, borders = 0;
    for (const ztengine::MinimapDraw& d : minimap->m_tileList)
        fog += d.tile == ztengine::kMinimapFog;
    for (const ztengine::MinimapDraw& d : minimap->m_drawList) {
        players += d.tile == ztengine::kMinimapPlayer;
        borders += d.tile == ztengine::kMinimapBorder;
    }
    const auto& layout = road.Shared<ztengine::LevelLayout>("LevelLayout");
    EXPECT_GE(fog, 79 * 39 - 64 * 3);
    EXPECT_EQ(players, 1);
    EXPECT_EQ(borders, 1);
    const Vector3 eye = road.Eye();
    EXPECT_EQ(layout.m_explored[static_cast<int>(eye.z / 10.0f + 0.5f)][static_cast<int>(eye.x / 10.0f + 0.5f)], 1);

    // Standing in one cell, turning about: the tiles are not drawn again, and each frame lays
    // only a few pictures over them (the tiles' canvas, the exit, the arrow, the frame), not one
    // per cell.
    const int redraws = minimap->m_tileRedraws;
    EXPECT_GE(redraws, 1);
    for (float yaw : {30.0f, 120.0f, 250.0f}) {
        road.Look(yaw, 10.0f);
        road.Run(2);
    }
    EXPECT_EQ(minimap->m_tileRedraws, redraws) << "the tiles were drawn again with nothing changed";
    EXPECT_LE(minimap->m_drawList.size(), 4u + road.Shared<ztengine::AISpawner>("AISpawner").m_enemyPositions.size());
    // Another cell, farther on: the newly explored cells are drawn, once.
    road.StandAt(road.Eye() + Vector3(road.Eye().x < exit.x ? 20.0f : -20.0f, -3.0f, 0.0f));
    road.Run(3);
    EXPECT_GT(minimap->m_tileRedraws, redraws);
    const int afterStep = minimap->m_tileRedraws;
    road.Run(3);
    EXPECT_EQ(minimap->m_tileRedraws, afterStep);
    road.Face(Vector3(exit.x, road.Eye().y - 2.0f, exit.z));
    road.Run(1);

    const zttest::RoadPicture play = road.Shot("dungeon-bars-map-and-effects", 1);
    GameRoad::ExpectReadable(play, "the dungeon view");
    // Health fill (x 20 to 160, rows 11 to 49 from the top) is red, the stamina fill below it
    // green.
    double r, g, b;
    play.Mean(50, 22, 60, 16, r, g, b);
    EXPECT_GT(r, g + 60.0) << "health bar";
    EXPECT_GT(r, b + 60.0) << "health bar";
    play.Mean(50, 62, 60, 16, r, g, b);
    EXPECT_GT(g, r) << "stamina bar";
    EXPECT_GT(g, b + 40.0) << "stamina bar";
    // The map in the top right corner is not one flat colour.
    const int mapColours = play.Count(1000, 25, 250, 150, [&](int pr, int pg, int pb) {
        const uint32_t corner = play.At(1000, 25);
        return std::abs(pr - static_cast<int>((corner >> 16) & 0xff)) +
                   std::abs(pg - static_cast<int>((corner >> 8) & 0xff)) +
                   std::abs(pb - static_cast<int>(corner & 0xff)) >
               40;
    });
    EXPECT_GT(mapColours, 200) << "no map in the corner";
    // At 1280 x 800 the small map's sprite spans x 970 to 1270 and y 10 to 210 from the top.
    const MapOnScreen smallMap{970, 10, 300, 200};
    ExpectMapFilledAndFramed(play, smallMap, "small map");
    // The fog covers most of it; the arrow (light blue) sits in the middle, where the view is
    // centred on the player.
    const int dark = play.Count(smallMap.x, smallMap.y, smallMap.w, smallMap.h,
                                [](int r, int g, int b) { return r < 40 && g < 40 && b < 45; });
    EXPECT_GT(dark, smallMap.w * smallMap.h / 4) << "no fog on the map";
    const int arrow = play.Count(1120 - 12, 110 - 12, 24, 24, [](int r, int g, int b) { return b > 180 && g > 160 && b > r + 30; });
    EXPECT_GT(arrow, 8) << "no arrow at the map's centre";

    // TAB (on release) opens the big map over the middle of the screen, and closes it again.
    road.Tap(GLFW_KEY_TAB);
    EXPECT_TRUE(minimap->m_bigMap);
    EXPECT_EQ(mapSprite().scale, ztmath::Vector2(800.0f, 600.0f));
    const zttest::RoadPicture bigMap = road.Shot("big-map-floor-1", 1);
    EXPECT_GT(Difference(bigMap, play, 500, 300, 300, 200), 15.0);
    // The big sprite: 800 x 600 at (180, 40) from the screen's centre.
    ExpectMapFilledAndFramed(bigMap, MapOnScreen{420, 60, 800, 600}, "big map");
    ExpectGridFitted(bigMap, "big map, floor 1");
    road.Tap(GLFW_KEY_TAB);
    EXPECT_FALSE(minimap->m_bigMap);
    EXPECT_EQ(mapSprite().scale, ztmath::Vector2(300.0f, 200.0f));

    // ---- Floor 2: the exit taken; the strength message comes with the third floor built.
    road.StandAt(exit + Vector3(0.0f, 3.0f, 0.0f));
    ASSERT_TRUE(road.RunUntil([&] { return road.State() == "FADE_OUT_STATE"; }, 200)) << road.State();
    ASSERT_TRUE(road.WaitForPlay()) << road.State();
    road.Run(1);
    hud.Expect("dungeon");
    EXPECT_TRUE(hud.Shows(kStrengthMessage)) << "no strength message on the third floor built";
    road.Tap(GLFW_KEY_TAB);
    ExpectGridFitted(road.Shot("big-map-floor-2", 1), "big map, floor 2");
    road.Tap(GLFW_KEY_TAB);

    // ---- A pause-menu Restart while the message shows: the intro, then the hub without it.
    road.Tap(GLFW_KEY_ESCAPE);
    ASSERT_TRUE(road.RunUntilState("PAUSE_MENU_STATE", 3)) << road.State();
    road.Run(1);
    hud.Expect("pause");
    ClickAt(road, 0.0f, 100.0f);  // Restart
    ASSERT_TRUE(road.RunUntilState("CINEMATIC_INTRO_STATE", 3)) << road.State();
    road.Run(3);
    road.Shot("intro-after-pause-restart", 1);
    hud.Expect("intro");
    ASSERT_TRUE(SkipIntro(road)) << road.State();
    hud.Expect("hub");
    road.Run(3);
    hud.Expect("hub");
    ExpectWholeHub(road, "after a Restart from the pause menu");

    // ---- Back into the dungeon, and a death there.
    ASSERT_TRUE(road.WalkIntoPortal(GameRoad::kRedSkull));
    ASSERT_TRUE(road.WaitForPlay()) << road.State();
    road.Run(2);
    hud.Expect("dungeon");
    // The credits, left to at once from play (as the debug state list may).
    app.ChangeState("CREDITS_STATE");
    road.Run(2);
    hud.Expect("credits");
    app.ChangeToPreviousState();
    road.Run(2);
    hud.Expect("dungeon");

    // Death: one reset of the weapon, one "PLAYER_DEATH", and the death state; the bars are no
    // longer updated there, so nothing repeats.
    int deaths = 0;
    app.m_messagingSystem.RegisterHandler("PLAYER_DEATH", [&deaths](const ztengine::IEvent&) { ++deaths; });
    auto& weapon = road.Shared<ztengine::WeaponMessageQueue>("WeaponMessageQueue");
    weapon.m_messages.clear();
    // A hit that leaves exactly nothing: healing, earlier in the frame, must not lift it again
    // before the bars look.
    road.Shared<ztengine::PlayerHealth>("PlayerHealth").m_currentHealth = 0.0f;
    road.Run(1);
    EXPECT_EQ(road.State(), "PLAYER_DEATH_STATE");
    EXPECT_EQ(deaths, 1);
    road.Run(5);
    EXPECT_EQ(deaths, 1);
    for (const ztengine::SpriteHandle& sprite : bars->m_sprites)
        EXPECT_FALSE(app.GetGraphics2D()->GetSprites()[sprite.GetIndex()].visible);

    ASSERT_TRUE(WaitLongFor(road, "END_GAME_STATE", 8.0)) << road.State();
    road.Run(3);
    hud.Expect("statistics");
    road.Tap(GLFW_KEY_SPACE);
    road.Tap(GLFW_KEY_SPACE);
    ASSERT_TRUE(road.RunUntilState("LOSE_STATE", 100)) << road.State();
    road.Run(4);
    road.Shot("lose-after-dungeon-death", 1);
    hud.Expect("lose");
    ClickAt(road, 0.0f, -55.0f);  // Restart
    ASSERT_TRUE(road.RunUntilState("CINEMATIC_INTRO_STATE", 3)) << road.State();
    road.Run(3);
    road.Shot("intro-after-dungeon-restart", 1);
    hud.Expect("intro");
    // The intro cut short: play goes on in the whole hub at once.
    ASSERT_TRUE(SkipIntro(road)) << road.State();
    road.Run(1);
    hud.Expect("hub");
    ExpectWholeHub(road, "after a Restart from a death in a dungeon");
    road.Shot("hub-after-dungeon-restart", 1);

    // Every screen of the table was visited.
    for (const Screen& screen : kScreens)
        EXPECT_NE(std::find(hud.Checked().begin(), hud.Checked().end(), screen.name), hud.Checked().end())
            << screen.name << " never checked";
    EXPECT_EQ(road.Quit(), 0);
}

// ---- The map alone, in windows of every shape.

// The minimap with what it reads: the 2D layer of a window of the size, a small grid walled
// round with the player in its middle, in a dungeon.
class MapWorld : public zttest::HeadlessApp {
public:
    MapWorld(int width, int height)
    {
        m_graphics3DService = &renderer;
        m_graphics2DService = &graphics2D;
        m_inputService = &input;
        m_windowInfo.windowWidth = static_cast<uint32_t>(width);
        m_windowInfo.windowHeight = static_cast<uint32_t>(height);
        for (const char* name : {"EXIT_OVERWORLD", "ENTER_OVERWORLD", "EVENT_RESTART"})
            m_messagingSystem.RegisterEvent(name);
        AddSharedData<ztengine::AISpawner>("AISpawner", this);
        layout = AddSharedData<ztengine::LevelLayout>("LevelLayout");
        level = AddSharedData<ztengine::LevelState>("LevelState");
        for (int row = 0; row < 12; ++row) {
            layout->m_rows.emplace_back();
            for (int column = 0; column < 24; ++column) {
                const bool wall = row == 0 || row == 11 || column == 0 || column == 23;
                layout->m_rows.back().push_back(wall ? '#' : '.');
            }
        }
        level->m_level = 1;
        level->m_floor = 1;
        renderer.SetCameraPosition(Vector3(115.0f, 10.0f, 55.0f));
        zttest::CaptureStdout([&] { graphics2D.Init(width, height); });
    }
    ~MapWorld() override
    {
        graphics2D.Shutdown();
        ReleaseSharedData();
    }

    zttest::NullRenderer3D renderer;
    ztengine::Graphics2D graphics2D;
    zttest::FakeInput input;
    ztengine::LevelLayout* layout = nullptr;
    ztengine::LevelState* level = nullptr;
};

// The layer drawn over the 3D pass's lilac into an off-screen window of the size, read back
// (rows from the top) and saved under test-artefacts (unless the name is empty).
zttest::RoadPicture DrawWindow(ztengine::Graphics2D& graphics2D, int width, int height, const std::string& name)
{
    std::vector<uint8_t> rgba;
    {
        zttest::OffscreenSurface surface(width, height);
        glClearColor(0.4f, 0.4f, 0.6f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        graphics2D.Render();
        rgba = zttest::GLTestContext::ReadPixels(0, 0, width, height);
    }
    const std::filesystem::path artefacts = zttest::ArtefactDir();
    if (!name.empty())
        zttest::GLTestContext::SavePng(artefacts / (name + ".png"), rgba, width, height);

    zttest::RoadPicture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
            picture.pixels[static_cast<size_t>(y) * width + x] =
                (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[2];
        }
    return picture;
}

// The window pixels a sprite covers whole, from the top left.
MapOnScreen WholePixels(const ztengine::Graphics2D& graphics2D, const ztengine::Sprite& sprite)
{
    const ztengine::LayerMapping& layer = graphics2D.GetMapping();
    const ztmath::Vector2 topLeft =
        layer.ToSurface({sprite.position.x - sprite.scale.x / 2.0f, sprite.position.y + sprite.scale.y / 2.0f});
    const ztmath::Vector2 bottomRight =
        layer.ToSurface({sprite.position.x + sprite.scale.x / 2.0f, sprite.position.y - sprite.scale.y / 2.0f});
    const int x = static_cast<int>(std::ceil(topLeft.x));
    const int y = static_cast<int>(std::ceil(topLeft.y));
    return {x, y, static_cast<int>(std::floor(bottomRight.x)) - x, static_cast<int>(std::floor(bottomRight.y)) - y};
}

class MapInAWindow : public zttest::GLTest {};

// The map's canvas holds the layout's picture, frame and all, whatever the window; the layer then
// shrinks it into a small window with everything else. It once took the window's own shape, and
// every window not shaped 16:10 showed the canvas's blue beyond the frame (at 800 x 600 above and
// below it, at 1920 x 1080 all round).
TEST_F(MapInAWindow, TheSmallAndTheBigMapLieInsideTheirFrameAtEveryWindowSize)
{
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{800, 600}, Size{1024, 640}, Size{1280, 800}, Size{1920, 1080}}) {
        const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
        SCOPED_TRACE(name);
        MapWorld world(size.width, size.height);
        ztengine::MinimapSubsystem minimap(&world);
        zttest::CaptureStdout([&] { minimap.Init(); });
        ASSERT_TRUE(minimap.m_canvasReady);
        world.m_messagingSystem.SendEventByName("EXIT_OVERWORLD", ztengine::IEvent());
        for (const bool big : {false, true}) {
            if (big)
                world.input.Release(GLFW_KEY_TAB);
            minimap.Update(1.0f / 60.0f);
            world.input.EndFrame();
            ASSERT_EQ(minimap.m_bigMap, big);
            const std::string what = big ? "big map" : "small map";
            const zttest::RoadPicture shot =
                DrawWindow(world.graphics2D, size.width, size.height, "minimap-" + name + (big ? "-big" : "-small"));
            const MapOnScreen map = WholePixels(world.graphics2D, world.graphics2D.GetSprites()[minimap.m_mapSprite.GetIndex()]);
            ASSERT_GT(map.w, 100) << what;
            ExpectMapFilledAndFramed(shot, map, what.c_str());
        }
        minimap.Exit();
        EXPECT_EQ(zttest::GLTestContext::TakeErrors(), "");
    }
}

// A game without a window of its own draws no map, even when an earlier window of the process
// left the GL functions loaded: its start once compiled the map's shaders with no context to
// take them and stopped the program on the failed compile.
TEST_F(MapInAWindow, WithoutACurrentContextTheMapKeepsItsLogicOnly)
{
    MapWorld world(1280, 800);
    const std::string outcome = zttest::InChildProcess(
        [&] {
            glfwMakeContextCurrent(nullptr);
            ztengine::MinimapSubsystem minimap(&world);
            zttest::CaptureStdout([&] { minimap.Init(); });
            return std::string(minimap.m_canvasReady ? "drawn" : "logic only");
        },
        std::chrono::seconds(60));
    EXPECT_EQ(outcome, "logic only");
}

// ---- The HUD of a dungeon floor alone, in windows of the sizes a player may set.

// The map's world with what the bars and the town portal read as well.
class HudWorld : public MapWorld {
public:
    HudWorld(int width, int height) : MapWorld(width, height)
    {
        for (const char* name : {"RETURN_TO_TOWN", "RETURN_CANCEL"})
            m_messagingSystem.RegisterEvent(name);
        AddSharedData<ztengine::FadeMessageQueue>("FadeMessageQueue");
        AddSharedData<ztengine::PlayerMovement>("PlayerMovement");
        AddSharedData<ztengine::PlayerStatus>("PlayerStatus");
        AddSharedData<ztengine::PlayerHealth>("PlayerHealth");
        AddSharedData<ztengine::CameraShakeData>("CameraShakeData");
        AddSharedData<ztengine::WeaponMessageQueue>("WeaponMessageQueue");
    }
};

// A rectangle of window pixels, from the top left, edges included.
struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool Empty() const { return right < left || bottom < top; }
};

// Where two pictures of the window differ clearly: what one piece of the HUD covers.
Box ChangedBox(const zttest::RoadPicture& a, const zttest::RoadPicture& b)
{
    Box box{a.width, a.height, -1, -1};
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const uint32_t pa = a.At(x, y);
            const uint32_t pb = b.At(x, y);
            int d = 0;
            for (int shift : {0, 8, 16})
                d += std::abs(static_cast<int>((pa >> shift) & 0xff) - static_cast<int>((pb >> shift) & 0xff));
            if (d > 30) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
        }
    return box;
}

class HudInAWindow : public zttest::GLTest {};

// The HUD is laid out for 1280 x 800, and in a window of another size each piece keeps its place
// beside the others: the texts are placed in the same centred layout as the pictures. In a
// 1920 x 1080 window the bars and the teleport icon once stood in the middle 1280 x 800 while
// the texts and the map went to the window's corners: "'T' to teleport" some 365 pixels from its
// icon, the map and its texts far from the bars. Each piece is found on the screen as what
// changes when it alone is hidden, and measured from the health and stamina bars; a smaller
// window shows the same places shrunk by its factor.
TEST_F(HudInAWindow, EveryTextAndTheMapStandByThePicturesTheyStoodByAt1280x800)
{
    struct Size {
        int width, height;
    };
    // Each piece's offset from the bars at 1280 x 800, then checked at the other sizes.
    // The last two are smaller than the layout on one side and larger on the other: everything
    // shrinks by the short side's factor, and the layout, texts and all, stays centred along the
    // long side.
    const Size sizes[] = {{1280, 800}, {1920, 1080}, {2560, 1440}, {800, 600}, {1920, 600}, {1000, 1440}};
    const char* const pieces[] = {"town portal icon", "'T' to teleport", "minimap", "map hint", "floor number"};
    constexpr int kPieces = 5;
    Box reference[kPieces];
    for (const Size size : sizes) {
        const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
        SCOPED_TRACE(name);
        HudWorld world(size.width, size.height);
        ztengine::StaminaDurabilitySystem bars(&world);
        ztengine::TownPortalSystem portal(&world);
        ztengine::MinimapSubsystem minimap(&world);
        zttest::CaptureStdout([&] {
            bars.Init();
            portal.Init();
            minimap.Init();
        });
        ASSERT_TRUE(minimap.m_canvasReady);
        world.m_messagingSystem.SendEventByName("EXIT_OVERWORLD", ztengine::IEvent());
        bars.Update(1.0f / 60.0f);
        portal.Update(1.0f / 60.0f);
        minimap.Update(1.0f / 60.0f);

        ztengine::TextManager& texts = world.graphics2D.GetTextManager();
        // Hides (false) or shows again (true) one piece, or the bars for index -1.
        auto show = [&](int piece, bool shown) {
            switch (piece) {
            case -1:
                for (ztengine::SpriteHandle& sprite : bars.m_sprites)
                    sprite.SetVisible(shown);
                break;
            case 0: portal.m_enabledIcon.SetVisible(shown); break;
            case 1: texts.SetTextVisible(portal.m_hintText, shown); break;
            case 2: minimap.m_mapSprite.SetVisible(shown); break;
            case 3: texts.SetTextVisible(minimap.m_hintText, shown); break;
            case 4: texts.SetTextVisible(minimap.m_floorText, shown); break;
            default: break;
            }
        };
        const zttest::RoadPicture whole = DrawWindow(world.graphics2D, size.width, size.height, "hud-" + name);
        auto find = [&](int piece) {
            show(piece, false);
            const Box box = ChangedBox(whole, DrawWindow(world.graphics2D, size.width, size.height, ""));
            show(piece, true);
            return box;
        };
        const Box barsBox = find(-1);
        ASSERT_FALSE(barsBox.Empty()) << "no bars on the screen";
        const double scale = std::min({1.0, size.width / 1280.0, size.height / 800.0});
        for (int piece = 0; piece < kPieces; ++piece) {
            SCOPED_TRACE(pieces[piece]);
            const Box box = find(piece);
            ASSERT_FALSE(box.Empty()) << "not on the screen";
            const Box offset{box.left - barsBox.left, box.top - barsBox.top, box.right - barsBox.left,
                             box.bottom - barsBox.top};
            if (size.width == 1280) {
                reference[piece] = offset;
                continue;
            }
            // Glyphs and edges drawn smaller fall on other pixels: two of them either way.
            const double slack = scale < 1.0 ? 2.5 : 0.5;
            EXPECT_NEAR(offset.left, reference[piece].left * scale, slack);
            EXPECT_NEAR(offset.top, reference[piece].top * scale, slack);
            EXPECT_NEAR(offset.right, reference[piece].right * scale, slack);
            EXPECT_NEAR(offset.bottom, reference[piece].bottom * scale, slack);
        }

        // The hint stands just over its icon, starting a little left of it, as laid out.
        const Box icon = find(0);
        const Box hint = find(1);
        EXPECT_NEAR(hint.left, icon.left, 20.0 * scale) << "\"'T' to teleport\" is not by its icon";
        EXPECT_GT(hint.bottom, icon.top - 20.0 * scale) << "\"'T' to teleport\" is far above its icon";
        EXPECT_LT(hint.bottom, icon.top) << "\"'T' to teleport\" is not over its icon";
        minimap.Exit();
        EXPECT_EQ(zttest::GLTestContext::TakeErrors(), "");
    }
}

}  // namespace
