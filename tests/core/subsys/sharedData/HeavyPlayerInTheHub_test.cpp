// A player mass far beyond what the physics world carries (3e38) in "playerSettings.ini", in the
// real game on a window of its own at 20 frames a second: the value is said and held to the
// bound of 1e6, and the file still holds it after the shutdown. At the bound the hub is drawn
// once Play is clicked and the intro skipped, and eight frames of W walk the player more than
// 20 units over the hub's ground (its position and the camera's stay numbers, its height stays
// within 5) and change the picture.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <GLFW/glfw3.h>

#include "core/Win32App.h"
#include "core/graphics/framework/Graphics3D.h"
#include "core/physics-engine/PhysicsBody.h"
#include "core/subsys/sharedData/PlayerStatus.h"
#include "support/AppFixture.h"
#include "support/OnScreenGame.h"
#include "support/TestSupport.h"
#include "support/WindowScreenshot.h"

namespace {

struct Picture {
    std::vector<uint32_t> pixels;

    // The share of the picture taken by its most common colour: near 1 for a flat screen.
    double CommonestShare() const
    {
        std::map<uint32_t, size_t> counts;
        size_t most = 0;
        for (uint32_t p : pixels)
            most = std::max(most, ++counts[p]);
        return pixels.empty() ? 1.0 : static_cast<double>(most) / static_cast<double>(pixels.size());
    }
    // Pixels that differ clearly from another picture of the same size.
    size_t Changed(const Picture& other) const
    {
        size_t n = 0;
        for (size_t i = 0; i < pixels.size() && i < other.pixels.size(); ++i) {
            int d = 0;
            for (int shift : {0, 8, 16})
                d += std::abs(static_cast<int>((pixels[i] >> shift) & 0xff) -
                              static_cast<int>((other.pixels[i] >> shift) & 0xff));
            n += d > 30 ? 1 : 0;
        }
        return n;
    }
};

bool Finite(const ztmath::Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

TEST(HeavyPlayerInTheHub, AtTheMassBoundTheHubIsDrawnAndWalked)
{
    constexpr int kWidth = 1280;
    constexpr int kHeight = 800;
    const std::string display = zttest::PrivateDisplay(kWidth, kHeight);
    ASSERT_FALSE(display.empty()) << "no Xvfb";
    zttest::ScopedDisplay onDisplay(display);
    zttest::AppFixtureOptions options = zttest::WindowedGameOptions("heavyplayer");
    options.dt = 1.0 / 20.0;
    std::ofstream(options.workDir / "playerSettings.ini", std::ios::binary)
        << R"({"data":[{"__name":"m_playerMass","__type":0,"__size":1,"__data":3e38}]})";

    std::unique_ptr<zttest::AppFixture> game;
    const std::string started = zttest::CaptureStdout([&] { game = std::make_unique<zttest::AppFixture>(options); });
    ASSERT_TRUE(game->Started()) << game->InitError();
    EXPECT_NE(started.find("playerSettings.ini: \"m_playerMass\" of 3e38 is outside 1.19209e-07 to 1000000, "
                           "using 1000000; the file keeps what you wrote\n"),
              std::string::npos)
        << started;
    ztengine::Win32App& app = game->App();
    EXPECT_EQ(app.GetSharedData<ztengine::PlayerStatus>("PlayerStatus")->m_playerMass, 1e6f);

    bool loaded = false;
    zttest::CaptureStdout([&] { loaded = game->RunLoading(3000); });
    ASSERT_TRUE(loaded);
    auto state = [&] { return app.GetStateName(app.GetCurrentState()); };
    auto run = [&](int frames) { zttest::CaptureStdout([&] { game->RunFrames(frames); }); };
    // Play in the main menu, as the player clicks it, then the intro cut short with Space.
    game->MoveCursor(kWidth / 2.0 - 500.0, kHeight / 2.0 + 25.0);
    run(1);
    game->PressMouseButton(GLFW_MOUSE_BUTTON_LEFT);
    run(2);
    game->ReleaseMouseButton(GLFW_MOUSE_BUTTON_LEFT);
    run(1);
    ASSERT_EQ(state(), "CINEMATIC_INTRO_STATE");
    run(2);
    game->PressKey(GLFW_KEY_SPACE);
    run(1);
    game->ReleaseKey(GLFW_KEY_SPACE);
    zttest::CaptureStdout([&] { game->RunUntil([&] { return state() == "GAMEPLAY_STATE"; }, 10); });
    ASSERT_EQ(state(), "GAMEPLAY_STATE");
    run(10);

    auto& body = *app.GetSharedData<ztengine::PhysicsBody>("PlayerController");
    auto shot = [&](const std::string& name) {
        Picture picture;
        picture.pixels = zttest::ReadWindow(app.GetWindow(), kWidth, kHeight);
        EXPECT_EQ(picture.pixels.size(), static_cast<size_t>(kWidth) * kHeight) << name;
        const auto path = zttest::SaveScreenshot(picture.pixels, kWidth, kHeight, "heavyplayer-" + name + ".png");
        std::printf("screenshot: %s\n", path.string().c_str());
        return picture;
    };
    const ztmath::Vector3 start = body.GetPosition();
    ASSERT_TRUE(Finite(start));
    const Picture standing = shot("standing");
    EXPECT_LT(standing.CommonestShare(), 0.5) << "the hub is not drawn";

    // A few steps forward: the body goes, the camera with it, and the picture changes.
    game->PressKey('W');
    for (int frame = 0; frame < 8; ++frame) {
        run(1);
        ASSERT_TRUE(Finite(body.GetPosition())) << "frame " << frame;
        ASSERT_TRUE(Finite(app.GetGraphics3D()->GetCameraPosition())) << "frame " << frame;
    }
    game->ReleaseKey('W');
    run(2);
    EXPECT_EQ(state(), "GAMEPLAY_STATE");
    const ztmath::Vector3 end = body.GetPosition();
    std::printf("walked from (%g, %g, %g) to (%g, %g, %g)\n", start.x, start.y, start.z, end.x, end.y, end.z);
    EXPECT_GT(std::hypot(end.x - start.x, end.z - start.z), 20.0f);
    EXPECT_LT(std::fabs(end.y - start.y), 5.0f) << "the player left the hub's ground";
    const Picture walked = shot("walked");
    EXPECT_LT(walked.CommonestShare(), 0.5) << "the hub is not drawn";
    EXPECT_GT(walked.Changed(standing), standing.pixels.size() / 20) << "walking changed no picture";

    zttest::CaptureStdout([&] { game->Shutdown(); });
    // The player's value stays in the file.
    EXPECT_NE(zttest::ReadBytes(game->WorkDir() / "playerSettings.ini").find("\"__data\":3e38"), std::string::npos);
}

}  // namespace
