// One room fight played at frame lengths from 1/240 s to 0.25 s: three rabbitmen, an lkanga and
// a skeleton magician, the player standing still and firing the weapon's shots four times a
// second at the nearest living enemy (leading it by the shot's flight time). A slow frame steps
// the physics many times and a fast one often not at all; a shot that passed through its target
// between two frames must still strike it, once. The player's hits per shot, the enemy shots
// that land per shot fired, the damage taken per second and the room being cleared may not
// depend on the frame length.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/subsys/AI/behaviours/EnemyWorld.h"
#include "core/subsys/ProjectileSystem/ProjectileSystem.h"
#include "platform/CRand.h"

namespace {

using ztmath::Vector3;

constexpr float kShotSpeed = 250.0f;     // the weapon's
constexpr float kShotInterval = 0.25f;   // seconds between two shots
constexpr float kFightLimit = 60.0f;     // seconds of play the fight may take at most
// The shooters outlast the rabbitmen long enough for their shots to be counted.
constexpr float kShooterHealth = 400.0f;
constexpr float kPlayerHealth = 1.0e6f;
// The floor's top is at y = 0; the player's body rests on it with the eye 3 above its centre.
const Vector3 kEye(0.0f, 7.0f, 70.0f);

struct FightResult {
    int shots = 0;
    int hits = 0;
    int enemyShots = 0;
    int playerHits = 0;
    float damage = 0.0f;
    bool cleared = false;
    float seconds = 0.0f;
};

class RoomFight : public zttest::EnemyWorld {
protected:
    RoomFight()
    {
        for (const char* name : {"SPAWN_PROJECTILE_DECAL"})
            app.m_messagingSystem.RegisterEvent(name);
        // The player takes every blow but cannot fall: the damage is what is measured.
        status->m_invulnerable = false;
        // The game's gravity and a floor to stand on, so that a struck enemy stays in the room.
        ztengine::PhysicsEngine& physics = app.m_physicsEngine;
        physics.SetGravity(Vector3(0.0f, -98.0f, 0.0f));
        ztengine::PhysicsBody floor = physics.CreateStaticBody(
            physics.CreateBoxCollider(Vector3(200.0f, 5.0f, 200.0f)), Vector3(0.0f, -5.0f, 0.0f),
            ztmath::Quaternion());
        floor.SetUserTypeId(ztengine::kBodyTypeScenery);
        floor.SetCollisionCategoryBits(ztengine::kCollisionCategoryScenery);
        Camera(kEye);
        player = PlayerBody(kEye - Vector3(0.0f, 3.0f, 0.0f));
    }

    FightResult Play(float dt)
    {
        ztplatform::Srand(11);
        ztengine::ProjectileSystem flight(&app);
        flight.Init();
        for (float x : {-24.0f, 0.0f, 24.0f})
            Spawn("rabbitman", Vector3(x, 4.0f, 0.0f));
        // The shooters stand off to the player's sides, out of the rabbitmen's way.
        Spawn("lkanga", Vector3(70.0f, 5.0f, 50.0f), kShooterHealth);
        Spawn("lkanga", Vector3(-70.0f, 5.0f, 90.0f), kShooterHealth);
        Spawn("skeleton_magician", Vector3(-90.0f, 4.0f, 60.0f), kShooterHealth);
        health->m_maxHealth = kPlayerHealth;
        health->m_currentHealth = kPlayerHealth;

        FightResult result;
        float nextShot = 0.0f;
        float t = 0.0f;
        while (t < kFightLimit && app.m_entityWorld.GetEntityCount() > 0) {
            // The game's order: the enemies, the physics step, the weapon, the projectiles.
            roster->Update(dt);
            app.m_physicsEngine.Update(dt);
            if (t >= nextShot) {
                Vector3 target;
                Vector3 velocity;
                if (NearestLivingEnemy(target, velocity)) {
                    const Vector3 from = kEye + (target - kEye).Normalized() * 3.0f;
                    const float flight = (target - from).Length() / kShotSpeed;
                    ztengine::ProjectileRequest shot;
                    shot.m_position = from;
                    shot.m_direction = (target + velocity * flight - from).Normalized();
                    shot.m_speed = kShotSpeed;
                    shot.m_size = 0.75f;
                    shot.m_life = 1.0f;
                    shot.m_kind = 1;
                    projectiles->m_requests.push_back(shot);
                    ++result.shots;
                }
                nextShot += kShotInterval;
            }
            flight.Update(dt);
            // The player stands still under the camera, however the blows push its body.
            player.SetTransform(kEye - Vector3(0.0f, 3.0f, 0.0f), ztmath::Quaternion());
            player.SetLinearVelocity(Vector3());
            t += dt;
        }
        result.seconds = t;
        result.cleared = app.m_entityWorld.GetEntityCount() == 0;
        result.hits = static_cast<int>(Count("RABBITMAN_GOT_HIT") + Count("LKANGA_GOT_HIT"));
        result.enemyShots = static_cast<int>(Count("LKANGA_SHOOT") + Count("SMAGICIAN_SHOOT"));
        result.playerHits = static_cast<int>(hits.size());
        result.damage = kPlayerHealth - health->m_currentHealth;
        flight.Exit();
        return result;
    }

