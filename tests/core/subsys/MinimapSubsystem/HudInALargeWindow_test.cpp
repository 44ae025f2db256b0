// The game in windows larger than the 1280 x 800 its screens are laid out for, as a player sets
// in config.ini: the first logo, the main menu, Play into the intro's first dialogue line, the
// hub, the fade through the red portal and the first dungeon floor. The logo's black and the
// fade's white reach the window's edges. The layout stands in the middle of the
// window: every text shown lies inside it, where the pictures laid out with it lie, and in the
// dungeon "'T' to teleport" is found on the screen just over its icon. One road per size; the
// pictures are saved under "test-artefacts/large-window-<width>x<height>/".
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/Win32App.h"
#include "core/graphics/framework/2d/TextManager.h"
#include "core/subsys/CollectibleSystem/GoldTextPlacement.h"
#include "core/subsys/TownPortalSystem/TownPortalSystem.h"
#include "support/GameRoad.h"
#include "support/TestSupport.h"

namespace {

using zttest::GameRoad;
using zttest::SizeName;
using zttest::WindowSize;
using zttest::RoadPicture;

class LargeWindow : public ::testing::TestWithParam<WindowSize> {};

// Every shown text lies whole inside the 1280 x 800 layout centred in the window, worked out
// here apart from the game: its position counts from the layout's bottom-left corner. Returns
// how many were checked.
int ExpectTextsInTheLayout(GameRoad& road, const WindowSize& size, const std::string& screen)
{
    SCOPED_TRACE("on the " + screen + " screen at " + SizeName(size));
    const double left = (size.width - 1280.0) / 2.0;
    const double bottom = (size.height - 800.0) / 2.0;
    const double slack = 0.5;
    ztengine::TextManager& texts = road.App().GetGraphics2D()->GetTextManager();
    const auto& entries = texts.GetTexts();
    int checked = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const ztengine::TextEntry& text = entries[i];
        if (!text.active || !text.visible || text.color.w <= 0.0f || text.text.empty())
            continue;
        // Window pixels from the bottom left; the font is 48 pixels high, about 36 above the
        // baseline and 12 below.
        const double x0 = left + text.position.x;
        const double x1 = x0 + ztengine::TextAdvance(texts, static_cast<uint32_t>(i));
        const double y0 = bottom + text.position.y - 12.0 * text.scale.y;
        const double y1 = bottom + text.position.y + 36.0 * text.scale.y;
        EXPECT_TRUE(x0 >= left - slack && x1 <= left + 1280.0 + slack && y0 >= bottom - slack &&
                    y1 <= bottom + 800.0 + slack)
            << "\"" << text.text << "\" spans x " << x0 << " to " << x1 << " and y " << y0 << " to " << y1
            << " of the window (from the bottom left), the layout x " << left << " to " << left + 1280.0
            << " and y " << bottom << " to " << bottom + 800.0;
        ++checked;
    }
    return checked;
}

// How many pixels along the window's four edges are not near the colour (0xRRGGBB; each channel
// within `slack`): a background or fade over the whole window leaves none.
int EdgePixelsNotOf(const RoadPicture& picture, uint32_t colour, int slack)
{
    auto near = [&](int r, int g, int b) {
        return std::abs(r - static_cast<int>((colour >> 16) & 0xff)) <= slack &&
               std::abs(g - static_cast<int>((colour >> 8) & 0xff)) <= slack &&
               std::abs(b - static_cast<int>(colour & 0xff)) <= slack;
    };
    auto other = [&](int r, int g, int b) { return !near(r, g, b); };
    const int w = picture.width;
    const int h = picture.height;
    return picture.Count(0, 0, w, 1, other) + picture.Count(0, h - 1, w, 1, other) +
           picture.Count(0, 1, 1, h - 2, other) + picture.Count(w - 1, 1, 1, h - 2, other);
}

