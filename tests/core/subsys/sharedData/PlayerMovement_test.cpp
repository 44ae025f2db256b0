// The record of the way the player went each frame, and the triggers that read it: at a few
// frames per second one frame of walking carries the player further than an orb, a coin or a
// shrine is wide. The orbs of the O key, the altar, a coin and both kinds of shrine are crossed
// by the player's own body walking at 1/144 s, 1/60 s and 0.25 s frames, and jumped across by a
// teleport, which is no walk.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/gui/GuiHarness.h"
#include "core/math/Basis.h"
#include "core/physics-engine/CollisionVocabulary.h"
#include "core/physics-engine/PhysicsEngine.h"
#include "core/subsys/AltarSystem/AltarSystem.h"
#include "core/subsys/CharacterControllerSystem/CharacterControllerSystem.h"
#include "core/subsys/CheatSubsystem/CheatSubsystem.h"
#include "core/subsys/CollectibleSystem/CollectibleSystem.h"
#include "core/subsys/ShrineSystem/Shrine2System.h"
#include "core/subsys/ShrineSystem/ShrineSystem.h"
#include "core/subsys/ShrineSystem/ShrineUISystemTwo.h"
#include "core/subsys/sharedData/AISpawner/AISpawner.h"
#include "core/subsys/sharedData/BossAltarQueues.h"
#include "core/subsys/sharedData/CameraRecords.h"
#include "core/subsys/sharedData/FeedbackRecords.h"
#include "core/subsys/sharedData/LevelRecords.h"
#include "core/subsys/sharedData/PlayerMovement.h"
#include "support/ProgressionHarness.h"

