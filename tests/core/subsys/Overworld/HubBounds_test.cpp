// The hub holds the player in: a jump while walking into each wall and each corner, with the
// keys held for the whole flight, lands inside the square and never rises past the walls' top,
// at 144, 60 and 4 frames a second, at the stock mass and at the heaviest that playerSettings.ini
// may give, and at 60 and 4 frames a second at that mass and the top speed it may give. The lid
// that does it stops nothing else: enemies, the player's shots and the boss's rain go through it
// as through open sky.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "HubWorld.h"
#include "core/physics-engine/CollisionVocabulary.h"
#include "core/subsys/BossSystem/FinalBoss.h"
#include "core/subsys/RangePlayerSystem/RangePlayerSystem.h"

namespace {

using hubtest::HubWorld;
using ztengine::Overworld;
using ztmath::Vector3;

// The capsule's centre stands this far below its top.
constexpr float kCapsuleTopAbove = 4.0f;
// The hub's walls' inner faces: the capsule's axis never reaches them.
constexpr float kWallLow = 101.0f;
constexpr float kWallHigh = 899.0f;
// The player's own walls stand half a unit in front of them: where the player comes to rest.
constexpr float kPlayerWallLow = 101.5f;
constexpr float kPlayerWallHigh = 898.5f;
constexpr float kCapsuleRadius = 2.5f;

struct FrameAndMass {
    float dt;
    float mass;
    float speed = 500.0f;  // the walking speed, the stock one unless said
};
void PrintTo(const FrameAndMass& p, std::ostream* os)
{
    *os << p.dt << " s frames, mass " << p.mass << ", speed " << p.speed;
}

class HubBounds : public ::testing::TestWithParam<FrameAndMass> {};

// 1e6 is the bound playerSettings.ini's mass is held to, 5000 the bound of its speeds.
INSTANTIATE_TEST_SUITE_P(FrameRates, HubBounds,
                         ::testing::Values(FrameAndMass{1.0f / 144.0f, 50.0f}, FrameAndMass{1.0f / 60.0f, 50.0f},
                                           FrameAndMass{0.25f, 50.0f}, FrameAndMass{1.0f / 144.0f, 1e6f},
                                           FrameAndMass{1.0f / 60.0f, 1e6f}, FrameAndMass{0.25f, 1e6f},
                                           FrameAndMass{1.0f / 60.0f, 1e6f, 5000.0f}, FrameAndMass{0.25f, 1e6f, 5000.0f}),
                         [](const ::testing::TestParamInfo<FrameAndMass>& info) {
                             return std::to_string(std::lround(1.0f / info.param.dt)) + "fps" +
                                    (info.param.mass > 50.0f ? "AtTheMassBound" : "") +
                                    (info.param.speed > 500.0f ? "AndTopSpeed" : "");
                         });

TEST_P(HubBounds, AJumpWhileWalkingLandsInsideTheWallsAndNeverRisesPastThem)
{
    const struct {
        const char* name;
        Vector3 start;   // the body's centre, on the ground
        Vector3 facing;  // the way the view looks
        int key;         // held from before the jump until well after the landing
    } cases[] = {
        {"into the north wall", {500, 506, 860}, {0, 0, 1}, GLFW_KEY_W},
        {"into the south wall", {500, 506, 140}, {0, 0, -1}, GLFW_KEY_W},
        {"into the east wall", {860, 506, 500}, {1, 0, 0}, GLFW_KEY_W},
        {"into the west wall", {140, 506, 500}, {-1, 0, 0}, GLFW_KEY_W},
        {"into the north-east corner", {870, 506, 870}, {1, 0, 1}, GLFW_KEY_W},
        {"into the north-west corner", {130, 506, 870}, {-1, 0, 1}, GLFW_KEY_W},
        {"into the south-east corner", {870, 506, 130}, {1, 0, -1}, GLFW_KEY_W},
        {"into the south-west corner", {130, 506, 130}, {-1, 0, -1}, GLFW_KEY_W},
        // Backing away from the middle into the south wall.
        {"backwards into the south wall", {500, 506, 130}, {0, 0, 1}, GLFW_KEY_S},
        // Against the south wall, sidestepping along it.
        {"along the south wall", {500, 506, 104.5f}, {0, 0, 1}, GLFW_KEY_A},
    };
    HubWorld world(GetParam().dt, GetParam().mass);
    world.app.status->m_playerMoveSpeed = GetParam().speed;
    zttest::FakeInput& input = world.app.input;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world.Face(c.facing);
        world.Place(c.start);
        ASSERT_FALSE(world.controller.IsInAir());
        const float groundY = world.Position().y;

        // Walking first, then the jump while walking; the key stays down all the way.
        input.Press(static_cast<unsigned>(c.key));
        world.Frame();
        world.Frame();
        input.Press(GLFW_KEY_SPACE);
        float highest = world.Position().y;
        float lowest = world.Position().y;
        bool jumped = false;
        // Three seconds: the flight under the lid takes about one.
        const int frames = static_cast<int>(3.0f / world.dt + 0.5f);
        for (int i = 0; i < frames; ++i) {
            world.Frame();
            if (i == 0)
                input.Release(GLFW_KEY_SPACE);
            const Vector3 p = world.Position();
            jumped = jumped || p.y > groundY + 10.0f;
            highest = std::max(highest, p.y);
            lowest = std::min(lowest, p.y);
            ASSERT_TRUE(p.x > kWallLow && p.x < kWallHigh && p.z > kWallLow && p.z < kWallHigh)
                << "left the hub at frame " << i << ": " << p.x << ", " << p.y << ", " << p.z;
        }
        input.Release(static_cast<unsigned>(c.key));
        world.Frame();
        world.Frame();

        EXPECT_TRUE(jumped);
        // The capsule's top never passes the walls' top; the eye stays below it too.
        EXPECT_LE(highest + kCapsuleTopAbove, Overworld::kWallTop + 0.05f) << "highest " << highest;
        EXPECT_GT(highest + kCapsuleTopAbove, Overworld::kWallTop - 1.0f) << "the lid is where it should be";
        EXPECT_GT(lowest, groundY - 1.0f);
        // Down again, standing on the hub's ground inside the walls.
        const Vector3 landed = world.Position();
        EXPECT_FALSE(world.controller.IsInAir());
        EXPECT_NEAR(landed.y, groundY, 0.5f);
        EXPECT_GE(std::min({landed.x, landed.z}), kPlayerWallLow + kCapsuleRadius - 0.1f);
        EXPECT_LE(std::max({landed.x, landed.z}), kPlayerWallHigh - kCapsuleRadius + 0.1f);
    }
}

