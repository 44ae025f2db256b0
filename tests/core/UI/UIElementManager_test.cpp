// Menu elements: the hit test in windowed and fullscreen layouts and in windows smaller than the
// layout, and the per-frame pass of update, hover, not-hovered, hold and release callbacks.
#include "core/UI/UIElementManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/input/Input.h"
#include "support/FakeInput.h"

namespace ztengine {
namespace {

class UIElementManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_sprites.reserve(16);  // handles index into the vector; it must not move
        UIElementManager& ui = UIElementManager::GetInstance();
        ui.Reset();
        ui.m_refInput = &m_input;
        m_layer.LayOut(1280, 800);
        ui.m_layerMapping = &m_layer.GetMapping();
        PointAt(0.0f, 0.0f);
    }
    void TearDown() override { UIElementManager::GetInstance().Reset(); }

    // The 2D layer of a window of the size, shown on that window or stretched over a 1920 x 1080
    // screen.
    void Window(int width, int height, bool fullscreen)
    {
        m_layer.LayOut(width, height);
        if (fullscreen)
            m_layer.ShowOn(1920, 1080);
    }
    // The cursor at a point of the window from its centre, y up.
    void PointAt(float x, float y)
    {
        const ztmath::Vector2 window = m_layer.GetMapping().GetSurfaceSize();
        m_input.MoveMouse(window.x / 2.0f + x, window.y / 2.0f - y);
    }

    SpriteHandle MakeSprite(float x, float y, float w, float h)
    {
        Sprite sprite;
        sprite.position = {x, y};
        sprite.scale = {w, h};
        m_sprites.push_back(sprite);
        return SpriteHandle(&m_sprites, static_cast<uint32_t>(m_sprites.size() - 1));
    }

    // An active element that logs every callback as "<name>:<callback>".
    int AddLogged(const std::string& name, SpriteHandle sprite, bool clickable)
    {
        UIElementManager& ui = UIElementManager::GetInstance();
        UIElement element(sprite);
        element.m_active = true;
        element.m_clickable = clickable;
        const int index = ui.AddElement(element);
        auto log = [this, name](const char* what) {
            return [this, name, what](UIElement*) { m_log.push_back(name + ":" + what); };
        };
        ui.SetOnUpdate(index, log("update"));
        ui.SetOnHover(index, log("hover"));
        ui.SetOnNotHovered(index, log("away"));
        ui.SetOnHold(index, log("hold"));
        ui.SetOnRelease(index, log("release"));
        return index;
    }

    zttest::FakeInput m_input;
    Graphics2D m_layer;
    std::vector<Sprite> m_sprites;
    std::vector<std::string> m_log;
};

using Log = std::vector<std::string>;

TEST_F(UIElementManagerTest, HitTestCountsEdgesAndScalesInFullscreen)
{
    struct Case {
        const char* what;
        bool fullscreen;
        float x;  // windowed: from the centre, y up; fullscreen: screen pixels from the top left
        float y;
        bool over;
    };
    // Sprite at (100, 0), 50 x 50. Fullscreen 1920 x 1080 over a 1280 x 800 layer stretches it
    // by 1.5 x 1.35: x from 112.5 to 187.5 and y from -33.75 to 33.75 screen pixels about the
    // centre (1.35 is not exact in float, so the stretched ends are probed a hundredth inside).
    const Case cases[] = {
        {"windowed centre", false, 100.0f, 0.0f, true},
        {"windowed left edge", false, 75.0f, 0.0f, true},
        {"windowed right edge", false, 125.0f, 0.0f, true},
        {"windowed top edge", false, 100.0f, 25.0f, true},
        {"windowed bottom edge", false, 100.0f, -25.0f, true},
        {"windowed just left", false, 74.9f, 0.0f, false},
        {"windowed just above", false, 100.0f, 25.1f, false},
        {"windowed corner", false, 125.0f, -25.0f, true},
        {"fullscreen left end", true, 960.0f + 112.51f, 540.0f, true},
        {"fullscreen right end", true, 960.0f + 187.49f, 540.0f, true},
        {"fullscreen just left", true, 960.0f + 112.0f, 540.0f, false},
        {"fullscreen just right", true, 960.0f + 188.0f, 540.0f, false},
        {"fullscreen top (y down)", true, 960.0f + 150.0f, 540.0f - 33.74f, true},
        {"fullscreen above", true, 960.0f + 150.0f, 540.0f - 34.5f, false},
        {"fullscreen unscaled spot", true, 960.0f + 100.0f, 540.0f, false},
    };
    UIElementManager& ui = UIElementManager::GetInstance();
    UIElement element(MakeSprite(100.0f, 0.0f, 50.0f, 50.0f));
    for (const Case& c : cases) {
        Window(1280, 800, c.fullscreen);
        if (c.fullscreen)
            m_input.MoveMouse(c.x, c.y);
        else
            PointAt(c.x, c.y);
        EXPECT_EQ(ui.IsMouseOver(element), c.over) << c.what;
    }
}