    ztengine::PhysicsBody player;

    // The body of the nearest enemy that still has health, and its velocity.
    bool NearestLivingEnemy(Vector3& at, Vector3& velocity)
    {
        const auto& entities = app.m_entityWorld.GetEntities();
        float best = -1.0f;
        for (uint32_t i = entities.m_head; entities.IsValidIndex(i); i = entities.Next(i)) {
            auto* body = entities.At(i)->Find<ztengine::PhysicsBodyComponent>("physicsBody");
            auto* health = entities.At(i)->Find<ztengine::HealthComponent>("health");
            if (body == nullptr || health == nullptr || health->m_currentHp <= 0.0f)
                continue;
            const Vector3 p = body->m_body.GetPosition();
            const float d = (p - kEye).LengthSquared();
            if (best < 0.0f || d < best) {
                best = d;
                at = p;
                velocity = body->m_body.GetLinearVelocity();
            }
        }
        return best >= 0.0f;
    }
};

TEST_F(RoomFight, HitsLandingShotsAndDamageTakenDoNotDependOnTheFrameLength)
{
    struct Case {
        const char* name;
        float dt;
    };
    // 1/60 s first: the others are measured against it.
    const Case cases[] = {{"1/60 s", 1.0f / 60.0f},
                          {"1/240 s", 1.0f / 240.0f},
                          {"1/144 s", 1.0f / 144.0f},
                          {"0.1 s", 0.1f},
                          {"0.25 s", 0.25f}};
    float hitsPerShot = 0.0f;
    float landedPerShot = 0.0f;
    float damagePerSecond = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh room for every frame length: the fixture's world is rebuilt by hand.
        app.m_entityWorld.DestroyAllEntities();
        events.clear();
        hits.clear();
        const FightResult fight = Play(c.dt);
        const float perShot = fight.shots > 0 ? static_cast<float>(fight.hits) / fight.shots : 0.0f;
        const float landed =
            fight.enemyShots > 0 ? static_cast<float>(fight.playerHits) / fight.enemyShots : 0.0f;
        const float perSecond = fight.damage / fight.seconds;
        std::printf("%s: %d hits from %d shots (%.3f per shot); %d of %d enemy shots landed "
                    "(%.3f); %.1f damage in %.2f s (%.2f per second)\n",
                    c.name, fight.hits, fight.shots, perShot, fight.playerHits, fight.enemyShots,
                    landed, fight.damage, fight.seconds, perSecond);
        EXPECT_TRUE(fight.cleared) << "enemies still standing after " << kFightLimit << " s";
        EXPECT_LE(fight.hits, fight.shots) << "a shot struck more than once";
        EXPECT_LE(fight.playerHits, fight.enemyShots) << "an enemy shot struck the player twice";
        if (hitsPerShot == 0.0f) {
            hitsPerShot = perShot;
            landedPerShot = landed;
            damagePerSecond = perSecond;
            EXPECT_GT(hitsPerShot, 0.5f);
            EXPECT_GT(landedPerShot, 0.5f);
            EXPECT_GT(fight.enemyShots, 20);
        } else {
            EXPECT_NEAR(perShot, hitsPerShot, 0.1f * hitsPerShot) << "player's hits per shot";
            EXPECT_NEAR(landed, landedPerShot, 0.1f * landedPerShot) << "enemy shots landing";
            EXPECT_NEAR(perSecond, damagePerSecond, 0.1f * damagePerSecond)
                << "damage taken per second";
        }
    }
}

}  // namespace