// The player's bounds stand where they should, and go away and come back with the hub.
TEST(HubLid, StandsAtTheWallsTopAndLeavesWithTheHub)
{
    HubWorld world(1.0f / 60.0f);
    const ztengine::PhysicsBody lid = world.hub.m_lidBody;
    EXPECT_EQ(lid.GetUserTypeID(), ztengine::kBodyTypeScenery);
    EXPECT_EQ(lid.GetPosition(), Vector3(500.0f, Overworld::kWallTop + 50.0f, 500.0f));

    ztengine::PhysicsEngine& physics = world.app.m_physicsEngine;
    // The player's ray casts see them (they stand for the player's body): the lid from above
    // and below, and the player's wall half a unit in front of the hub's south wall.
    ztengine::RaycastResult hit;
    ASSERT_TRUE(physics.Raycast({500.0f, 700.0f, 500.0f}, {500.0f, 520.0f, 500.0f}, hit));
    EXPECT_NEAR(hit.point.y, 650.0f, 1e-3f);
    ASSERT_TRUE(physics.Raycast({500.0f, 520.0f, 500.0f}, {500.0f, 600.0f, 500.0f}, hit));
    EXPECT_NEAR(hit.point.y, Overworld::kWallTop, 1e-3f);
    ASSERT_TRUE(physics.Raycast({500.0f, 520.0f, 500.0f}, {500.0f, 520.0f, 50.0f}, hit));
    EXPECT_NEAR(hit.point.z, 101.5f, 1e-3f);

    // Off with the hub while a dungeon is played (the hub's own walls stay), back with it.
    world.Place({500.0f, 506.0f, 500.0f});
    world.app.m_messagingSystem.SendEventByName("EXIT_OVERWORLD", ztengine::IEvent());
    world.app.m_messagingSystem.SendEventByName("EXIT_OVERWORLD", ztengine::IEvent());
    EXPECT_FALSE(physics.Raycast({500.0f, 560.0f, 500.0f}, {500.0f, 600.0f, 500.0f}, hit));
    ASSERT_TRUE(physics.Raycast({500.0f, 520.0f, 500.0f}, {500.0f, 520.0f, 50.0f}, hit));
    EXPECT_NEAR(hit.point.z, 101.0f, 1e-3f);
    world.app.m_messagingSystem.SendEventByName("ENTER_OVERWORLD", ztengine::IEvent());
    ASSERT_TRUE(physics.Raycast({500.0f, 520.0f, 500.0f}, {500.0f, 520.0f, 50.0f}, hit));
    EXPECT_NEAR(hit.point.z, 101.5f, 1e-3f);
    // A jump from the middle is held in again after the hub came back.
    world.Face({0.0f, 0.0f, 1.0f});
    world.app.input.Press(GLFW_KEY_SPACE);
    float highest = 0.0f;
    for (int i = 0; i < 90; ++i) {
        world.Frame();
        highest = std::max(highest, world.Position().y);
    }
    EXPECT_LE(highest + kCapsuleTopAbove, Overworld::kWallTop + 0.05f);
    EXPECT_FALSE(world.controller.IsInAir());
}

