/*
 * Builds the enemy systems on a headless app so tests can run enemies without a window. The
 * constructor registers a recording handler for each listed event, installs the shared data under
 * its name, turns gravity off and initialises the roster. Tests then place the player's eye with
 * Camera, create enemies with Spawn, reach their components with Get and advance time with Frame.
 * Afterwards they read what was sent through events, order, hits and Count.
 */
#pragma once
// The real roster without a window: real Bullet without world gravity, the CPU renderer with the
// camera standing where the player is, the player's records, and every event the enemies send
// recorded with the position it carries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ai/framework/EntityWorld.h"
#include "core/physics-engine/CollisionVocabulary.h"
#include "core/resources/ModelManager.h"
#include "core/subsys/AI/AIEntitySystem.h"
#include "core/subsys/AI/components/LifeComponents.h"
#include "core/subsys/AI/components/MovementComponents.h"
#include "core/subsys/AI/components/PresenceComponents.h"
#include "core/subsys/sharedData/AISpawner/AISpawner.h"
#include "core/subsys/sharedData/CombatRecords.h"
#include "core/subsys/sharedData/GameStats.h"
#include "core/subsys/sharedData/PlayerRecords.h"
#include "core/subsys/sharedData/PlayerStatus.h"
#include "core/subsys/sharedData/ProjectilesShared.h"
#include "platform/CRand.h"
#include "support/HeadlessApp.h"
#include "support/NullRenderer3D.h"

namespace zttest {

// Hands the given renderer to the app as its 3D graphics service; the app keeps the pointer and
// does not own the renderer.
class EnemyApp : public HeadlessApp {
public:
    explicit EnemyApp(ztengine::Graphics3D* renderer) { m_graphics3DService = renderer; }
};

class EnemyWorld : public ::testing::Test {
protected:
    // One sixtieth of a second, the default step for Frame and the unit tests add up to measure
    // time.
    static constexpr float kFrame = 1.0f / 60.0f;

    EnemyWorld()
    {
        // Every test meets the game's generator as a fresh program does, whatever ran before it
        // in this process: the enemies pick their sides and aims from it.
        ztplatform::Srand(1);
        for (const char* name :
             {"ERASE_ALL_ENEMIES", "KILL_ALL_ENEMIES", "EVENT_RESTART", "PLAYER_GOT_HIT",
              "DROP_COIN", "FSKULL_DIED", "MB00_DIED", "MB00_GOT_HIT", "MB00_GOT_HIT_INVUL",
              "FSKULL_GOT_HIT", "LKANGA_GOT_HIT", "LKANGA_SHOOT", "LKANGA_DIED", "MB02_GOT_HIT",
              "MB02_SHOOT", "MB02_SLIDE_DODGE", "MB02_DIED", "OGRE_GOT_HIT", "OGRE_CHARGE",
              "OGRE_DIED", "MB01_GOT_HIT", "MB01_CHARGE", "MB01_RADIAL_SHOOT", "MB01_DIED",
              "SMAGICIAN_GOT_HIT", "SMAGICIAN_SHOOT", "SMAGICIAN_DIED", "RABBITMAN_GOT_HIT",
              "RABBITMAN_DIED"}) {
            app.m_messagingSystem.RegisterEvent(name);
            const std::string key = name;
            // The name is copied into the lambda, so each handler files its events under its own
            // key; the loop variable is gone once the loop ends.
            app.m_messagingSystem.RegisterHandler(name, [this, key](const ztengine::IEvent& e) {
                // An event with no data is recorded as a zero vector, so Count still counts it.
                events[key].push_back(e.m_data != nullptr
                                          ? *static_cast<const ztmath::Vector3*>(e.m_data)
                                          : ztmath::Vector3());
                // The hit record is copied into hits, so tests can read a hit after the event has
                // been handled.
                if (key == "PLAYER_GOT_HIT")
                    hits.push_back(*static_cast<const ztengine::PlayerHitRecord*>(e.m_data));
                // One entry per event in arrival order, so a test can check which event came
                // first, such as a death before its coins.
                order.push_back(key);
            });
        }
        models = app.AddSharedData<ztengine::ModelManager>("ModelManager");
        // A cube model is made the default, so enemies created through the model manager have a
        // model without any files.
        models->m_defaultModel = renderer.CreateModel(renderer.CreateCubeMesh(), 0);
        spawner = app.AddSharedData<ztengine::AISpawner>("AISpawner", &app);
        projectiles = app.AddSharedData<ztengine::ProjectilesShared>("ProjectilesShared");
        stats = app.AddSharedData<ztgame::GameStats>("GameStats");
        // Stops the stats from printing on every change, which keeps test output quiet.
        stats->m_printOnChange = false;
        health = app.AddSharedData<ztengine::PlayerHealth>("PlayerHealth");
        status = app.AddSharedData<ztengine::PlayerStatus>("PlayerStatus");
        app.m_physicsEngine.SetGravity(ztmath::Vector3());
        roster = std::make_unique<ztengine::AIEntitySystem>(&app);
        roster->Init();
    }
    // Entities are destroyed first, while the roster and shared data they were made with still
    // exist; only then go the roster and the shared data.
    ~EnemyWorld() override
    {
        app.m_entityWorld.DestroyAllEntities();
        roster.reset();
        app.ReleaseSharedData();
    }

