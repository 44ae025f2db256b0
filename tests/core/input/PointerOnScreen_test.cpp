// The mouse handed between play and the pause menu on a real window of a virtual display, moved
// on the display itself as a player moves it: Resume clicked, the view turned while the pointer
// is captured, Escape, and then, without a move, the pointer drawn and hit-tested where the
// display put it back, so a click there acts. The picture of the pause menu right after Escape
// is saved as test-artefacts/pointer-after-escape-<width>x<height>[-turning].png.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "core/MessagingSystem.h"
#include "core/Win32App.h"
#include "core/graphics/Graphics2D.h"
#include "core/subsys/FirstPersonCameraSystem/FirstPersonCameraSystem.h"
#include "core/subsys/Menus/MenuCommon.h"
#include "core/subsys/Menus/PauseMenus.h"
#include "core/subsys/sharedData/CameraRecords.h"
#include "support/AppFixture.h"
#include "support/NullRenderer3D.h"
#include "support/TestSupport.h"
#include "support/WindowScreenshot.h"

// Last: Xlib defines short macros (None, Bool, Status) that would clash with the game's names.
#include <X11/Xlib.h>

// GLFW's X11 accessors (declared here: the native header also wants the XRandR headers).
extern "C" Display* glfwGetX11Display(void);
extern "C" Window glfwGetX11Window(GLFWwindow* window);

namespace {

namespace fs = std::filesystem;

using ztengine::Win32App;

constexpr int64_t kSixtieth = 16'666'667;  // the frame clock counts nanoseconds
const ztmath::Vector2 kResume{0.0f, 200.0f};
const ztmath::Vector2 kSettings{0.0f, 0.0f};

// What the level system does with the pause key in play, and nothing else.
class PauseKey : public ztengine::Subsystem {
public:
    static constexpr bool kInitialisedAtStart = true;
    explicit PauseKey(ztengine::App* app) : Subsystem(app) {}
    void Update(float) override
    {
        if (m_input->IsKeyReleased(GLFW_KEY_ESCAPE))
            m_app->ChangeState("PAUSE_MENU_STATE");
    }
    void Init() override {}
    void Pause() override {}
    void Resume() override {}
    void Resize(int, int) override {}
    void Exit() override {}
    void NextState(int) override {}
    void SetToCurrentState() override {}
    void Reset() override {}
};

// No world is drawn: the menu over a cleared frame.
class ClearingRenderer : public zttest::NullRenderer3D {
protected:
    void Render(float dt) override
    {
        NullRenderer3D::Render(dt);
        glClearColor(0.1f, 0.1f, 0.15f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
};

struct Case {
    int width;
    int height;
    // The last turn of the view and the Escape come in with the same frame's events.
    bool turnWithEscape;
    // How long each frame lasts: the pointer is a matter of events, not of time.
    int64_t frameTicks = kSixtieth;
};

std::string Name(const Case& c)
{
    std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + (c.turnWithEscape ? "-turning" : "");
    if (c.frameTicks != kSixtieth)
        name += "-" + std::to_string(std::llround(1e9 / static_cast<double>(c.frameTicks))) + "fps";
    return name;
}

void PrintTo(const Case& c, std::ostream* out)
{
    *out << Name(c);
}

class PointerOnScreen : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        // A display of its own: the pointer is one for the whole display, and other tests move it.
        const std::string display = zttest::PrivateDisplay(1280, 1024);
        if (display.empty())
            FAIL() << "Xvfb could not be started";
        m_display = std::make_unique<zttest::ScopedDisplay>(display);
        m_previousDir = fs::current_path();
        const fs::path workDir = zttest::MakeRuntimeWorkspace("pointer-" + Name(GetParam()));
        std::ofstream(workDir / "config.ini", std::ios::binary | std::ios::trunc)
            << R"({"w":)" << GetParam().width << R"(,"h":)" << GetParam().height
            << R"(,"fullscreen":false,"vsync":false})";
        fs::current_path(workDir);

        ztengine::SoundSystemOptions sound;
        sound.output = FMOD_OUTPUTTYPE_NOSOUND;
        Win32App::SetSoundSystemOptions(sound);
        app = Win32App::GetInstance();
        zttest::CaptureStdout([&] { app->m_messagingSystem.LoadEventNames("EventNames.txt"); });
        app->OverrideGraphics3D(&m_renderer);
        app->AddSharedData<ztengine::CameraPosition>("CameraPosition");
        app->AddSharedData<ztengine::CameraVelocity>("CameraVelocity");
        app->AddSharedData<ztengine::FPSCameraUpdates>("FPSCameraUpdates");
        app->AddState("BRIMSEL_SPLASH_STATE");  // where a run starts; empty here
        app->AddState("GAMEPLAY_STATE");
        app->AddState("PAUSE_MENU_STATE");
        // The pause menu's other buttons lead here, so that a click that lands on one of them
        // shows as a wrong state.
        for (const char* state :
             {"SETTINGS_STATE", "HOWTOPLAY_STATE", "QUITGAMECONFIRMATION_STATE", "CINEMATIC_INTRO_STATE"})
            app->AddState(state);
        auto [camera, cameraHandle] = app->AddSystem<ztengine::FirstPersonCameraSystem>();
        auto [pauseKey, pauseKeyHandle] = app->AddSystem<PauseKey>();
        auto [pause, pauseHandle] = app->AddSystem<ztengine::PauseMenuSystem>();
        app->RegSystemToState("GAMEPLAY_STATE", cameraHandle);
        app->RegSystemToState("GAMEPLAY_STATE", pauseKeyHandle);
        app->RegSystemToState("PAUSE_MENU_STATE", pauseHandle);
        m_camera = camera;
        app->SetStartState(0);
        app->SetTickSource([this] { return m_ticks; });

        bool started = false;
        zttest::CaptureStdout([&] { started = app->Init(); });
        ASSERT_TRUE(started) << app->GetInitError();
        zttest::KeepGLDriverLoaded();
        app->StartFrameTimers();
        // The pointer is the last sprite Init makes.
        m_pointer = app->GetGraphics2D()->GetSprites().size() - 1;
    }