// Everything but the player goes through the lid as through open sky. One world for the
// three: a shot fired straight up, the boss's rain falling from above the lid, and enemies
// dropped onto the town from above it.
class ThroughTheLid : public ::testing::Test {
protected:
    ThroughTheLid() { world.Place({500.0f, 506.0f, 500.0f}); }

    // The live projectile of the one request sent, or null once it is gone.
    const ztengine::ProjectileRecord* Live()
    {
        for (const ztengine::ProjectileRecord& record : world.app.projectiles->m_records)
            if (record.m_alive)
                return &record;
        return nullptr;
    }

    HubWorld world{1.0f / 60.0f};
};

TEST_F(ThroughTheLid, ThePlayersShotFliesOnUpThroughIt)
{
    ztengine::ProjectileRequest shot;
    shot.m_position = world.Position() + Vector3(0.0f, 3.0f, 0.0f);
    shot.m_direction = {0.0f, 1.0f, 0.0f};
    shot.m_speed = ztengine::RangePlayerSystem::kProjectileSpeed;
    shot.m_size = ztengine::RangePlayerSystem::kProjectileSize;
    shot.m_life = ztengine::RangePlayerSystem::kProjectileLife;
    shot.m_kind = ztengine::RangePlayerSystem::kPlayerProjectileKind;
    world.app.projectiles->m_requests.push_back(shot);
    world.Frame();
    ASSERT_NE(Live(), nullptr);
    float highest = 0.0f;
    for (int i = 0; i < 50 && Live() != nullptr; ++i) {
        world.Frame();
        if (const ztengine::ProjectileRecord* record = Live()) {
            // Not a strike: its life runs on.
            EXPECT_GT(record->m_life, 0.0f) << "frame " << i << " at y " << record->m_body.GetPosition().y;
            highest = std::max(highest, record->m_body.GetPosition().y);
        }
    }
    // Past the lid's top, still rising at its speed.
    EXPECT_GT(highest, Overworld::kWallTop + 100.0f);
}

TEST_F(ThroughTheLid, TheBossesRainFallsThroughItToTheGround)
{
    // One drop as the boss's volley makes it: 16 above the lid's underside, falling at 20.
    ztengine::ProjectileRequest drop;
    drop.m_position = {520.0f, Overworld::kWallTop + 16.0f, 520.0f};
    drop.m_direction = {0.0f, -1.0f, 0.0f};
    drop.m_speed = 20.0f;
    drop.m_size = ztengine::ParticleEmitter::kRainSize;
    drop.m_life = 4.0f;
    drop.m_kind = 6;
    world.app.projectiles->m_requests.push_back(drop);
    world.Frame();
    ASSERT_NE(Live(), nullptr);
    // It falls on through the lid, 65 units at 20 a second, and bursts on the ground long
    // before its 4 s are up.
    float lowest = 1e9f;
    int frames = 0;
    for (; frames < 240 && Live() != nullptr; ++frames) {
        lowest = std::min(lowest, Live()->m_body.GetPosition().y);
        EXPECT_GT(Live()->m_life, 0.0f) << "struck something at y " << Live()->m_body.GetPosition().y;
        world.Frame();
    }
    EXPECT_LT(frames, 220) << "never struck the ground";
    EXPECT_LT(lowest, Overworld::kGroundY + 3.0f);
}

TEST_F(ThroughTheLid, EnemiesDroppedFromAboveItLandOnTheTown)
{
    // Kinds that fall when left alone (an ogre or a skull with no one in sight hangs where it
    // is put, lid or no lid).
    for (const char* kind : {"rabbitman", "lkanga"}) {
        SCOPED_TRACE(kind);
        ztengine::SpawnConfig config;
        config.m_position = {560.0f, Overworld::kWallTop + 120.0f, 560.0f};
        config.m_health = 100.0f;
        config.m_damageScale = 1.0f;
        ztengine::AISpawner& spawner = *world.app.spawner;
        spawner.GetSpawnerFN(spawner.GetSpawnerHandle(kind))(world.app.m_entityWorld, config);
        world.Run(4.0f);
        ASSERT_EQ(spawner.m_enemyPositions.size(), 1u);
        // Through the lid to the ground (the picture's offset aside, well below the lid).
        EXPECT_LT(spawner.m_enemyPositions[0].y, Overworld::kWallTop - 20.0f);
        world.app.m_entityWorld.DestroyAllEntities();
        world.Frame();
    }
}

}  // namespace