TEST_P(LargeWindow, TheLayoutStandsInTheMiddleWithEveryTextByItsPicture)
{
    const WindowSize size = GetParam();
    GameRoad road("large-window-" + SizeName(size), 1.0 / 20.0, size.width, size.height);
    ASSERT_TRUE(road.Error().empty()) << road.Error();
    ztengine::Win32App& app = road.App();
    ASSERT_EQ(app.m_windowInfo.windowWidth, static_cast<uint32_t>(size.width));
    ASSERT_EQ(app.m_windowInfo.windowHeight, static_cast<uint32_t>(size.height));
    EXPECT_FLOAT_EQ(app.GetGraphics2D()->GetLayerScale(), 1.0f);

    // ---- The first logo, shown whole on black to the window's edges.
    ASSERT_EQ(road.State(), "BRIMSEL_SPLASH_STATE");
    // The pointer under the logo, not in the window's corner where it stands before any move.
    road.PointAt(0.0, -300.0);
    const RoadPicture logo = road.Shot("logo-screen", 25);
    EXPECT_EQ(EdgePixelsNotOf(logo, 0x000000, 2), 0) << "the logo screen's black does not reach the edges";
    EXPECT_GT(logo.Count(0, 0, size.width, size.height, [](int r, int g, int b) { return r + g + b > 150; }), 1000)
        << "no logo";

    // ---- The main menu.
    bool loaded = false;
    zttest::CaptureStdout([&] { loaded = road.Game().RunLoading(3000); });
    ASSERT_TRUE(loaded) << road.State();
    ASSERT_EQ(road.State(), "MAIN_MENU_STATE");
    road.Run(30);  // the controller screen faded out
    const RoadPicture menu = road.Shot("main-menu", 1);
    GameRoad::ExpectReadable(menu, "the main menu");
    ExpectTextsInTheLayout(road, size, "main menu");

    // ---- Play, into the intro's first dialogue line in its box.
    road.PointAt(-500.0, -25.0);
    road.Run(1);
    road.Click(GLFW_MOUSE_BUTTON_LEFT);
    ASSERT_TRUE(road.RunUntilState("CINEMATIC_INTRO_STATE", 3)) << "Play did not start the intro: " << road.State();
    road.Run(60);
    road.Shot("intro-dialogue", 1);
    EXPECT_GT(ExpectTextsInTheLayout(road, size, "intro"), 0) << "no dialogue line";
    road.Tap(GLFW_KEY_SPACE);
    ASSERT_TRUE(road.RunUntilState("GAMEPLAY_STATE", 20)) << road.State();
    road.Run(10);

    // ---- The hub: the bars in the layout's top left corner, not the window's.
    const RoadPicture hub = road.Shot("hub", 1);
    GameRoad::ExpectReadable(hub, "the hub");
    const int left = (size.width - 1280) / 2;
    const int top = (size.height - 800) / 2;
    double r, g, b;
    hub.Mean(left + 50, top + 22, 60, 16, r, g, b);
    EXPECT_GT(r, g + 60.0) << "no health bar at the layout's top left";

    // ---- The fade into the red dungeon.
    ASSERT_TRUE(road.WalkIntoPortal(GameRoad::kRedSkull));
    road.Run(12);
    road.Shot("fade-into-dungeon", 1);
    EXPECT_EQ(road.State(), "FADE_OUT_STATE");
    // At its fullest the white reaches the window's edges: nothing of the hub being left, or of
    // the dungeon being reached, shows beside it.
    ASSERT_TRUE(road.RunUntilState("FADE_IN_STATE", 60)) << road.State();
    const RoadPicture white = road.Shot("fade-white", 1);
    EXPECT_EQ(EdgePixelsNotOf(white, 0xffffff, 12), 0) << "the hub shows beside the fade's white";

    // ---- The first floor.
    ASSERT_TRUE(road.WaitForPlay()) << road.State();
    road.Run(2);
    road.Shot("dungeon", 1);
    EXPECT_GE(ExpectTextsInTheLayout(road, size, "dungeon"), 3) << "the hints and the floor number";

    // "'T' to teleport", drawn in a colour nothing else on the screen has, stands just over its
    // icon and starts by its left edge, as at 1280 x 800 (where the icon spans x 18 to 82 and
    // the hint starts at x 5, its baseline 13 pixels over the icon).
    auto* portal = road.Game().FindSystem<ztengine::TownPortalSystem>();
    ASSERT_NE(portal, nullptr);
    ztengine::TextManager& texts = app.GetGraphics2D()->GetTextManager();
    ASSERT_NE(texts.GetTextEntry(portal->m_hintText), nullptr);
    ASSERT_TRUE(texts.GetTextEntry(portal->m_hintText)->visible) << "no teleport hint in the dungeon";
    texts.SetTextColor(portal->m_hintText, {1.0f, 0.0f, 1.0f}, 1.0f);
    const RoadPicture marked = road.Shot("dungeon-teleport-hint-marked", 1);
    int hintLeft = size.width, hintRight = -1, hintBottom = -1;
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            const uint32_t p = marked.At(x, y);
            const int pr = static_cast<int>((p >> 16) & 0xff), pg = static_cast<int>((p >> 8) & 0xff),
                      pb = static_cast<int>(p & 0xff);
            if (pr > 200 && pb > 200 && pg < 60) {
                hintLeft = std::min(hintLeft, x);
                hintRight = std::max(hintRight, x);
                hintBottom = std::max(hintBottom, y);
            }
        }
    ASSERT_GE(hintRight, 0) << "the teleport hint is nowhere on the screen";
    const ztengine::LayerMapping& layer = app.GetGraphics2D()->GetMapping();
    const ztengine::Sprite& icon = app.GetGraphics2D()->GetSprites()[portal->m_enabledIcon.GetIndex()];
    ASSERT_TRUE(icon.visible);
    const ztmath::Vector2 iconTopLeft =
        layer.ToSurface({icon.position.x - icon.scale.x / 2.0f, icon.position.y + icon.scale.y / 2.0f});
    std::printf("teleport icon from (%.0f, %.0f), hint x %d to %d, its lowest row %d\n", iconTopLeft.x,
                iconTopLeft.y, hintLeft, hintRight, hintBottom);
    EXPECT_NEAR(hintLeft, iconTopLeft.x, 20.0) << "\"'T' to teleport\" does not start by its icon";
    EXPECT_LT(hintBottom, iconTopLeft.y) << "\"'T' to teleport\" is not over its icon";
    EXPECT_GT(hintBottom, iconTopLeft.y - 20.0) << "\"'T' to teleport\" is far above its icon";
    texts.SetTextColor(portal->m_hintText, {1.0f, 1.0f, 1.0f}, 0.4f);
    EXPECT_EQ(road.Quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LargeWindow,
                         ::testing::Values(WindowSize{1920, 1080}, WindowSize{2560, 1440}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) { return SizeName(info.param); });

}  // namespace