    void TearDown() override
    {
        if (app != nullptr) {
            zttest::CaptureStdout([&] { app->Shutdown(); });
            Win32App::DeleteInstance();
        }
        if (!m_previousDir.empty())
            fs::current_path(m_previousDir);
        m_display.reset();
    }

    // Frames whose events are what the display sent the window, read by the game's own poll.
    void Frames(int n)
    {
        zttest::CaptureStdout([&] {
            for (int i = 0; i < n; ++i) {
                m_ticks += GetParam().frameTicks;
                app->RunFrame();
            }
        });
    }

    std::string State() { return app->GetStateName(app->GetCurrentState()); }

    // The window pixel a point of the 2D layer is drawn at.
    ztmath::Vector2 PixelOf(const ztmath::Vector2& point)
    {
        return app->GetGraphics2D()->GetMapping().ToSurface(point);
    }

    // The mouse moved on the display: onto a window pixel, or by (dx, dy) from where it is.
    void MoveMouseTo(const ztmath::Vector2& pixel)
    {
        Display* display = glfwGetX11Display();
        XWarpPointer(display, 0, glfwGetX11Window(app->GetWindow()), 0, 0, 0, 0, static_cast<int>(pixel.x),
                     static_cast<int>(pixel.y));
        XSync(display, False);
    }
    void MoveMouseBy(int dx, int dy)
    {
        Display* display = glfwGetX11Display();
        XWarpPointer(display, 0, 0, 0, 0, 0, 0, dx, dy);
        XSync(display, False);
    }
    // Where the display has the pointer, in window pixels.
    ztmath::Vector2 DisplayPointer()
    {
        Display* display = glfwGetX11Display();
        Window root = 0;
        Window child = 0;
        int rootX = 0;
        int rootY = 0;
        int x = 0;
        int y = 0;
        unsigned int mask = 0;
        XQueryPointer(display, glfwGetX11Window(app->GetWindow()), &root, &child, &rootX, &rootY, &x, &y, &mask);
        return {static_cast<float>(x), static_cast<float>(y)};
    }

