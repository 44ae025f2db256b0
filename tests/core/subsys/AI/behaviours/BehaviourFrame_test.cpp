// The shared frame of the enemy behaviours: turning by the step it is given and without
// overshoot at the steps the entity world lives, drawing from rand only to twitch off a target
// already faced, braking by dt / f, key reading, and the death that announces itself once and
// drops the kind's gold where the enemy fell.
#include <gtest/gtest.h>

#include <cmath>

#include "core/subsys/AI/behaviours/EnemyBehaviour.h"
#include "core/subsys/AI/behaviours/LKangaBehaviours.h"
#include "core/subsys/AI/behaviours/EnemyWorld.h"
#include "platform/CRand.h"

namespace {

using ztengine::TurnBasis;
using ztmath::Basis;
using ztmath::Vector3;

TEST(TurnTowards, EndsFacingTheTargetWithoutOvershootInEveryStepTheWorldLives)
{
    struct Case {
        const char* what;
        float factor;  // turn_speed_factor, times the rate the kind passes
        Vector3 target;
        bool flat;
    };
    // The ogre's factor acts squared (7 x 7 x dt): 0.98 in a fiftieth of a second, the longest
    // step the entity world lives (longer frames come in sixtieths).
    const Case cases[] = {
        {"ogre, to the right", 49.0f, Vector3(1.0f, 0.0f, 0.0f), true},
        {"ogre, back left", 49.0f, Vector3(-1.0f, 0.0f, -0.3f), true},
        {"lkanga, to the right", 5.0f, Vector3(1.0f, 0.0f, 0.2f), true},
        {"skull, up and right", 1.5625f, Vector3(1.0f, 2.0f, 1.0f), false},
        {"magician, left", 5.0625f, Vector3(-1.0f, 0.0f, 0.5f), true},
    };
    for (const Case& c : cases) {
        for (float dt : {1.0f / 144.0f, 1.0f / 60.0f, 1.0f / 50.0f}) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(std::lround(1.0f / dt)) + " fps");
            const Vector3 u = c.target.Normalized();
            Basis b;
            float lastDot = b.forward.Dot(u);
            // Until it faces the target; from then on the twitch of a faced target takes over.
            for (int frame = 0; frame < 600 && lastDot < 0.9999f; ++frame) {
                b = TurnBasis(b, c.target, c.factor * dt, c.flat, [] { return 2; });
                const float dot = b.forward.Dot(u);
                EXPECT_GE(dot, lastDot - 1e-5f) << "turned away again in frame " << frame;
                EXPECT_NEAR(b.forward.Length(), 1.0f, 1e-4f);
                lastDot = dot;
            }
            EXPECT_GT(lastDot, 0.9999f);
            if (c.flat) {
                EXPECT_NEAR(b.forward.y, 0.0f, 1e-6f);
            }
        }
    }
}

TEST(TurnTowards, ZeroDirectionKeepsTheFrameAndAFacedTargetTwitchesToTheSideRandomPicks)
{
    Basis b;
    EXPECT_EQ(TurnBasis(b, Vector3(0.0f, 0.0f, 0.0f), 0.5f, true, [] { return 1; }), b);
    const Basis odd = TurnBasis(b, Vector3(0.0f, 0.0f, 5.0f), 0.1f, true, [] { return 1; });
    const Basis even = TurnBasis(b, Vector3(0.0f, 0.0f, 5.0f), 0.1f, true, [] { return 2; });
    EXPECT_GT(odd.forward.Dot(b.right), 0.05f);
    EXPECT_LT(even.forward.Dot(b.right), -0.05f);
}

class BehaviourFrame : public zttest::EnemyWorld {};

