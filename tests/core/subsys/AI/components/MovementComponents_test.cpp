// Chasing, shooting through the projectile queue, charging with a sensor and the near-target
// sensor, in a real physics world without gravity.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/physics-engine/CollisionVocabulary.h"
#include "core/subsys/AI/components/ComponentWorld.h"

namespace {

using ztengine::ChargeAttackTowardsTargetComponent;
using ztengine::ChasePlayerComponent;
using ztengine::ColliderNearTargetCheckComponent;
using ztengine::Params;
using ztengine::PhysicsBody;
using ztengine::PhysicsBodyComponent;
using ztengine::ShootProjectileComponent;
using ztmath::Quaternion;
using ztmath::Vector3;

// Tests the chase push, projectile requests, the near-target sensor and the timed charge against a
// physics world with gravity switched off. The fixture builds parameter sets for enemy bodies and
// sensors and makes player spheres. Each test registers archetypes, creates entities from them,
// then either calls a component method directly or advances whole frames with Frame(). It then
// checks component fields, body velocities and the projectile queue. Without gravity, a body's
// speed and height change only through the components' pushes and contacts.
class MovementComponents : public zttest::ComponentWorld {
protected:
    MovementComponents() { physics.SetGravity(Vector3()); }

    // Enemy body parameters; the default mass of 1 makes each impulse equal the change in velocity
    // it causes.
    Params Body(const Vector3& at, float mass = 1.0f)
    {
        Params p;
        p.SetVec3("position", at);
        p.SetFloat("mass", mass);
        p.SetInt("collision_cat_bits", ztengine::kCollisionCategoryEnemy);
        p.SetInt("collision_mask_bits", ztengine::kCollisionMaskEnemy);
        p.SetInt("collision_typeid", ztengine::kBodyTypeEnemy);
        return p;
    }
    // The sensor uses the enemy category and masks only the player category; both the near check
    // and the charge use this set.
    Params Sensor()
    {
        Params p;
        p.SetInt("collision_cat_bits", ztengine::kCollisionCategoryEnemy);
        p.SetInt("collision_mask_bits", ztengine::kCollisionCategoryPlayer);
        return p;
    }
    // Sleeping is disabled so the player sphere keeps reporting contacts while it rests inside a
    // sensor.
    PhysicsBody Player(const Vector3& at)
    {
        PhysicsBody body = physics.CreateDynamicRigidBody(physics.CreateSphereCollider(1.0f), at,
                                                          Quaternion(), 1.0f);
        body.SetUserTypeId(ztengine::kBodyTypePlayer);
        body.DisableSleeping();
        return body;
    }
};

TEST_F(MovementComponents, ChasePushesAlongTheDirectionUpToTheMaximumSpeed)
{
    Archetype("chaser", {{"physicsBody", Body(Vector3())}, {"chase", Params()}});
    // This archetype has a chase but no physics body, and the end of the test uses it.
    Archetype("bodiless", {{"chase", Params()}});
    const uint32_t e = world.CreateEntity(world.GetArchetype("chaser"));
    auto* chase = Component<ChasePlayerComponent>(e, "chase");
    PhysicsBody body = Component<PhysicsBodyComponent>(e, "physicsBody")->m_body;

    struct Case {
        const char* what;
        Vector3 target;
        Vector3 startVelocity;
        float dt;
        bool flat;
        Vector3 velocityAfter;
    };
    // Force 4, dt 0.5 and mass 1 give a push of 2 along the unit direction. A flat target
    // (0,500,3) becomes (0,0,3), so the push is (0,0,2). A target straight above flattens to zero,
    // so there is no push. A body already moving at 5 along the direction gets nothing more.
    // Motion across the direction, such as z 50, stays as it is.
    const Case cases[] = {
        {"toward the target", Vector3(10.0f, 0.0f, 0.0f), Vector3(), 0.5f, false,
         Vector3(2.0f, 0.0f, 0.0f)},
        {"dt 0 pushes nothing", Vector3(10.0f, 0.0f, 0.0f), Vector3(), 0.0f, false, Vector3()},
        {"flat ignores height", Vector3(0.0f, 500.0f, 3.0f), Vector3(), 0.5f, true,
         Vector3(0.0f, 0.0f, 2.0f)},
        {"straight above, flat", Vector3(0.0f, 500.0f, 0.0f), Vector3(), 0.5f, true, Vector3()},
        {"at the maximum speed", Vector3(10.0f, 0.0f, 0.0f), Vector3(5.0f, 0.0f, 0.0f), 0.5f,
         false, Vector3(5.0f, 0.0f, 0.0f)},
        {"sideways motion is not limited", Vector3(10.0f, 0.0f, 0.0f),
         Vector3(0.0f, 0.0f, 50.0f), 0.5f, false, Vector3(2.0f, 0.0f, 50.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Position and velocity are reset so each case starts from rest at the origin.
        body.SetTransform(Vector3(), Quaternion());
        body.SetLinearVelocity(c.startVelocity);
        // Force 4 for dt 0.5: an impulse of 2 on a body of mass 1.
        chase->MoveTowards(c.target, 4.0f, 5.0f, c.dt, c.flat);
        const Vector3 v = body.GetLinearVelocity();
        EXPECT_NEAR(v.x, c.velocityAfter.x, 1e-5f);
        EXPECT_NEAR(v.y, c.velocityAfter.y, 1e-5f);
        EXPECT_NEAR(v.z, c.velocityAfter.z, 1e-5f);
    }
    // MoveTowards on an entity without a body must simply return; the only check is that nothing
    // fails.
    const uint32_t bare = world.CreateEntity(world.GetArchetype("bodiless"));
    Component<ChasePlayerComponent>(bare, "chase")->MoveTowards(Vector3(1.0f, 0.0f, 0.0f), 4.0f,
                                                                  5.0f, 0.5f, false);
}

TEST_F(MovementComponents, ShootQueuesARequestAndSendsTheKindsEvent)
{
    std::vector<std::string> sent;
    std::vector<Vector3> payloads;
    // Each handler records its own name and the Vector3 payload, so the test can see which kind's
    // event fired and from where.
    for (const char* name : {"SMAGICIAN_SHOOT", "LKANGA_SHOOT", "MB01_RADIAL_SHOOT", "MB02_SHOOT"})
        app.m_messagingSystem.RegisterHandler(name, [&, name](const ztengine::IEvent& e) {
            sent.push_back(name);
            payloads.push_back(*static_cast<const Vector3*>(e.m_data));
        });
    struct Case {
        int32_t type;
        const char* event;
    };
    // Kinds 1, 3 and 6 queue a request but send no event.
    const Case cases[] = {{0, "SMAGICIAN_SHOOT"}, {1, nullptr}, {2, "LKANGA_SHOOT"},
                          {3, nullptr},           {4, "MB01_RADIAL_SHOOT"}, {5, "MB02_SHOOT"},
                          {6, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Params p;
        p.SetInt("projectile_type", c.type);
        p.SetFloat("damage", 35.9f);
        p.SetFloat("projectile_speed", 45.0f);
        p.SetFloat("projectile_life_timer", 2.0f);
        p.SetInt("projectile_radius", 9);  // wrong type: keeps 1.0
        const std::string name = "shooter" + std::to_string(c.type);
        Archetype(name.c_str(), {{"shoot_projectile", p}});
        const uint32_t e = world.CreateEntity(world.GetArchetype(name.c_str()));
        // The records and the queue are cleared so the checks see only this one shot.
        sent.clear();
        payloads.clear();
        projectiles->m_requests.clear();
        const Vector3 from(1.0f, 2.0f, 3.0f);
        Component<ShootProjectileComponent>(e, "shoot_projectile")
            ->Shoot(from, Vector3(0.0f, 0.0f, 1.0f));

        ASSERT_EQ(projectiles->m_requests.size(), 1u);
        const ztengine::ProjectileRequest& r = projectiles->m_requests.front();
        EXPECT_EQ(r.m_command, 0);
        EXPECT_EQ(r.m_position, from);
        EXPECT_EQ(r.m_direction, Vector3(0.0f, 0.0f, 1.0f));
        EXPECT_EQ(r.m_speed, 45.0f);
        EXPECT_EQ(r.m_size, 1.0f);
        EXPECT_EQ(r.m_life, 2.0f);
        EXPECT_EQ(r.m_damage, 35) << "truncated toward zero";
        EXPECT_EQ(r.m_kind, c.type);
        // Gravity, mass, trail, command and id are fixed and do not come from the parameters.
        EXPECT_EQ(r.m_gravity, Vector3());
        EXPECT_EQ(r.m_mass, 0.0f);
        EXPECT_EQ(r.m_trail, 1);
        EXPECT_EQ(r.m_id, 0);
        if (c.event == nullptr) {
            EXPECT_TRUE(sent.empty());
        } else {
            EXPECT_EQ(sent, std::vector<std::string>{c.event});
            ASSERT_FALSE(payloads.empty());
            EXPECT_EQ(payloads.front(), from);
        }
    }
    // The defaults of a bare creator.
    Archetype("plain", {{"shoot_projectile", Params()}});
    // A creator with empty parameters shows the built-in speed, life time, kind and damage.
    auto* plain = Component<ShootProjectileComponent>(world.CreateEntity(world.GetArchetype("plain")),
                                                      "shoot_projectile");
    EXPECT_EQ(plain->m_speed, 20.0f);
    EXPECT_EQ(plain->m_lifeTime, 3.0f);
    EXPECT_EQ(plain->m_projectileType, 0);
    EXPECT_EQ(plain->m_damage, 0.0f);
}

TEST_F(MovementComponents, TheNearSensorReportsATouchOnceUntilItsLatchIsReset)
{
    Params sensor = Sensor();
    Archetype("watcher", {{"object3D", Params()},
                          {"physicsBody", Body(Vector3(0.0f, 0.0f, 0.0f), 100.0f)},
                          {"collider_near_target_check", sensor}});
    const uint32_t e = world.CreateEntity(world.GetArchetype("watcher"));
    auto* check = Component<ColliderNearTargetCheckComponent>(e, "collider_near_target_check");
    int touches = 0;
    check->OnTouchPlayer = [&] { ++touches; };
    // Inside the sensor's radius of 5, clear of the enemy's own body of radius 5? No: enemy
    // bodies are spheres of radius 5 too, so the player stands in both; only the sensor counts.
    PhysicsBody player = Player(Vector3(30.0f, 0.0f, 0.0f));

    // At x 30 the player is far outside the sensor's reach.
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(touches, 0) << "out of reach";
    player.SetTransform(Vector3(4.0f, 0.0f, 0.0f), Quaternion());
    for (int i = 0; i < 10; ++i)
        Frame();
    // Ten frames of overlap give one report, because m_touched latches after the first.
    EXPECT_EQ(touches, 1);
    EXPECT_TRUE(check->m_touched);
    // Clearing the latch arms the sensor again while the player is still inside.
    check->m_touched = false;
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(touches, 2) << "reported again once the latch is reset, while still touching";

    // The sensor follows the enemy's body.
    auto* body = Component<PhysicsBodyComponent>(e, "physicsBody");
    // Moving the enemy 200 away and placing the player 3 from it checks that the sensor moved with
    // the body.
    body->m_body.SetTransform(Vector3(200.0f, 0.0f, 0.0f), Quaternion());
    player.SetTransform(Vector3(203.0f, 0.0f, 0.0f), Quaternion());
    // Earlier contacts may have left the player moving; stopping it keeps it inside the sensor.
    player.SetLinearVelocity(Vector3());
    check->m_touched = false;
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(touches, 3);
    EXPECT_NEAR(check->m_sensor.GetPosition().x, body->m_body.GetPosition().x, 1e-3f);

    // A body of another type never counts.
    check->m_touched = false;
    // The player still overlaps, but with the enemy type id it no longer counts.
    player.SetUserTypeId(ztengine::kBodyTypeEnemy);
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(touches, 3);
}

TEST_F(MovementComponents, AChargeEndsOnTimeOnDistanceOrOnTouchingThePlayer)
{
    Params charge = Sensor();
    charge.SetFloat("charging_time", 0.5f);
    charge.SetFloat("charge_end_dist", 6.0f);
    charge.SetFloat("charge_move_speed", 600.0f);
    charge.SetFloat("charge_max_speed_cap", 8.0f);
    Params health;
    health.SetFloat("current_hp", 10.0f);
    health.SetFloat("max_hp", 10.0f);
    Archetype("charger", {{"object3D", Params()},
                          {"physicsBody", Body(Vector3(), 10.0f)},
                          {"health", health},
                          {"charge_attack_towards_target", charge}});
    const uint32_t e = world.CreateEntity(world.GetArchetype("charger"));
    auto* component = Component<ChargeAttackTowardsTargetComponent>(e, "charge_attack_towards_target");
    PhysicsBody body = Component<PhysicsBodyComponent>(e, "physicsBody")->m_body;
    int starts = 0;
    int hits = 0;
    component->OnChargeStart = [&] { ++starts; };
    component->OnChargeHit = [&] { ++hits; };

    // An entity that has never been given a charge reports finished after its first update.
    EXPECT_FALSE(component->m_finished);
    Frame();
    EXPECT_TRUE(component->m_finished) << "the first update ends the empty charge";

    // On time: the speed cap keeps it within the end distance for the whole half second.
    component->StartCharge(Vector3(0.0f, 40.0f, 100.0f));
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(component->m_chargeDirection, Vector3(0.0f, 0.0f, 1.0f)) << "flat direction";
    // A second StartCharge during a running charge is ignored, so the direction and start count
    // stay as they were.
    component->StartCharge(Vector3(100.0f, 0.0f, 0.0f));
    EXPECT_EQ(starts, 1) << "a running charge ignores a restart";
    int frames = 0;
    while (!component->m_finished && frames < 100) {
        Frame();
        ++frames;
    }
    // A charging time of 0.5 s at about 60 frames a second is about 30 frames.
    EXPECT_NEAR(frames, 30, 1);
    EXPECT_GT(body.GetPosition().z, 1.0f);
    EXPECT_LT(body.GetPosition().z, 6.0f);
    // The bound is the cap of 8 plus one frame's push. A force of 600 over 1/60 s on mass 10 adds
    // 1, giving 9.
    EXPECT_LE(body.GetLinearVelocity().Length(), 8.0f + 600.0f / 60.0f / 10.0f + 1e-3f);

    // On distance: a faster charge passes the end distance before its time is up.
    body.SetLinearVelocity(Vector3());
    // The cap and its square are set together because the component keeps both.
    component->m_speedCap = 100.0f;
    component->m_speedCapSq = 100.0f * 100.0f;
    // A longer charging time with a higher cap means the end distance stops this charge, not the
    // timer.
    component->m_chargingTime = 5.0f;
    component->StartCharge(body.GetPosition() + Vector3(0.0f, 0.0f, 100.0f));
    const Vector3 start = body.GetPosition();
    frames = 0;
    while (!component->m_finished && frames < 300) {
        Frame();
        ++frames;
    }
    // Finishing well before the 300-frame limit shows the 5 s timer did not end it.
    EXPECT_LT(frames, 299);
    // The body passes the end distance of 6 but stops within a few frames after it.
    EXPECT_GT((body.GetPosition() - start).Length(), 6.0f);
    EXPECT_LT((body.GetPosition() - start).Length(), 12.0f);
    EXPECT_EQ(hits, 0);

    // Touching the player ends the charge and is reported once.
    body.SetLinearVelocity(Vector3());
    // The cap returns to 8 so the body reaches the player 3 ahead without skipping past.
    component->m_speedCap = 8.0f;
    component->m_speedCapSq = 64.0f;
    PhysicsBody player = Player(body.GetPosition() + Vector3(0.0f, 0.0f, 3.0f));
    component->StartCharge(body.GetPosition() + Vector3(0.0f, 0.0f, 100.0f));
    for (int i = 0; i < 10; ++i)
        Frame();
    // Ten frames of contact give one report, and m_hitThisCharge records it.
    EXPECT_EQ(hits, 1);
    EXPECT_TRUE(component->m_finished);
    EXPECT_TRUE(component->m_hitThisCharge);

    // Dead: no charge step, but the sensor keeps following the body.
    player.SetTransform(Vector3(500.0f, 0.0f, 0.0f), Quaternion());
    Frame();
    Component<ztengine::HealthComponent>(e, "health")->m_currentHp = 0.0f;
    // Setting m_finished lets StartCharge be accepted, so only the zero health can stop the push.
    component->m_finished = true;
    component->StartCharge(body.GetPosition() + Vector3(100.0f, 0.0f, 0.0f));
    const Vector3 before = body.GetLinearVelocity();
    body.SetTransform(Vector3(-50.0f, 0.0f, 0.0f), Quaternion());
    Frame();
    // At zero health the charge step does nothing, so the velocity stays the same.
    EXPECT_EQ(body.GetLinearVelocity(), before) << "no push while dead";
    // The sensor is still moved to the body's new position at x -50.
    EXPECT_NEAR(component->m_sensor.GetPosition().x, body.GetPosition().x, 1e-3f);
}

}  // namespace