    // Keys and buttons as the window's callbacks hear them in the next frame's poll.
    void Key(int key, int action) { Win32App::OnKey(app->GetWindow(), key, 0, action, 0); }
    void Click()
    {
        Win32App::OnMouseButton(app->GetWindow(), GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
        Frames(1);
        Win32App::OnMouseButton(app->GetWindow(), GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
        Frames(1);
    }

    const ztengine::Sprite& Pointer() { return app->GetGraphics2D()->GetSprites().at(m_pointer); }

    Win32App* app = nullptr;
    ztengine::FirstPersonCameraSystem* m_camera = nullptr;

private:
    std::unique_ptr<zttest::ScopedDisplay> m_display;
    fs::path m_previousDir;
    ClearingRenderer m_renderer;
    int64_t m_ticks = 5'000'000'000;
    size_t m_pointer = 0;
};

TEST_P(PointerOnScreen, AfterEscapeTheMenuHasThePointerWhereTheDisplayPutItBack)
{
    const Case c = GetParam();
    app->ChangeState("PAUSE_MENU_STATE");
    Frames(2);

    // Resume clicked with the mouse: play takes the pointer.
    const ztmath::Vector2 resume = PixelOf(kResume);
    MoveMouseTo(resume);
    Frames(1);
    Click();
    ASSERT_EQ(State(), "GAMEPLAY_STATE");
    Frames(2);
    ASSERT_FALSE(app->GetInput()->IsCursorEnabled()) << "play did not capture the pointer";

    // The view turned with the mouse.
    const float yaw = m_camera->GetYaw();
    for (int step = 0; step < 5; ++step) {
        MoveMouseBy(37, 11);
        Frames(1);
    }
    ASSERT_NE(m_camera->GetYaw(), yaw) << "the mouse did not turn the view";

    // Escape: the pause menu, and the pointer back on the spot the display gave it, at once.
    Key(GLFW_KEY_ESCAPE, GLFW_PRESS);
    Frames(1);
    if (c.turnWithEscape)
        MoveMouseBy(-23, 5);
    Key(GLFW_KEY_ESCAPE, GLFW_RELEASE);
    Frames(1);
    ASSERT_EQ(State(), "PAUSE_MENU_STATE");
    const ztmath::Vector2 restored = DisplayPointer();
    EXPECT_NEAR(restored.x, resume.x, 1.0f) << "the display put the pointer back elsewhere";
    EXPECT_NEAR(restored.y, resume.y, 1.0f);
    const float* cursor = app->GetInput()->GetCursorPosition();
    EXPECT_EQ(cursor[0], restored.x);
    EXPECT_EQ(cursor[1], restored.y);
    // The sprite's top-left corner on that spot, shown.
    const ztmath::Vector2 tip = app->GetGraphics2D()->GetMapping().ToLayer(restored.x, restored.y);
    EXPECT_TRUE(Pointer().visible);
    EXPECT_FLOAT_EQ(Pointer().position.x - Pointer().scale.x / 2.0f, tip.x);
    EXPECT_FLOAT_EQ(Pointer().position.y + Pointer().scale.y / 2.0f, tip.y);
    const std::vector<uint32_t> picture = zttest::ReadWindow(app->GetWindow(), c.width, c.height);
    EXPECT_FALSE(zttest::SaveScreenshot(picture, c.width, c.height, "pointer-after-escape-" + Name(c) + ".png")
                     .empty());

    // The frames after, still without a move, keep it there.
    Frames(2);
    EXPECT_EQ(cursor[0], restored.x);
    EXPECT_EQ(cursor[1], restored.y);

    // A click there, with no move, is Resume's.
    Click();
    EXPECT_EQ(State(), "GAMEPLAY_STATE") << "the click on Resume did nothing";
}

// A menu that puts the pointer on a button, as the pad's d-pad does, puts the pointer the game
// draws and hit-tests there too: the display reports no move for it.
TEST_P(PointerOnScreen, APointerTheMenuPutsOnAButtonIsDrawnAndClickedThere)
{
    app->ChangeState("PAUSE_MENU_STATE");
    Frames(2);
    MoveMouseTo(PixelOf(kSettings));
    Frames(1);

    ztengine::SnapCursorTo(*app, *app->GetInput(), kResume);
    Frames(2);
    const ztmath::Vector2 resume = PixelOf(kResume);
    const ztmath::Vector2 display = DisplayPointer();
    EXPECT_NEAR(display.x, resume.x, 1.0f);
    EXPECT_NEAR(display.y, resume.y, 1.0f);
    const float* cursor = app->GetInput()->GetCursorPosition();
    EXPECT_EQ(cursor[0], display.x);
    EXPECT_EQ(cursor[1], display.y);
    const ztmath::Vector2 tip = app->GetGraphics2D()->GetMapping().ToLayer(display.x, display.y);
    EXPECT_FLOAT_EQ(Pointer().position.x - Pointer().scale.x / 2.0f, tip.x);
    EXPECT_FLOAT_EQ(Pointer().position.y + Pointer().scale.y / 2.0f, tip.y);

    Click();
    EXPECT_EQ(State(), "GAMEPLAY_STATE") << "the click landed where the pointer was before";
}

INSTANTIATE_TEST_SUITE_P(Sizes, PointerOnScreen,
                         ::testing::Values(Case{800, 600, false}, Case{1024, 640, false}, Case{800, 600, true},
                                           Case{800, 600, true, 6'944'444}, Case{800, 600, true, 100'000'000}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = Name(info.param);
                             for (char& ch : name)
                                 if (ch == '-' || ch == 'x')
                                     ch = '_';
                             return name;
                         });

}  // namespace