TEST_F(BehaviourFrame, BrakeKeepsDtOverFAndTurnTowardsStepsByFactorTimesRate)
{
    ztengine::Params p;
    p.SetInt("move_speed", 7);  // an Int where a Float belongs
    p.SetFloat("attack_dist", 33.0f);
    ztengine::BehaviourTuning t = ztengine::BehaviourLKangaComponent::Defaults();
    t.Read(p);
    EXPECT_FLOAT_EQ(t.moveSpeed, 5000.0f);
    EXPECT_FLOAT_EQ(t.attackDist, 33.0f);

    Camera(Vector3(0.0f, 0.0f, 1000.0f));
    const uint32_t e = Spawn("lkanga", Vector3());
    auto* lkanga = Get<ztengine::BehaviourLKangaComponent>(e, "lkanga_logic");
    ztengine::PhysicsBody body = Get<ztengine::PhysicsBodyComponent>(e, "physicsBody")->m_body;
    // The speed is multiplied by dt / f as it comes, shorter steps braking harder; nothing
    // when f is 0 or less.
    struct Case {
        float f, dt, kept;
    };
    const Case cases[] = {
        {0.5f, 1.0f / 144.0f, 1.0f / 72.0f},
        {0.5f, 1.0f / 60.0f, 1.0f / 30.0f},
        {0.2f, 1.0f / 50.0f, 0.1f},
        {0.9f, 1.0f / 60.0f, 1.0f / 54.0f},
        {0.5f, 0.25f, 0.5f},
        {0.5f, 1.0f, 2.0f},
        {0.01f, 0.1f, 10.0f},
        {0.0f, 0.1f, 0.0f},
        {-0.5f, 0.1f, 0.0f},
    };
    for (const Case& c : cases) {
        body.SetLinearVelocity(Vector3(10.0f, 0.0f, -4.0f));
        lkanga->Brake(c.f, c.dt);
        const Vector3 v = body.GetLinearVelocity();
        EXPECT_NEAR(v.x, 10.0f * c.kept, 1e-4f * c.kept + 1e-5f) << "f " << c.f << ", dt " << c.dt;
        EXPECT_NEAR(v.z, -4.0f * c.kept, 1e-4f * c.kept + 1e-5f) << "f " << c.f << ", dt " << c.dt;
    }

    // A turn adds turn_speed_factor (5 for the lkanga) x rate times the way from the forward
    // axis to the target: from +z toward +x, N = (t, 0, 1 - t), past the target when t > 1.
    ztengine::InstanceTransform& transform =
        Get<ztengine::Object3DComponent>(e, "object3D")->m_instance.GetInstance().m_transform;
    ASSERT_FLOAT_EQ(lkanga->m_tuning.turnSpeedFactor, 5.0f);
    for (float rate : {0.02f, 0.1f, 0.2f, 0.4f}) {
        SCOPED_TRACE(testing::Message() << "rate " << rate);
        transform.SetBasis(ztmath::Basis(Vector3(0.0f, 0.0f, 1.0f), Vector3(0.0f, 1.0f, 0.0f), true));
        lkanga->TurnTowards(Vector3(3.0f, 0.0f, 0.0f), rate, true);
        const float step = 5.0f * rate;
        const Vector3 expected = Vector3(step, 0.0f, 1.0f - step).Normalized();
        EXPECT_NEAR((transform.m_basis.forward - expected).Length(), 0.0f, 1e-5f)
            << transform.m_basis.forward.x << ", " << transform.m_basis.forward.z;
    }
}

// The C library's sequence is shared by every system that draws from it (the town portal's
// sparks, the chests' blessings, the coins): a turn takes a number from it only when the enemy
// already faces its target, and that number's parity is the side it twitches to.
TEST_F(BehaviourFrame, TurnTowardsDrawsFromRandOnlyWhenTheTargetIsAlreadyFaced)
{
    Camera(Vector3(0.0f, 0.0f, 1000.0f));
    const uint32_t e = Spawn("lkanga", Vector3());
    auto* lkanga = Get<ztengine::BehaviourLKangaComponent>(e, "lkanga_logic");
    ztengine::InstanceTransform& transform =
        Get<ztengine::Object3DComponent>(e, "object3D")->m_instance.GetInstance().m_transform;
    const Basis start(Vector3(0.0f, 0.0f, 1.0f), Vector3(0.0f, 1.0f, 0.0f), true);

    struct Case {
        const char* what;
        Vector3 target;
        bool draws;
    };
    const Case cases[] = {
        {"to the side", Vector3(3.0f, 0.0f, 0.0f), false},
        {"behind", Vector3(0.0f, 0.0f, -2.0f), false},
        {"a hundredth off the forward axis", Vector3(0.01f, 0.0f, 1.0f), false},
        // Faced is a squared way |u - F|^2 below 0.00001; sideways off +z it is about x^2.
        {"a squared way of 1.2e-5 off the forward axis", Vector3(std::sqrt(1.2e-5f), 0.0f, 1.0f), false},
        {"a squared way of 0.9e-5 off the forward axis", Vector3(std::sqrt(0.9e-5f), 0.0f, 1.0f), true},
        {"no direction", Vector3(0.0f, 0.0f, 0.0f), false},
        {"straight ahead", Vector3(0.0f, 0.0f, 5.0f), true},
        {"straight ahead, hardly any way", Vector3(0.0f, 0.0f, 0.001f), true},
    };
    bool sawOdd = false;
    bool sawEven = false;
    for (const Case& c : cases) {
        for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
            SCOPED_TRACE(testing::Message() << c.what << ", seed " << seed);
            ztplatform::Srand(seed);
            const int first = ztplatform::Rand();
            const int second = ztplatform::Rand();
            ztplatform::Srand(seed);
            transform.SetBasis(start);
            lkanga->TurnTowards(c.target, 1.0f / 60.0f, true);
            EXPECT_EQ(ztplatform::Rand(), c.draws ? second : first);
            if (!c.draws)
                continue;
            const float side = transform.m_basis.forward.Dot(start.right);
            if (first % 2 != 0) {
                sawOdd = true;
                EXPECT_GT(side, 0.01f) << "an odd draw twitches to the right";
            } else {
                sawEven = true;
                EXPECT_LT(side, -0.01f) << "an even draw twitches to the left";
            }
        }
    }
    EXPECT_TRUE(sawOdd && sawEven);
}

