// One clock for the whole world: a frame longer than the physics engine steps at most is lived
// as that much by the enemies, the weapon and the bodies alike, in the real game's frame loop.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/physics-engine/PhysicsEngine.h"
#include "core/resources/MaterialManager.h"
#include "core/resources/MeshManager.h"
#include "core/resources/ModelManager.h"
#include "core/subsys/AI/components/PresenceComponents.h"
#include "core/subsys/RangePlayerSystem/RangePlayerSystem.h"
#include "core/subsys/sharedData/AISpawner/AISpawner.h"
#include "support/AppFixture.h"
#include "support/TestSupport.h"

namespace {

TEST(OneClock, AHalfSecondFrameIsLivedAsTheLongestFrameByEnemiesTheWeaponAndBodies)
{
    zttest::AppFixtureOptions options;
    options.window = false;
    options.workDir = zttest::MakeRuntimeWorkspace("oneclock");
    std::unique_ptr<zttest::AppFixture> game;
    zttest::CaptureStdout([&] {
        game = std::make_unique<zttest::AppFixture>(options);
        game->RunLoading();
    });
    ASSERT_TRUE(game->Started()) << game->InitError();
    ztengine::Win32App& app = game->App();
    const float longest = app.GetLongestFrame();
    EXPECT_FLOAT_EQ(longest, 28.0f / 120.0f);

    zttest::CaptureStdout([&] {
        app.ChangeState("TEST_GYM");
        game->RunFrames(5);
    });
    ASSERT_EQ(app.GetStateName(app.GetCurrentState()), "TEST_GYM");

    // An enemy whose hit flash counts down by every update it lives: a rabbitman, which has no
    // behaviour of its own to change the flash.
    auto* spawner = app.GetSharedData<ztengine::AISpawner>("AISpawner");
    ztengine::SpawnConfig config;
    config.m_position = ztmath::Vector3(0.0f, 400.0f, 0.0f);
    config.m_health = 100.0f;
    const uint32_t countBefore = app.m_entityWorld.GetEntityCount();
    uint32_t rabbitman = 0;
    while (app.m_entityWorld.IsValidEntity(rabbitman))
        ++rabbitman;
    spawner->GetSpawnerFN(spawner->GetSpawnerHandle("rabbitman"))(app.m_entityWorld, config);
    ASSERT_EQ(app.m_entityWorld.GetEntityCount(), countBefore + 1);
    ASSERT_TRUE(app.m_entityWorld.IsValidEntity(rabbitman));
    auto* flash = static_cast<ztengine::EnemyHitFlashComponent*>(
        app.m_entityWorld.GetEntity(rabbitman).GetComponent("enemyhitflash"));
    ASSERT_NE(flash, nullptr);
    flash->m_fadeTime = 100.0f;
    flash->m_timeLeft = 100.0f;

    // The weapon's time since its last shot, well short of its fire interval.
    auto* weapon = game->FindSystem<ztengine::RangePlayerSystem>();
    ASSERT_NE(weapon, nullptr);
    weapon->m_timeSinceShot = 0.0f;

    // The bodies: every fixed sub-step the world takes.
    ztengine::PhysicsEngine& physics = app.m_physicsEngine;
    int subSteps = 0;
    physics.AddSubStepCallback([&] { ++subSteps; });

    game->SetStep(0.5);
    zttest::CaptureStdout([&] { game->RunFrames(1); });

    EXPECT_NEAR(100.0f - flash->m_timeLeft, longest, 1e-4f) << "the enemy's timer";
    EXPECT_NEAR(weapon->m_timeSinceShot, longest, 1e-6f) << "the weapon's timer";
    // The world keeps the part of a step left over for the next frame: within one step.
    EXPECT_NEAR(subSteps * physics.GetFixedTimeStep(), longest, physics.GetFixedTimeStep() + 1e-6f)
        << subSteps << " sub-steps";

    // A frame within the limit is lived whole by all three.
    game->SetStep(0.1);
    flash->m_timeLeft = 100.0f;
    weapon->m_timeSinceShot = 0.0f;
    subSteps = 0;
    zttest::CaptureStdout([&] { game->RunFrames(1); });
    EXPECT_NEAR(100.0f - flash->m_timeLeft, 0.1f, 1e-4f);
    EXPECT_NEAR(weapon->m_timeSinceShot, 0.1f, 1e-6f);
    EXPECT_NEAR(subSteps * physics.GetFixedTimeStep(), 0.1f, physics.GetFixedTimeStep() + 1e-6f);
}

}  // namespace
