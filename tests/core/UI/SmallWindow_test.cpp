// The game in windows smaller than the 1280 x 800 its screens are laid out for, walked as a
// player walks it with the mouse: the main menu, the credits and the settings (each left by its
// Back button), Play into the intro, the hub's HUD, the personal-upgrade panel, the shop, the
// pause menu with its settings and how-to-play, a death, the statistics and the lose screen, whose
// Restart leads to the intro again. On every screen each control and text lies whole inside the
// window, and every click goes where the control is drawn. In the pause menu the mouse moves on
// the display itself, once before each click, as a pad or a tablet moves it. One road per size;
// the pictures are saved under "test-artefacts/small-window-<width>x<height>/".
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/UI/UIElementManager.h"
#include "core/Win32App.h"
#include "core/graphics/framework/2d/TextManager.h"
#include "core/subsys/BossSystem/FinalBoss.h"
#include "core/subsys/CollectibleSystem/GoldTextPlacement.h"
#include "core/subsys/UpgradeSystem/UpgradeSystem.h"
#include "core/subsys/sharedData/PlayerRecords.h"
#include "support/GameRoad.h"
#include "support/TestSupport.h"

// Last: Xlib defines short macros (None, Bool, Status) that would clash with the game's names.
#include <X11/Xlib.h>

// GLFW's X11 accessors (declared here: the native header also wants the XRandR headers).
extern "C" Display* glfwGetX11Display(void);
extern "C" Window glfwGetX11Window(GLFWwindow* window);