TEST_F(BehaviourFrame, IdleToChaseBrakesOnTwoConsecutiveFrames)
{
    Camera(Vector3(0.0f, 0.0f, 1000.0f));
    const uint32_t e = Spawn("lkanga", Vector3());
    auto* lkanga = Get<ztengine::BehaviourLKangaComponent>(e, "lkanga_logic");
    ztengine::PhysicsBody body = Get<ztengine::PhysicsBodyComponent>(e, "physicsBody")->m_body;
    Frame();
    EXPECT_EQ(lkanga->m_state, 0);
    Frame();
    Camera(Vector3(0.0f, 0.0f, 150.0f));
    int braked = 0;
    for (int frame = 0; frame < 4; ++frame) {
        body.SetLinearVelocity(Vector3(6.0f, 0.0f, 0.0f));
        roster->Update(kFrame);
        if (std::fabs(body.GetLinearVelocity().x) < 1.0f)
            ++braked;
    }
    EXPECT_EQ(lkanga->m_state, 1);
    EXPECT_EQ(braked, 2);
}

// Every kind's death: one death event carrying its position and health ratio, its gold as
// "DROP_COIN" at the same place, and its removal once its dying is over.
TEST_F(BehaviourFrame, EachKindAnnouncesItsDeathOnceDropsItsGoldAndGoesAway)
{
    struct Case {
        const char* kind;
        const char* event;
        size_t coins;
        float removedAfter;  // seconds from death
        bool atInstance;     // the ogres report where they are drawn, below the body
    };
    const Case cases[] = {
        {"lkanga", "LKANGA_DIED", 1, 1.9f, false},
        {"ogre", "OGRE_DIED", 2, 1.9f, true},
        {"flying_skull", "FSKULL_DIED", 1, 3.0f, false},
        {"skeleton_magician", "SMAGICIAN_DIED", 1, 0.95f / 0.75f + 1.0f, false},
        {"mb_flying_skull", "MB00_DIED", 5, 3.0f, false},
        {"mb_lkanga", "MB02_DIED", 5, 1.9f, false},
        {"mb_ogre", "MB01_DIED", 5, 1.9f, true},
    };
    Camera(Vector3(0.0f, 0.0f, 1000.0f));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        events.clear();
        order.clear();
        const uint32_t e = Spawn(c.kind, Vector3(10.0f, 20.0f, 30.0f), 200.0f);
        Frame();
        Get<ztengine::HealthComponent>(e, "health")->m_currentHp = -100.0f;
        const Vector3 at =
            c.atInstance
                ? Get<ztengine::Object3DComponent>(e, "object3D")
                      ->m_instance.GetInstanceConst().m_transform.m_position
                : Get<ztengine::PhysicsBodyComponent>(e, "physicsBody")->m_body.GetPosition();
        float t = 0.0f;
        while (app.m_entityWorld.GetEntityCount() > 0 && t < 6.0f) {
            Frame();
            t += kFrame;
        }
        EXPECT_NEAR(t, c.removedAfter, 0.1f);
        ASSERT_EQ(Count(c.event), 1u);
        EXPECT_NEAR((events[c.event][0] - at).Length(), 0.0f, 0.5f);
        ASSERT_EQ(Count("DROP_COIN"), c.coins);
        for (const Vector3& coin : events["DROP_COIN"])
            EXPECT_EQ(coin, events[c.event][0]);
        EXPECT_EQ(order.front(), c.event) << "the death event comes before the coins";
    }
    // The ratio is taken as it is, negative when the last hit went past zero.
    const uint32_t e = Spawn("lkanga", Vector3(), 100.0f);
    Frame();
    auto* lkanga = Get<ztengine::BehaviourLKangaComponent>(e, "lkanga_logic");
    Get<ztengine::HealthComponent>(e, "health")->m_currentHp = -50.0f;
    Frame();
    EXPECT_FLOAT_EQ(lkanga->m_deathRecord.m_healthRatio, -0.5f);
}

}  // namespace