namespace {

using ztengine::AltarSystem;
using ztengine::IEvent;
using ztengine::PlayerMovement;
using ztmath::Vector3;

constexpr float kSixtieth = 1.0f / 60.0f;
constexpr float kSlow = 0.25f;
// How high the player's eye passes over the floor it walks on: the capsule's bottom 4 below its
// centre, hovering a tenth above the floor, and the eye 3 above the centre.
constexpr float kEyeAboveFloor = 7.1f;
// Where the O key lays the three orbs out, in a row beside the hub's altar.
const Vector3 kCheatOrbs[3] = {{410.0f, 511.0f, 500.0f}, {420.0f, 511.0f, 500.0f}, {430.0f, 511.0f, 500.0f}};
const Vector3 kAltar{500.0f, 500.0f, 550.0f};

TEST(PlayerMovement, NearestSpotSpanAndBoxOfABentWay)
{
    PlayerMovement way;
    way.m_eyeHeight = 0.0f;
    // Never written: standing at the origin.
    EXPECT_FLOAT_EQ(way.DistanceSquaredTo({3.0f, 4.0f, 0.0f}), 25.0f);
    EXPECT_EQ(way.SegmentCount(), 0);

    // Along x, then round a corner along z: the straight line between the ends, which crosses
    // (50, 0, 50), is no part of it.
    way.StandAt({0.0f, 0.0f, 0.0f});
    way.Add({100.0f, 0.0f, 0.0f});
    way.Add({100.0f, 0.0f, 100.0f});
    EXPECT_EQ(way.Start(), Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(way.End(), Vector3(100.0f, 0.0f, 100.0f));
    EXPECT_FLOAT_EQ(way.DistanceSquaredTo({50.0f, 4.0f, 0.0f}), 16.0f);
    EXPECT_FLOAT_EQ(way.DistanceSquaredTo({104.0f, 0.0f, 50.0f}), 16.0f);
    EXPECT_FLOAT_EQ(way.DistanceSquaredTo({50.0f, 0.0f, 50.0f}), 2500.0f);
    EXPECT_FLOAT_EQ(way.HorizontalDistanceSquaredTo({50.0f, 40.0f, 3.0f}), 9.0f);
    EXPECT_TRUE(way.TouchesBox({95.0f, -1.0f, 40.0f}, {105.0f, 1.0f, 60.0f}));
    EXPECT_FALSE(way.TouchesBox({45.0f, -1.0f, 45.0f}, {55.0f, 1.0f, 55.0f}));
    EXPECT_TRUE(way.TouchesBox({100.0f, 0.0f, 100.0f}, {110.0f, 1.0f, 110.0f}));  // faces count

    // The eye rides above the body's centre.
    way.m_eyeHeight = 3.0f;
    EXPECT_EQ(way.Eye(), Vector3(100.0f, 3.0f, 100.0f));
    EXPECT_FLOAT_EQ(way.DistanceSquaredTo({50.0f, 3.0f, 0.0f}), 0.0f);

    // A way longer than the record has room for keeps its last spot as its end.
    way.StandAt({0.0f, 0.0f, 0.0f});
    for (int i = 1; i <= 2 * PlayerMovement::kMaxSpots; ++i)
        way.Add({static_cast<float>(i), 0.0f, 0.0f});
    EXPECT_EQ(way.SegmentCount(), PlayerMovement::kMaxSpots - 1);
    EXPECT_EQ(way.End(), Vector3(2.0f * PlayerMovement::kMaxSpots, 0.0f, 0.0f));

    // One straight stretch.
    float first = 0.0f;
    float last = 0.0f;
    const Vector3 a(0.0f, 0.0f, 0.0f);
    const Vector3 b(100.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(ztengine::DistanceSquaredToSegment({-3.0f, 4.0f, 0.0f}, a, b), 25.0f);
    ASSERT_TRUE(ztengine::SegmentSpanWithin(a, b, {50.0f, 3.0f, 0.0f}, 25.0f, first, last));
    EXPECT_NEAR(first, 0.46f, 1e-5f);
    EXPECT_NEAR(last, 0.54f, 1e-5f);
    EXPECT_FALSE(ztengine::SegmentSpanWithin(a, b, {50.0f, 5.0f, 0.0f}, 25.0f, first, last));  // touching is not within
    ASSERT_TRUE(ztengine::SegmentSpanWithin(a, b, {101.0f, 0.0f, 0.0f}, 4.0f, first, last));
    EXPECT_NEAR(first, 0.99f, 1e-5f);
    EXPECT_FLOAT_EQ(last, 1.0f);
    EXPECT_FALSE(ztengine::SegmentTouchesBox(a, b, {40.0f, 0.5f, -1.0f}, {60.0f, 1.0f, 1.0f}));
    EXPECT_FALSE(ztengine::SegmentTouchesBox(a, b, {101.0f, -1.0f, -1.0f}, {110.0f, 1.0f, 1.0f}));
}

// The windowless world of the gold, shop and upgrade systems with the player's records, the
// altar's queues and the events the player, the cheat keys and the orb quest send.
class WalkWorld : public zttest::ProgressionHarness {
public:
    WalkWorld()
    {
        for (const char* name : {"PLAYER_SET_POSITION", "PLAYER_WARP", "PLAYER_GOT_HIT", "PLAYER_JUMP",
                                 "RETURN_CANCEL", "RETURN_TO_TOWN", "ORB_COLLECT", "ORB_ALTAR",
                                 "CHEAT_SPAWN_ORB"}) {
            m_messagingSystem.RegisterEvent(name);
            m_messagingSystem.RegisterHandler(name, [this, name](const IEvent&) { events.push_back(name); });
        }
        AddSharedData<ztengine::LevelState>("LevelState");
        AddSharedData<ztengine::LevelLayout>("LevelLayout");
        AddSharedData<ztengine::AltarSharedData>("AltarSharedData");
        AddSharedData<ztengine::BossSystemQueue>("BossSystemQueue");
        AddSharedData<ztengine::DialogueController>("DialogueController");
        AddSharedData<ztengine::AISpawner>("AISpawner", static_cast<ztengine::App*>(this));
        AddSharedData<ztengine::CameraShakeData>("CameraShakeData");
        AddSharedData<ztengine::HitDirectionFeedbackData>("HitDirectionFeedbackData");
        AddSharedData<ztengine::PlayerStatusEffectData>("PlayerStatusEffectData")->m_effect =
            ztengine::PlayerStatusEffectData::None;
        AddSharedData<ztengine::PhysicsBody>("PlayerController");
    }

    void Look(const Vector3& forward) { renderer.SetCameraBasis(ztmath::Basis(forward, {0.0f, 1.0f, 0.0f}, true)); }
    void Teleport(const Vector3& to) { Send("PLAYER_SET_POSITION", &to); }
};

std::unique_ptr<AltarSystem> MakeAltar(WalkWorld& world)
{
    auto altar = std::make_unique<AltarSystem>(&world);
    altar->m_textureSource = [](const std::string&) { return ztengine::Texture2DHandle{0, 1}; };
    altar->Init();
    return altar;
}

// The player's body walks straight through the row of orbs the O key lays out, on a floor at
// the hub's height, in frames of 0.25 s at full walking speed: no frame ends near an orb, and
// every orb is collected.
TEST(WalkedChecks, OrbsOfTheCheatKeyAreCollectedByAPlayerWalkingThroughAtQuarterSecondFrames)
{
    zttest::GuiHarness gui;
    WalkWorld world;
    ztengine::CharacterControllerSystem controller{&world};
    ztengine::CheatSubsystem cheats{&world};
    controller.Init();
    std::unique_ptr<AltarSystem> altar = MakeAltar(world);
    ztengine::PhysicsEngine& physics = world.m_physicsEngine;
    physics.CreateStaticBody(physics.CreateBoxCollider({300.0f, 1.0f, 200.0f}), {500.0f, 499.0f, 500.0f},
                             ztmath::Quaternion())
        .SetUserTypeId(18);

    world.Look({1.0f, 0.0f, 0.0f});
    std::vector<Vector3> seen;  // the camera's spot in every update of the altar
    const auto frame = [&] {
        controller.Update(kSlow);
        physics.Update(kSlow);
        cheats.Update(kSlow);
        altar->Update(kSlow);
        seen.push_back(world.renderer.GetCameraPosition());
        world.input.EndFrame();
    };
    world.Teleport({kCheatOrbs[0].x - 160.0f, 505.0f, kCheatOrbs[0].z});
    for (int i = 0; i < 4; ++i)
        frame();
    world.input.Press(GLFW_KEY_O);
    frame();
    for (int type = 0; type < 3; ++type)
        ASSERT_EQ(altar->OrbPosition(type), kCheatOrbs[type]);
    ASSERT_EQ(world.Count("ORB_COLLECT"), 0);
    const Vector3 start = world.renderer.GetCameraPosition();
    ASSERT_LT(start.x, kCheatOrbs[0].x - 90.0f);

    seen.clear();
    world.input.Hold(GLFW_KEY_W);
    while (world.renderer.GetCameraPosition().x < kCheatOrbs[2].x + 60.0f && seen.size() < 12)
        frame();
    world.input.Release(GLFW_KEY_W);
    frame();

    // Full speed: a frame carries the player about a hundred units.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_GT(seen[1].x - seen[0].x, 90.0f);
    EXPECT_NEAR(seen[1].z, kCheatOrbs[0].z, 1.0f);
    // No update saw the camera within reach of an orb: the spot of each frame alone misses them.
    for (const Vector3& spot : seen)
        for (const Vector3& orb : kCheatOrbs)
            EXPECT_GT((spot - orb).Length(), AltarSystem::kOrbReach + AltarSystem::kExtraReach) << spot.x;
    for (int type = 0; type < 3; ++type)
        EXPECT_TRUE(altar->m_collected[type]) << type;
    EXPECT_EQ(world.Count("ORB_COLLECT"), 3);
}

// The record is whole only after the frame's physics step. A trigger that reads it between the
// controller's update and that step stops the game at the step, with a line naming the reader;
// a frame whose step never comes (the world paused) lets its readers be.
TEST(PlayerMovement, AReadBeforeThisFramesStepStopsTheGameAtTheStep)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    PlayerMovement way;
    way.AwaitStep();
    EXPECT_TRUE(way.IsAwaitingStep());
    // A paused frame: read, and no step; the next frame's update starts the wait afresh.
    way.DistanceSquaredTo({1.0f, 2.0f, 3.0f});
    way.AwaitStep();
    way.StepBegins();
    EXPECT_FALSE(way.IsAwaitingStep());
    // Read after the step: whole.
    way.Eye();
    way.AwaitStep();
    way.StepBegins();

    // Read between the update and the step: the step stops the game, naming where the read was.
    EXPECT_DEATH(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            way.AwaitStep();
            way.Start();
            way.TouchesBox({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
            way.StepBegins();
        },
        "\"PlayerMovement\" was read before this frame's physics step, by [^\n]*"
        "AReadBeforeThisFramesStepStopsTheGameAtTheStep[^\n]*PlayerMovement_test.cpp:[0-9]+\\): "
        "its readers must run after the physics system\n"
        "Sorry I fucked up: \\(!m_readEarly\\) at function: ztengine::PlayerMovement::StepBegins");

    // The same with the game's systems: the altar's update between the controller's and the
    // step is named.
    EXPECT_DEATH(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            zttest::GuiHarness gui;
            WalkWorld world;
            ztengine::CharacterControllerSystem controller{&world};
            controller.Init();
            std::unique_ptr<AltarSystem> altar = MakeAltar(world);
            for (int frame = 0; frame < 3; ++frame) {
                controller.Update(kSixtieth);
                world.m_physicsEngine.Update(kSixtieth);
                altar->Update(kSixtieth);
            }
            controller.Update(kSixtieth);
            altar->Update(kSixtieth);
            world.m_physicsEngine.Update(kSixtieth);
        },
        "\"PlayerMovement\" was read before this frame's physics step, by [^\n]*AltarSystem::Update");
}

// One trigger crossed along +x by the player walking, or jumped across by a teleport.
struct Check {
    const char* name;
    // Builds the systems and the trigger; returns one update of them all.
    std::function<std::function<void(float)>(WalkWorld&)> build;
    // Where the walk crosses the trigger (the walk keeps this height and depth).
    Vector3 through;
    // How often the trigger fired, read from the world afterwards.
    std::function<int(WalkWorld&)> fired;
    // How many times a crossing fires it.
    int expected;
};

struct Systems {
    std::unique_ptr<AltarSystem> altar;
    std::unique_ptr<ztengine::CollectibleSystem> coins;
    std::unique_ptr<ztengine::ShrineSystem> shop;
    std::unique_ptr<ztengine::ShrineUISystemTwo> notes;
    std::unique_ptr<ztengine::Shrine2System> blessings;
};

TEST(WalkedChecks, EveryTriggerIsTakenByAWalkAtAnyFrameLengthAndNeverByATeleport)
{
    Systems systems;
    const Check checks[] = {
        {"the orbs of the O key, walked along the row at eye height",
         [&](WalkWorld& world) {
             systems.altar = MakeAltar(world);
             world.Send("CHEAT_SPAWN_ORB");
             return std::function<void(float)>([&](float dt) { systems.altar->Update(dt); });
         },
         kCheatOrbs[1],
         [](WalkWorld& world) { return world.Count("ORB_COLLECT"); }, 3},
        {"the altar, passed 12 units by with two orbs in hand",
         [&](WalkWorld& world) {
             systems.altar = MakeAltar(world);
             systems.altar->m_collected[AltarSystem::kFire] = true;
             systems.altar->m_collected[AltarSystem::kSnow] = true;
             return std::function<void(float)>([&](float dt) { systems.altar->Update(dt); });
         },
         kAltar + Vector3(0.0f, 7.0f, 12.0f),
         [](WalkWorld& world) { return world.Count("ORB_ALTAR"); }, 2},
        {"a coin, passed 3 units by",
         [&](WalkWorld& world) {
             systems.coins = std::make_unique<ztengine::CollectibleSystem>(&world);
             systems.coins->Init();
             const Vector3 at(0.0f, 1.0f, 0.0f);
             world.Send("DROP_COIN", &at);
             // Held where it fell: a dropped coin flies off at random and would rest anywhere.
             for (uint32_t i = systems.coins->m_coins.m_head; i != ztengine::kInvalidIndex;
                  i = systems.coins->m_coins.Next(i)) {
                 systems.coins->m_coins.At(i).m_body.SetTransform(at, ztmath::Quaternion());
                 systems.coins->m_coins.At(i).m_body.SetActive(false);
             }
             return std::function<void(float)>([&](float dt) { systems.coins->Update(dt); });
         },
         {0.0f, 7.0f, 3.0f},
         [](WalkWorld& world) { return world.Count("COIN_COLLECT"); }, 1},
        {"the shop shrine, E released every frame",
         [&](WalkWorld& world) {
             systems.shop = std::make_unique<ztengine::ShrineSystem>(&world);
             systems.shop->Init();
             world.shops->m_shrines.push_back(ztengine::ShopShrine{{0.0f, 0.0f, 0.0f}, 12.0f, false});
             return std::function<void(float)>([&world, &systems](float dt) {
                 // The shop opens once: the state change stops play.
                 if (world.states.empty()) {
                     world.input.Release(GLFW_KEY_E);
                     systems.shop->Update(dt);
                 }
             });
         },
         {0.0f, 10.0f, 8.0f},
         [](WalkWorld& world) { return static_cast<int>(world.states.size()); }, 1},
        {"a blessing shrine, E released every frame",
         [&](WalkWorld& world) {
             systems.notes = std::make_unique<ztengine::ShrineUISystemTwo>(&world);
             systems.blessings = std::make_unique<ztengine::Shrine2System>(&world);
             systems.notes->Init();
             systems.blessings->Init();
             world.gold->m_gold = 100;
             world.blessings->m_shrines.push_back(ztengine::BlessingShrine{{0.0f, 0.0f, 0.0f}, 6.0f, 0, 0, true});
             return std::function<void(float)>([&world, &systems](float dt) {
                 world.input.Release(GLFW_KEY_E);
                 systems.notes->Update(dt);
                 systems.blessings->Update(dt);
             });
         },
         {0.0f, 10.0f, 5.0f},
         [](WalkWorld& world) { return world.Count("PLAYER_GOT_POWERUP"); }, 1},
    };

    for (const Check& check : checks) {
        for (const float dt : {1.0f / 144.0f, kSixtieth, kSlow}) {
            for (const bool teleport : {false, true}) {
                SCOPED_TRACE(std::string(check.name) + (teleport ? ", teleport" : ", walk") + " at " +
                             std::to_string(dt) + " s frames");
                systems = Systems{};
                zttest::GuiHarness gui;
                WalkWorld world;
                ztengine::CharacterControllerSystem controller{&world};
                controller.Init();
                ztengine::PhysicsEngine& physics = world.m_physicsEngine;
                // A floor along the walk, so that the eye passes at the trigger's height.
                const float floorTop = check.through.y - kEyeAboveFloor;
                physics.CreateStaticBody(physics.CreateBoxCollider({400.0f, 1.0f, 40.0f}),
                                         {check.through.x, floorTop - 1.0f, check.through.z}, ztmath::Quaternion())
                    .SetUserTypeId(ztengine::kBodyTypeScenery);
                world.Look({1.0f, 0.0f, 0.0f});
                const Vector3 from = check.through - Vector3(190.0f, 0.0f, 0.0f);
                const Vector3 to = check.through + Vector3(190.0f, 0.0f, 0.0f);
                world.Teleport(from - Vector3(0.0f, 3.0f, 0.0f));
                const std::function<void(float)> update = check.build(world);
                const auto frame = [&] {
                    controller.Update(dt);
                    physics.Update(dt);
                    update(dt);
                    ztengine::UIElementManager::GetInstance().Update();
                    world.input.EndFrame();
                };
                for (float t = 0.0f; t < 0.5f; t += dt)
                    frame();
                ASSERT_EQ(check.fired(world), 0);
                ASSERT_NEAR(world.renderer.GetCameraPosition().y, check.through.y, 0.5f);
                ASSERT_LT(world.renderer.GetCameraPosition().x, check.through.x - 150.0f);

                std::vector<Vector3> seen;
                if (teleport) {
                    world.Teleport(to - Vector3(0.0f, 3.0f, 0.0f));
                } else {
                    world.input.Hold(GLFW_KEY_W);
                    while (world.renderer.GetCameraPosition().x < to.x && seen.size() < 2000) {
                        frame();
                        seen.push_back(world.renderer.GetCameraPosition());
                    }
                    world.input.Release(GLFW_KEY_W);
                }
                frame();
                frame();
                EXPECT_EQ(check.fired(world), teleport ? 0 : check.expected);
                if (dt == kSlow && !teleport) {
                    // No frame at a quarter of a second ends within 25 units of the trigger.
                    ASSERT_GE(seen.size(), 2u);
                    for (const Vector3& spot : seen)
                        EXPECT_GT((spot - check.through).Length(), 25.0f);
                }
                systems = Systems{};
            }
        }
    }
}

}  // namespace