namespace {

using zttest::GameRoad;
using zttest::SizeName;
using zttest::WindowSize;
using ztmath::Vector3;

class SmallWindow : public ::testing::TestWithParam<WindowSize> {};

// The layout's shrink for the window, worked out here apart from the game's own.
double Shrink(const WindowSize& size)
{
    return std::min({1.0, size.width / 1280.0, size.height / 800.0});
}

// Every shown menu element and every shown text that lies whole inside the 1280 x 800 layout
// lies whole inside the window. Pictures laid out past the layout's edges (backgrounds, fades,
// a glow rising from the bottom edge) may run past the window's; a button is checked at its base
// size, as it may be enlarged under the pointer.
void ExpectWholeInWindow(GameRoad& road, const WindowSize& size, const std::string& screen)
{
    SCOPED_TRACE("on the " + screen + " screen at " + SizeName(size));
    const double s = Shrink(size);
    const double w = size.width;
    const double h = size.height;
    const double slack = 0.5;
    int checked = 0;
    for (const ztengine::UIElement& element : ztengine::UIElementManager::GetInstance().m_elements) {
        const ztengine::Sprite& sprite = road.App().GetGraphics2D()->GetSprites()[element.m_sprite.GetIndex()];
        if (!sprite.visible && !element.m_active)
            continue;
        const double sw = std::fabs(element.m_clickable ? element.m_baseSize.x : sprite.scale.x);
        const double sh = std::fabs(element.m_clickable ? element.m_baseSize.y : sprite.scale.y);
        if (sprite.alpha <= 0.0f || std::fabs(sprite.position.x) + sw / 2.0 > 640.0 ||
            std::fabs(sprite.position.y) + sh / 2.0 > 400.0)
            continue;
        const double left = w / 2.0 + (sprite.position.x - sw / 2.0) * s;
        const double right = w / 2.0 + (sprite.position.x + sw / 2.0) * s;
        const double top = h / 2.0 - (sprite.position.y + sh / 2.0) * s;
        const double bottom = h / 2.0 - (sprite.position.y - sh / 2.0) * s;
        EXPECT_TRUE(left >= -slack && right <= w + slack && top >= -slack && bottom <= h + slack)
            << "the element of sprite " << element.m_sprite.GetIndex() << " at (" << sprite.position.x << ", "
            << sprite.position.y << "), " << sw << " x " << sh << " spans x " << left << " to " << right
            << " and y " << top << " to " << bottom << " of the window";
        ++checked;
    }
    // Texts are placed from the layout's bottom-left corner, the layout centred in the window.
    const double originX = s < 1.0 ? (w / s - 1280.0) / 2.0 : 0.0;
    const double originY = s < 1.0 ? (h / s - 800.0) / 2.0 : 0.0;
    ztengine::TextManager& texts = road.App().GetGraphics2D()->GetTextManager();
    const auto& entries = texts.GetTexts();
    for (size_t i = 0; i < entries.size(); ++i) {
        const ztengine::TextEntry& text = entries[i];
        if (!text.active || !text.visible || text.color.w <= 0.0f || text.text.empty())
            continue;
        // Window pixels from the bottom-left; the font is 48 pixels high, about 36 above the
        // baseline and 12 below.
        const double x = originX + text.position.x;
        const double y = originY + text.position.y;
        const double left = x * s;
        const double right = (x + ztengine::TextAdvance(texts, static_cast<uint32_t>(i))) * s;
        const double bottom = (y - 12.0 * text.scale.y) * s;
        const double top = (y + 36.0 * text.scale.y) * s;
        EXPECT_TRUE(left >= -slack && right <= w + slack && bottom >= -slack && top <= h + slack)
            << "\"" << text.text << "\" spans x " << left << " to " << right << " and y " << bottom << " to " << top
            << " of the window (from the bottom left)";
        ++checked;
    }
    EXPECT_GT(checked, 0) << "nothing shown";
}

// A click on a point of the 2D layer, through the window's own cursor and button events.
void ClickAt(GameRoad& road, double x, double y)
{
    road.PointAt(x, y);
    road.Run(1);
    road.Click(GLFW_MOUSE_BUTTON_LEFT);
}

// The mouse moved on the display in one step onto a point of the 2D layer, where the layer lies
// on the window: the window hears it as it hears a player's mouse.
void MoveMouseOnDisplay(GameRoad& road, double x, double y)
{
    const ztmath::Vector2 pixel =
        road.App().GetGraphics2D()->GetMapping().ToSurface({static_cast<float>(x), static_cast<float>(y)});
    Display* display = glfwGetX11Display();
    XWarpPointer(display, 0, glfwGetX11Window(road.App().GetWindow()), 0, 0, 0, 0, static_cast<int>(pixel.x),
                 static_cast<int>(pixel.y));
    XSync(display, False);
}

// A click where the mouse is.
void ClickHere(GameRoad& road)
{
    road.Run(1);
    road.Click(GLFW_MOUSE_BUTTON_LEFT);
}

// The picture shows something besides the 3D view's clear colour and black.
void SaveAndLook(GameRoad& road, const std::string& name)
{
    const zttest::RoadPicture picture = road.Shot(name, 1);
    EXPECT_EQ(picture.width, road.App().m_windowInfo.windowWidth);
    GameRoad::ExpectReadable(picture, name);
}

TEST_P(SmallWindow, EveryScreenFitsAndEveryControlIsClickable)
{
    const WindowSize size = GetParam();
    GameRoad road("small-window-" + SizeName(size), 1.0 / 20.0, size.width, size.height);
    ASSERT_TRUE(road.Error().empty()) << road.Error();
    ztengine::Win32App& app = road.App();
    ASSERT_EQ(app.m_windowInfo.windowWidth, static_cast<uint32_t>(size.width));
    ASSERT_EQ(app.m_windowInfo.windowHeight, static_cast<uint32_t>(size.height));
    EXPECT_NEAR(app.GetGraphics2D()->GetLayerScale(), Shrink(size), 1e-6);

    // ---- The main menu, and through it the credits and the settings, each left by its Back.
    bool loaded = false;
    zttest::CaptureStdout([&] { loaded = road.Game().RunLoading(3000); });
    ASSERT_TRUE(loaded) << road.State();
    ASSERT_EQ(road.State(), "MAIN_MENU_STATE");
    road.Run(30);  // the controller screen faded out
    ExpectWholeInWindow(road, size, "main menu");
    road.PointAt(-430.0, -100.0);  // the pointer over Settings, which grows under it
    road.Run(2);
    SaveAndLook(road, "main-menu");

    ClickAt(road, -442.0, -175.0);  // Credits
    ASSERT_TRUE(road.RunUntilState("CREDITS_STATE", 3)) << road.State();
    road.Run(2);
    SaveAndLook(road, "credits");
    ClickAt(road, 400.0, -300.0);  // Back
    ASSERT_TRUE(road.RunUntilState("MAIN_MENU_STATE", 3)) << road.State();

    ClickAt(road, -430.0, -100.0);  // Settings
    ASSERT_TRUE(road.RunUntilState("SETTINGS_STATE", 3)) << road.State();
    // The road draws its frames without ambient occlusion and puts back only what the game
    // left on; a switch turned off must be drawn as the game has it.
    road.KeepEffects(true);
    road.Run(2);
    ExpectWholeInWindow(road, size, "settings");
    // The far corner of the rows: SSAO Off, the top right option, then Low, the top left one.
    ztengine::Graphics3D& renderer = *app.GetGraphics3D();
    ClickAt(road, 450.0, 200.0);
    EXPECT_FALSE(renderer.m_ssaoEnabled) << "SSAO Off did not take the click";
    road.Run(2);
    SaveAndLook(road, "settings");
    ClickAt(road, 0.0, 200.0);
    EXPECT_TRUE(renderer.m_ssaoEnabled) << "SSAO Low did not take the click";
    ClickAt(road, 400.0, -300.0);  // Back, in the bottom right corner
    ASSERT_TRUE(road.RunUntilState("MAIN_MENU_STATE", 3)) << road.State();
    road.KeepEffects(false);

    // ---- Play, clicked with the mouse, starts the intro.
    road.Run(2);
    ClickAt(road, -500.0, -25.0);
    ASSERT_TRUE(road.RunUntilState("CINEMATIC_INTRO_STATE", 3)) << "Play did not start the intro: " << road.State();
    road.Run(60);  // the first dialogue line in its box
    ExpectWholeInWindow(road, size, "intro");
    SaveAndLook(road, "intro-dialogue");
    road.Tap(GLFW_KEY_SPACE);
    ASSERT_TRUE(road.RunUntilState("GAMEPLAY_STATE", 20)) << road.State();
    road.Run(10);

    // ---- The hub's HUD, with a gold count just picked up.
    const Vector3 coinAt = road.Eye() - Vector3(0.0f, 3.0f, 0.0f);
    app.m_messagingSystem.SendEventByName("DROP_COIN", ztengine::IEvent(1, &coinAt));
    road.Run(3);
    ExpectWholeInWindow(road, size, "hub");
    SaveAndLook(road, "hud-hub");

    // ---- The personal-upgrade panel, closed by its Back button.
    auto* upgrades = road.Game().FindSystem<ztengine::UpgradeSystem>();
    ASSERT_NE(upgrades, nullptr);
    road.TapWith(GLFW_KEY_LEFT_CONTROL, GLFW_KEY_U);
    ASSERT_TRUE(upgrades->m_panelShown) << "Left Ctrl + U did not open the panel";
    road.Run(1);
    ExpectWholeInWindow(road, size, "upgrade panel");
    SaveAndLook(road, "upgrade-panel");
    ztengine::SpriteHandle back =
        ztengine::UIElementManager::GetInstance().m_elements.at(static_cast<size_t>(upgrades->m_backButton)).m_sprite;
    ClickAt(road, back.GetPosition().x, back.GetPosition().y);
    EXPECT_FALSE(upgrades->m_panelShown) << "the panel's Back did not take the click";

    // ---- The shop, at the quest giver, bought from and left by its Back button.
    const Vector3 giver = ztengine::FinalBoss::kHomePosition;
    road.StandAt(giver + Vector3(0.0f, 12.0f, -12.0f));
    road.Run(5);
    road.Face(giver + Vector3(0.0f, 6.0f, 0.0f));
    road.Run(2);
    road.Tap('E');
    ASSERT_EQ(road.State(), "SHRINE_UI_STATE") << "E facing the giver did not open the shop";
    road.Run(2);
    ExpectWholeInWindow(road, size, "shop");
    SaveAndLook(road, "shop");
    ClickAt(road, -350.0, -330.0);  // Back
    ASSERT_TRUE(road.RunUntilState("GAMEPLAY_STATE", 3)) << road.State();

    // ---- The pause menu: its settings and back, how to play and back, then Resume. Each screen
    // that is left captures the pointer and the next one frees it again; a single move of the
    // mouse after coming back still reaches the menu.
    road.Run(2);
    road.Tap(GLFW_KEY_ESCAPE);
    ASSERT_TRUE(road.RunUntilState("PAUSE_MENU_STATE", 3)) << road.State();
    road.Run(2);
    ExpectWholeInWindow(road, size, "pause");
    SaveAndLook(road, "pause");
    ClickAt(road, 0.0, 0.0);  // Settings
    ASSERT_TRUE(road.RunUntilState("SETTINGS_STATE", 3)) << road.State();
    ClickAt(road, 400.0, -300.0);  // Back
    ASSERT_TRUE(road.RunUntilState("PAUSE_MENU_STATE", 3)) << road.State();
    // From here the mouse moves on the display.
    road.Game().ReadWindowEvents(true);
    MoveMouseOnDisplay(road, -600.0, 350.0);  // off every button
    road.Run(2);
    MoveMouseOnDisplay(road, 0.0, -100.0);  // How to play
    ClickHere(road);
    ASSERT_TRUE(road.RunUntilState("HOWTOPLAY_STATE", 3)) << road.State();
    road.Run(2);
    SaveAndLook(road, "how-to-play");
    MoveMouseOnDisplay(road, -230.0, -300.0);  // Back
    ClickHere(road);
    ASSERT_TRUE(road.RunUntilState("PAUSE_MENU_STATE", 3)) << road.State();
    MoveMouseOnDisplay(road, 0.0, 0.0);  // Settings, in one move
    ClickHere(road);
    EXPECT_TRUE(road.RunUntilState("SETTINGS_STATE", 3)) << "one move onto SETTINGS after How to Play's Back was lost";
    if (road.State() == "SETTINGS_STATE") {
        MoveMouseOnDisplay(road, 400.0, -300.0);  // Back
        ClickHere(road);
        ASSERT_TRUE(road.RunUntilState("PAUSE_MENU_STATE", 3)) << road.State();
        MoveMouseOnDisplay(road, 0.0, 0.0);  // Settings again, in one move
        ClickHere(road);
        EXPECT_TRUE(road.RunUntilState("SETTINGS_STATE", 3)) << "one move onto SETTINGS after its own Back was lost";
        road.Tap(GLFW_KEY_ESCAPE);
    }
    road.Game().ReadWindowEvents(false);
    ASSERT_TRUE(road.RunUntilState("PAUSE_MENU_STATE", 3)) << road.State();
    ClickAt(road, 0.0, 200.0);  // Resume
    ASSERT_TRUE(road.RunUntilState("GAMEPLAY_STATE", 3)) << road.State();

    // ---- A death: the statistics, counted out, and the lose screen.
    road.Shared<ztengine::PlayerHealth>("PlayerHealth").m_currentHealth = 0.0f;
    road.Run(1);
    ASSERT_EQ(road.State(), "PLAYER_DEATH_STATE");
    const double step = road.Game().Step();
    road.Game().SetStep(zttest::AppFixture::kLongStep);
    ASSERT_TRUE(road.RunUntilState("END_GAME_STATE", static_cast<int>(8.0 / zttest::AppFixture::kLongStep)))
        << road.State();
    road.Game().SetStep(step);
    road.Tap(GLFW_KEY_SPACE);  // every value at once
    road.Run(2);
    ExpectWholeInWindow(road, size, "statistics");
    SaveAndLook(road, "statistics");
    road.Tap(GLFW_KEY_SPACE);
    ASSERT_TRUE(road.RunUntilState("LOSE_STATE", 100)) << road.State();
    road.Run(4);
    ExpectWholeInWindow(road, size, "lose");
    SaveAndLook(road, "lose");
    ClickAt(road, 0.0, -55.0);  // Restart
    ASSERT_TRUE(road.RunUntilState("CINEMATIC_INTRO_STATE", 3)) << road.State();
    EXPECT_EQ(road.Quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SmallWindow,
                         ::testing::Values(WindowSize{800, 600}, WindowSize{1024, 640}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) { return SizeName(info.param); });

}  // namespace