// The menus are laid out for 1280 x 800; a smaller window shows them shrunk by
// min(width / 1280, height / 800), and the pointer must find them where they are drawn. A larger
// window changes nothing.
TEST_F(UIElementManagerTest, HitTestFollowsTheLayerShrunkIntoASmallWindow)
{
    struct Case {
        const char* what;
        int width, height;
        bool fullscreen;
        float x;  // as in the test above
        float y;
        bool over;
    };
    // Sprite at (100, 0), 50 x 50. At 800 x 600 the factor is 0.625 (the height would allow
    // 0.75): x from 46.875 to 78.125, y from -15.625 to 15.625 window pixels about the centre.
    // At 1024 x 640 it is 0.8: x from 60 to 100. Fullscreen 1920 x 1080 over an 800 x 600
    // window: 0.625 x (2.4, 1.8) = (1.5, 1.125), x from 112.5 to 187.5 screen pixels (2.4 is not
    // exact in float, so those ends are probed a hundredth inside).
    const Case cases[] = {
        {"800 x 600 left edge", 800, 600, false, 46.875f, 0.0f, true},
        {"800 x 600 right edge", 800, 600, false, 78.125f, 0.0f, true},
        {"800 x 600 just right", 800, 600, false, 78.2f, 0.0f, false},
        {"800 x 600 just left", 800, 600, false, 46.8f, 0.0f, false},
        {"800 x 600 top edge", 800, 600, false, 62.5f, 15.625f, true},
        {"800 x 600 just above", 800, 600, false, 62.5f, 15.7f, false},
        {"800 x 600 where it was laid out", 800, 600, false, 100.0f, 0.0f, false},
        {"1024 x 640 left end", 1024, 640, false, 60.01f, 0.0f, true},
        {"1024 x 640 right end", 1024, 640, false, 99.99f, 0.0f, true},
        {"1024 x 640 just right", 1024, 640, false, 100.1f, 0.0f, false},
        {"1280 x 600 (the height decides)", 1280, 600, false, 100.0f * 0.75f + 18.7f, 0.0f, true},
        {"1280 x 600 just right", 1280, 600, false, 100.0f * 0.75f + 18.8f, 0.0f, false},
        {"1920 x 1200 unchanged", 1920, 1200, false, 125.0f, 0.0f, true},
        {"1920 x 1200 just right", 1920, 1200, false, 125.1f, 0.0f, false},
        {"fullscreen over 800 x 600, left end", 800, 600, true, 960.0f + 112.51f, 540.0f, true},
        {"fullscreen over 800 x 600, right end", 800, 600, true, 960.0f + 187.49f, 540.0f, true},
        {"fullscreen over 800 x 600, just right", 800, 600, true, 960.0f + 188.0f, 540.0f, false},
        {"fullscreen over 800 x 600, top", 800, 600, true, 960.0f + 150.0f, 540.0f - 28.1f, true},
        {"fullscreen over 800 x 600, above", 800, 600, true, 960.0f + 150.0f, 540.0f - 28.2f, false},
    };
    UIElementManager& ui = UIElementManager::GetInstance();
    UIElement element(MakeSprite(100.0f, 0.0f, 50.0f, 50.0f));
    for (const Case& c : cases) {
        Window(c.width, c.height, c.fullscreen);
        if (c.fullscreen)
            m_input.MoveMouse(c.x, c.y);
        else
            PointAt(c.x, c.y);
        EXPECT_EQ(ui.IsMouseOver(element), c.over) << c.what;
    }
}

TEST_F(UIElementManagerTest, NewElementTakesTheSpriteScaleAndStartsSwitchedOff)
{
    SpriteHandle sprite = MakeSprite(10.0f, 20.0f, 64.0f, 32.0f);
    UIElement element(sprite);
    EXPECT_FLOAT_EQ(element.m_baseSize.x, 64.0f);
    EXPECT_FLOAT_EQ(element.m_baseSize.y, 32.0f);
    EXPECT_FALSE(element.m_active);
    EXPECT_FALSE(element.m_clickable);
    // Every callback can be called before a screen binds its own.
    element.m_onHover(&element);
    element.m_onHold(&element);
    element.m_onNotHovered(&element);
    element.m_onRelease(&element);
    element.m_onUpdate(&element);

    UIElementManager& ui = UIElementManager::GetInstance();
    EXPECT_EQ(ui.AddElement(element), 0);
    EXPECT_EQ(ui.AddElement(element), 1);
    ui.SetVisible(1, false);
    EXPECT_FALSE(m_sprites[0].visible);
    EXPECT_FALSE(ui.m_elements[1].m_active) << "hiding changes neither flag";
}