    void Camera(const ztmath::Vector3& at) { renderer.SetCameraPosition(at); }

    // Spawns one enemy through its kind's spawn function and returns its entity.
    uint32_t Spawn(const char* kind, const ztmath::Vector3& at, float hp = 100.0f,
                   float damageScale = 1.0f)
    {
        ztengine::SpawnConfig config;
        config.m_position = at;
        config.m_health = hp;
        config.m_damageScale = damageScale;
        // Records which of ids 0 to 4095 are already in use, so the first id that becomes valid
        // after the spawn is the new enemy. A kind that creates several entities gets its lowest
        // new id returned. An id at 4096 or above is missed, which reports a failure and returns
        // 0.
        std::vector<bool> before(4096);
        for (uint32_t i = 0; i < before.size(); ++i)
            before[i] = app.m_entityWorld.IsValidEntity(i);
        spawner->GetSpawnerFN(spawner->GetSpawnerHandle(kind))(app.m_entityWorld, config);
        for (uint32_t i = 0; i < before.size(); ++i)
            if (!before[i] && app.m_entityWorld.IsValidEntity(i))
                return i;
        ADD_FAILURE() << "no entity spawned for " << kind;
        return 0;
    }

    template <class T>
    T* Get(uint32_t entity, const char* name)
    {
        return app.m_entityWorld.GetEntity(entity).Find<T>(name);
    }

    // One frame in the game's order: the enemies, then the physics step.
    void Frame(float dt = kFrame)
    {
        roster->Update(dt);
        app.m_physicsEngine.Update(dt);
    }

    // Uses find rather than the map's operator[], so asking about an event never sent gives 0
    // without adding an empty entry.
    size_t Count(const char* event) const
    {
        auto found = events.find(event);
        return found == events.end() ? 0 : found->second.size();
    }

    ztengine::PhysicsBody PlayerBody(const ztmath::Vector3& at)
    {
        ztengine::PhysicsEngine& physics = app.m_physicsEngine;
        ztengine::PhysicsBody body = physics.CreateDynamicRigidBody(
            physics.CreateCapsuleCollider(2.5f, 3.0f), at, ztmath::Quaternion(), 50.0f);
        body.DisableSleeping();
        body.SetUserTypeId(ztengine::kBodyTypePlayer);
        body.SetCollisionCategoryBits(ztengine::kCollisionCategoryPlayer);
        // The player collides with every category in the low sixteen bits and is marked with the
        // player's type and category.
        body.SetCollisionMaskBits(0xFFFF);
        return body;
    }

    // The renderer is declared before app so that it exists when app's initialiser takes its
    // address.
    NullRenderer3D renderer;
    EnemyApp app{&renderer};
    ztengine::ModelManager* models = nullptr;
    ztengine::AISpawner* spawner = nullptr;
    ztengine::ProjectilesShared* projectiles = nullptr;
    ztgame::GameStats* stats = nullptr;
    ztengine::PlayerHealth* health = nullptr;
    ztengine::PlayerStatus* status = nullptr;
    std::unique_ptr<ztengine::AIEntitySystem> roster;
    std::map<std::string, std::vector<ztmath::Vector3>> events;
    std::vector<ztengine::PlayerHitRecord> hits;
    std::vector<std::string> order;
};

}  // namespace zttest
