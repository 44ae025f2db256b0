// The black backgrounds of the start-up screens and the white of the fades, drawn over a real 2D
// layer into an off-screen window of each size: every pixel along the window's edges is the
// background's colour, whatever the window's size and shape. A fixed 2048 square once left bands
// of what lay behind beside the logos, the loading screen and the white of a portal fade in a
// window wider or taller than 2048 pixels (or, shrunk, than 2048 layer units).
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/UI/UIElementManager.h"
#include "core/subsys/FadeSystems/FadeSystems.h"
#include "core/subsys/StartupScreens/ControllerSplash.h"
#include "core/subsys/StartupScreens/InitGameLoadingSystem.h"
#include "core/subsys/StartupScreens/LogoSplashes.h"
#include "support/GLTestContext.h"
#include "support/NullRenderer3D.h"
#include "support/ScreenTestApp.h"

namespace {

using ztengine::UIElementManager;

class ScreensApp : public zttest::ScreenTestApp {
public:
    ScreensApp(int width, int height) : ScreenTestApp(width, height), renderer(width, height)
    {
        m_graphics3DService = &renderer;
    }
    zttest::NullRenderer3D renderer;
};

// An off-screen surface of the size, cleared to the 3D pass's lilac, that the layer is drawn on.
class Surface {
public:
    Surface(int width, int height) : m_surface(width, height) {}

    bool Complete() const { return m_surface.Complete(); }

    void Draw(ztengine::Graphics2D& layer)
    {
        glClearColor(0.4f, 0.4f, 0.6f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        layer.Render();
    }

    // Every pixel of the four edges that is not `rgb` (each channel within 2), described; empty
    // when there is none.
    std::string EdgesNotOf(const zttest::Rgba& rgb) const
    {
        struct Strip {
            const char* name;
            int x, y, width, height;
        };
        const int width = m_surface.Width();
        const int height = m_surface.Height();
        const Strip strips[] = {{"bottom", 0, 0, width, 1},
                                {"top", 0, height - 1, width, 1},
                                {"left", 0, 0, 1, height},
                                {"right", width - 1, 0, 1, height}};
        std::ostringstream out;
        for (const Strip& strip : strips) {
            const std::vector<uint8_t> pixels = zttest::GLTestContext::ReadPixels(strip.x, strip.y, strip.width,
                                                                                   strip.height);
            int wrong = 0;
            int first = -1;
            for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
                bool near = true;
                for (int c = 0; c < 3; ++c)
                    near = near && std::abs(static_cast<int>(pixels[i + c]) - static_cast<int>(rgb[c])) <= 2;
                if (!near) {
                    if (first < 0)
                        first = static_cast<int>(i / 4);
                    ++wrong;
                }
            }
            if (wrong > 0) {
                const size_t at = static_cast<size_t>(first) * 4;
                out << wrong << " pixels of the " << strip.name << " edge, the first " << first
                    << " pixels along it (rgb " << int(pixels[at]) << ", " << int(pixels[at + 1]) << ", "
                    << int(pixels[at + 2]) << "); ";
            }
        }
        return out.str();
    }

private:
    zttest::OffscreenSurface m_surface;
};

class FullWindowBackgrounds : public zttest::GLTest {
protected:
    void TearDown() override
    {
        UIElementManager::GetInstance().Reset();
        GLTest::TearDown();
    }
};

// Each screen alone over the lilac that stands for the world: the logos, the loading screen and
// the controller screen on black, each white screen of a transition at its fullest. Sizes: a
// common large monitor, the same turned upright (taller than 2048), the largest screen the game
// is made for, a small window so wide and low that its layer, shrunk to fit the layout's height,
// is wider than 2048 units, and a window shown fullscreen on a screen three times its size.
TEST_F(FullWindowBackgrounds, EveryBackgroundAndFadeReachesEveryEdgeOfTheWindow)
{
    struct Size {
        const char* name;
        int width, height;
        int surfaceWidth, surfaceHeight;
    };
    const Size sizes[] = {
        {"2560 x 1440", 2560, 1440, 2560, 1440},
        {"1440 x 2560", 1440, 2560, 1440, 2560},
        {"7680 x 4320", 7680, 4320, 7680, 4320},
        {"1000 x 300", 1000, 300, 1000, 300},
        {"2560 x 1440 fullscreen on 7680 x 4320", 2560, 1440, 7680, 4320},
    };
    const zttest::Rgba black{0, 0, 0, 255};
    const zttest::Rgba white{255, 255, 255, 255};

    for (const Size& size : sizes) {
        SCOPED_TRACE(size.name);
        auto app = std::make_unique<ScreensApp>(size.width, size.height);
        ztengine::Graphics2D& layer = app->Graphics2D();
        layer.ShowOn(size.surfaceWidth, size.surfaceHeight);
        ztengine::BrimselSplash firstLogo(app.get());
        ztengine::TeamLogoScreen secondLogo(app.get());
        ztengine::InitGameLoadingSystem loading(app.get());
        ztengine::ControllerSplash controller(app.get());
        ztengine::FadeOutSystem fadeOut(app.get());
        ztengine::FadeInSystem fadeIn(app.get());
        zttest::CaptureStdout([&] {
            controller.Load();
            while (app->HasPendingJobs())
                app->RunNextJob();
            for (ztengine::Subsystem* system : std::initializer_list<ztengine::Subsystem*>{
                     &firstLogo, &secondLogo, &loading, &controller, &fadeOut, &fadeIn})
                system->Init();
        });

        Surface surface(size.surfaceWidth, size.surfaceHeight);
        ASSERT_TRUE(surface.Complete()) << "no off-screen surface of that size";
        struct Screen {
            const char* name;
            ztengine::Subsystem* system;
            zttest::Rgba colour;
        };
        const Screen screens[] = {
            {"the first logo", &firstLogo, black},     {"the second logo", &secondLogo, black},
            {"the loading screen", &loading, black},   {"the controller screen", &controller, black},
            {"the fade's white, going", &fadeOut, white}, {"the fade's white, coming", &fadeIn, white},
        };
        for (const Screen& screen : screens) {
            SCOPED_TRACE(screen.name);
            screen.system->SetToCurrentState();
            // The fade-out's white starts clear; at its fullest it is opaque.
            if (screen.system == &fadeOut)
                UIElementManager::GetInstance().m_elements.at(static_cast<size_t>(fadeOut.m_fadeElement))
                    .m_sprite.SetAlpha(1.0f);
            surface.Draw(layer);
            EXPECT_EQ(surface.EdgesNotOf(screen.colour), "");
            screen.system->NextState(0);
            // The loading screen hides its black at the end of its own countdown, and the
            // controller screen's fades away over the next state: put away here at once.
            loading.m_blackScreen.SetVisible(false);
            loading.m_hourglass.SetVisible(false);
            for (int32_t element : {controller.m_backgroundElement, controller.m_pictureElement})
                UIElementManager::GetInstance().SetVisible(element, false);
        }
        UIElementManager::GetInstance().Reset();
        EXPECT_EQ(zttest::GLTestContext::TakeErrors(), "");
    }
}

}  // namespace