TEST_F(UIElementManagerTest, HoverAndNotHoveredRunEveryFrameForActiveElementsOnly)
{
    UIElementManager& ui = UIElementManager::GetInstance();
    AddLogged("a", MakeSprite(0.0f, 0.0f, 100.0f, 100.0f), false);
    const int inactive = AddLogged("off", MakeSprite(0.0f, 0.0f, 100.0f, 100.0f), true);
    ui.m_elements[inactive].m_active = false;
    AddLogged("b", MakeSprite(300.0f, 0.0f, 100.0f, 100.0f), false);

    PointAt(0.0f, 0.0f);
    m_input.ReleaseMouseButton(0);  // not clickable: no hold or release for a or b
    ui.Update();
    ui.Update();
    EXPECT_EQ(m_log, (Log{"a:update", "a:hover", "b:update", "b:away", "a:update", "a:hover",
                          "b:update", "b:away"}));
}

TEST_F(UIElementManagerTest, HiddenButActiveElementIsStillClickable)
{
    UIElementManager& ui = UIElementManager::GetInstance();
    const int index = AddLogged("hidden", MakeSprite(0.0f, 0.0f, 40.0f, 40.0f), true);
    ui.SetVisible(index, false);
    m_input.HoldMouseButton(0);
    ui.Update();
    m_input.ReleaseMouseButton(0);
    ui.Update();
    EXPECT_EQ(m_log, (Log{"hidden:update", "hidden:hover", "hidden:hold", "hidden:update",
                          "hidden:hover", "hidden:release"}));
}

TEST_F(UIElementManagerTest, ReleaseOverClickableElementEndsThePass)
{
    UIElementManager& ui = UIElementManager::GetInstance();
    AddLogged("first", MakeSprite(0.0f, 0.0f, 100.0f, 100.0f), true);
    AddLogged("second", MakeSprite(10.0f, 0.0f, 100.0f, 100.0f), true);
    AddLogged("far", MakeSprite(400.0f, 0.0f, 10.0f, 10.0f), false);

    m_input.HoldMouseButton(0);
    ui.Update();
    EXPECT_EQ(m_log, (Log{"first:update", "first:hover", "first:hold", "second:update",
                          "second:hover", "second:hold", "far:update", "far:away"}));

    m_log.clear();
    m_input.ReleaseMouseButton(0);
    ui.Update();
    EXPECT_EQ(m_log, (Log{"first:update", "first:hover", "first:release"}));
}

TEST_F(UIElementManagerTest, GamepadButtonZeroHoldsAndReleasesWhereTheMousePoints)
{
    UIElementManager& ui = UIElementManager::GetInstance();
    AddLogged("button", MakeSprite(0.0f, 0.0f, 50.0f, 50.0f), true);
    m_input.HoldPadButton(0);
    ui.Update();
    m_input.ReleasePadButton(0);
    ui.Update();
    EXPECT_EQ(m_log, (Log{"button:update", "button:hover", "button:hold", "button:update",
                          "button:hover", "button:release"}));

    m_log.clear();
    PointAt(200.0f, 0.0f);  // the pad does not move the pointer off the mouse
    ui.Update();
    EXPECT_EQ(m_log, (Log{"button:update", "button:away"}));
}

TEST_F(UIElementManagerTest, CallbackMayAddElementsDuringThePass)
{
    UIElementManager& ui = UIElementManager::GetInstance();
    SpriteHandle sprite = MakeSprite(0.0f, 0.0f, 50.0f, 50.0f);
    const int spawner = AddLogged("spawner", sprite, false);
    int added = 0;
    ui.SetOnUpdate(spawner, [&](UIElement* self) {
        // Enough elements to make a vector move; the element this callback got must stay valid.
        for (int i = 0; i < 64; ++i) {
            UIElement element(sprite);
            element.m_active = i == 0;
            ui.AddElement(element);
        }
        ++added;
        self->m_baseSize = {1.0f, 2.0f};
    });
    ui.SetOnHover(spawner, [&](UIElement* self) {
        m_log.push_back(self->m_baseSize.y == 2.0f ? "same" : "moved");
    });
    ui.Update();
    EXPECT_EQ(added, 1);
    EXPECT_EQ(ui.m_elements.size(), 65u);
    EXPECT_EQ(m_log, (Log{"same"}));
}

TEST_F(UIElementManagerTest, UnknownIndexChangesNothing)
{
    UIElementManager& ui = UIElementManager::GetInstance();
    AddLogged("only", MakeSprite(0.0f, 0.0f, 10.0f, 10.0f), false);
    ui.SetOnHover(5, [this](UIElement*) { m_log.push_back("wrong"); });
    ui.SetOnUpdate(-1, [this](UIElement*) { m_log.push_back("wrong"); });
    ui.SetVisible(7, false);
    ui.Update();
    EXPECT_EQ(m_log, (Log{"only:update", "only:hover"}));
}

TEST_F(UIElementManagerTest, HitTestWithoutInputIsAFatalAssertion)
{
    UIElementManager& ui = UIElementManager::GetInstance();
    UIElement element(MakeSprite(0.0f, 0.0f, 10.0f, 10.0f));
    ui.m_refInput = nullptr;
    EXPECT_DEATH(ui.IsMouseOver(element), "m_refInput");
}

}  // namespace
}  // namespace ztengine
