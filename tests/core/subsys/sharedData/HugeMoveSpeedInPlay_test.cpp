// A move speed and a mass of 3e38 in "playerSettings.ini", in the windowless game: the values are
// said and capped, the player at the heaviest mass jumps and lands and walks at the top speed,
// the world stays where it is, and one termination request ends the run through the normal
// shutdown, which keeps the player's values in the file.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <fstream>
#include <memory>
#include <string>

#include <GLFW/glfw3.h>

#include "core/Win32App.h"
#include "core/physics-engine/PhysicsBody.h"
#include "core/resources/MaterialManager.h"
#include "core/resources/MeshManager.h"
#include "core/resources/ModelManager.h"
#include "core/subsys/sharedData/PlayerStatus.h"
#include "platform/Signals.h"
#include "support/AppFixture.h"
#include "support/Autopilot.h"
#include "support/TestSupport.h"

namespace {

const std::string kHugeSpeed =
    R"({"__name":"m_playerMoveSpeed","__type":0,"__size":1,"__data":3e38})";
const std::string kHugeMass = R"({"__name":"m_playerMass","__type":0,"__size":1,"__data":3e38})";

TEST(HugeMoveSpeedInPlay, WalksAtTheCapAndOneTerminationRequestEndsTheRun)
{
    const double step = 1.0 / 60.0;
    zttest::AppFixtureOptions options;
    options.window = false;
    options.dt = step;
    options.workDir = zttest::MakeRuntimeWorkspace("hugespeed");
    std::ofstream(options.workDir / "playerSettings.ini", std::ios::binary)
        << "{\"data\":[" + kHugeSpeed + "," + kHugeMass + "]}";
    // The windowless start skips the window's Init, which loads the lists and the player's
    // settings: they are loaded here as it would.
    options.beforeInit = [&](ztengine::Win32App& app) {
        for (ztengine::Serializer* serializer : app.GetSerializers())
            if (dynamic_cast<ztengine::ModelManager*>(serializer) != nullptr ||
                dynamic_cast<ztengine::MaterialManager*>(serializer) != nullptr ||
                dynamic_cast<ztengine::MeshManager*>(serializer) != nullptr ||
                dynamic_cast<ztengine::PlayerStatus*>(serializer) != nullptr)
                serializer->Load();
    };
    std::unique_ptr<zttest::AppFixture> game;
    const std::string loaded = zttest::CaptureStdout([&] {
        game = std::make_unique<zttest::AppFixture>(options);
        game->RunLoading();
    });
    ASSERT_TRUE(game->Started()) << game->InitError();
    ztengine::Win32App& app = game->App();
    EXPECT_NE(loaded.find("playerSettings.ini: \"m_playerMoveSpeed\" of 3e38 is outside -5000 to "
                          "5000, using 5000; the file keeps what you wrote\n"),
              std::string::npos)
        << loaded;
    const auto& status = *app.GetSharedData<ztengine::PlayerStatus>("PlayerStatus");
    EXPECT_EQ(status.m_playerMoveSpeed, 5000.0f);
    EXPECT_NE(loaded.find("playerSettings.ini: \"m_playerMass\" of 3e38 is outside 1.19209e-07 to 1000000, using "
                          "1000000; the file keeps what you wrote\n"),
              std::string::npos)
        << loaded;
    EXPECT_EQ(status.m_playerMass, 1e6f);

    zttest::Autopilot pilot(*game);
    zttest::CaptureStdout([&] { pilot.Play([&] { return pilot.State() == "GAMEPLAY_STATE"; }, 120.0); });
    ASSERT_EQ(pilot.State(), "GAMEPLAY_STATE");

    auto& body = *app.GetSharedData<ztengine::PhysicsBody>("PlayerController");
    // A jump from where the player stands: up, and back down onto the ground, every frame a
    // number.
    float last = body.GetPosition().y;
    for (int frame = 0, still = 0; frame < 1800 && still < 10; ++frame) {
        zttest::CaptureStdout([&] { game->RunFrames(1); });
        const float y = body.GetPosition().y;
        ASSERT_TRUE(std::isfinite(y)) << "settling frame " << frame;
        still = std::fabs(y - last) < 0.01f ? still + 1 : 0;
        last = y;
    }
    const float ground = body.GetPosition().y;
    game->PressKey(GLFW_KEY_SPACE);
    zttest::CaptureStdout([&] { game->RunFrames(1); });
    game->ReleaseKey(GLFW_KEY_SPACE);
    float highest = ground;
    bool landed = false;
    for (int frame = 0; frame < 1800 && !landed; ++frame) {
        zttest::CaptureStdout([&] { game->RunFrames(1); });
        const ztmath::Vector3 p = body.GetPosition();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "jump frame " << frame;
        highest = std::max(highest, p.y);
        landed = highest > ground + 10.0f && p.y < ground + 1.0f;
    }
    EXPECT_TRUE(landed) << "ground " << ground << ", highest " << highest << ", now " << body.GetPosition().y;
    EXPECT_GT(body.GetPosition().y, ground - 1.0f) << "the player fell through the ground";

    // W held: the fastest frame's walk is the capped speed's, far beyond the stock 500.
    game->PressKey('W');
    float fastest = 0.0f;
    for (int frame = 0; frame < 30; ++frame) {
        const ztmath::Vector3 before = body.GetPosition();
        zttest::CaptureStdout([&] { game->RunFrames(1); });
        const ztmath::Vector3 after = body.GetPosition();
        const float walked = std::hypot(after.x - before.x, after.z - before.z);
        ASSERT_TRUE(std::isfinite(walked)) << "frame " << frame;
        fastest = std::max(fastest, walked);
    }
    game->ReleaseKey('W');
    EXPECT_GT(fastest, 2000.0f * static_cast<float>(step));
    EXPECT_LE(fastest, 5000.0f * static_cast<float>(step) * 1.05f);
    const ztmath::Vector3 at = body.GetPosition();
    EXPECT_LT(std::fabs(at.x) + std::fabs(at.y) + std::fabs(at.z), 1.0e5f) << "the town was left behind";

    // One request: the next turn of the real frame loop answers it with the normal shutdown.
    struct sigaction oldTerm {};
    struct sigaction oldAlarm {};
    sigaction(SIGTERM, nullptr, &oldTerm);
    sigaction(SIGALRM, nullptr, &oldAlarm);
    ztplatform::InstallQuitSignalHandlers();
    raise(SIGTERM);
    int result = -1;
    const std::string out = zttest::CaptureStdout([&] { result = app.Run(); });
    ztplatform::ClearQuitRequest();
    sigaction(SIGTERM, &oldTerm, nullptr);
    sigaction(SIGALRM, &oldAlarm, nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_NE(out.find("shutdown!"), std::string::npos);
    const std::string saved = zttest::ReadBytes(game->WorkDir() / "playerSettings.ini");
    EXPECT_NE(saved.find(kHugeSpeed), std::string::npos) << saved;
    EXPECT_NE(saved.find(kHugeMass), std::string::npos) << saved;
}

}  // namespace
