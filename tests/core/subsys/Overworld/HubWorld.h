#pragma once
// The hub with the player in it, without a window: the real physics world under the game's
// gravity, the character controller on scripted keys, the enemies' roster, the projectile system
// and the overworld, stepped frame by frame in the game's order, in a fresh copy of the runtime
// folder so the hub's model files are found. The player's body is made before the hub's, as at
// the game's start-up.
#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/MessagingSystem.h"
#include "core/gui/GuiHarness.h"
#include "core/math/Basis.h"
#include "core/physics-engine/PhysicsEngine.h"
#include "core/resources/ModelManager.h"
#include "core/subsys/AI/AIEntitySystem.h"
#include "core/subsys/CharacterControllerSystem/CharacterControllerSystem.h"
#include "core/subsys/Overworld/Overworld.h"
#include "core/subsys/ProjectileSystem/ProjectileSystem.h"
#include "core/subsys/sharedData/AISpawner/AISpawner.h"
#include "core/subsys/sharedData/CameraRecords.h"
#include "core/subsys/sharedData/FadeMessageQueue.h"
#include "core/subsys/sharedData/FeedbackRecords.h"
#include "core/subsys/sharedData/GameStats.h"
#include "core/subsys/sharedData/LevelRecords.h"
#include "core/subsys/sharedData/PlayerMovement.h"
#include "core/subsys/sharedData/PlayerRecords.h"
#include "core/subsys/sharedData/PlayerStatus.h"
#include "core/subsys/sharedData/ProjectilesShared.h"
#include "platform/CRand.h"
#include "support/AppFixture.h"
#include "support/FakeInput.h"
#include "support/HeadlessApp.h"
#include "support/NullRenderer3D.h"
#include "support/TestSupport.h"

namespace hubtest {

class HubWorldApp : public zttest::HeadlessApp {
public:
    HubWorldApp()
        : m_workDir(zttest::MakeRuntimeWorkspace("hubworld")),
          m_previousDir(std::filesystem::current_path())
    {
        std::filesystem::current_path(m_workDir);
        m_graphics3DService = &renderer;
        m_inputService = &input;
        input.SetCursorEnabled(false);
        zttest::CaptureStdout([&] { m_messagingSystem.LoadEventNames("EventNames.txt"); });
        status = AddSharedData<ztengine::PlayerStatus>("PlayerStatus");
        AddSharedData<ztengine::PlayerHealth>("PlayerHealth");
        AddSharedData<ztengine::CameraShakeData>("CameraShakeData");
        AddSharedData<ztengine::HitDirectionFeedbackData>("HitDirectionFeedbackData");
        AddSharedData<ztengine::PlayerStatusEffectData>("PlayerStatusEffectData")->m_effect =
            ztengine::PlayerStatusEffectData::None;
        AddSharedData<ztengine::PlayerMovement>("PlayerMovement");
        body = AddSharedData<ztengine::PhysicsBody>("PlayerController");
        levelState = AddSharedData<ztengine::LevelState>("LevelState");
        AddSharedData<ztengine::FadeMessageQueue>("FadeMessageQueue");
        projectiles = AddSharedData<ztengine::ProjectilesShared>("ProjectilesShared");
        AddSharedData<ztgame::GameStats>("GameStats")->m_printOnChange = false;
        spawner = AddSharedData<ztengine::AISpawner>("AISpawner", this);
        auto* models = AddSharedData<ztengine::ModelManager>("ModelManager");
        models->m_defaultModel = renderer.CreateModel(static_cast<uint32_t>(renderer.CreateCubeMesh()), 0);
    }
    ~HubWorldApp() override
    {
        ReleaseSharedData();
        std::error_code ignored;
        std::filesystem::current_path(m_previousDir, ignored);
    }

    void ChangeState(const char* name) override { stateChanges.push_back(name); }

    zttest::NullRenderer3D renderer{1280, 800};
    zttest::FakeInput input;
    ztengine::PlayerStatus* status = nullptr;
    ztengine::PhysicsBody* body = nullptr;
    ztengine::LevelState* levelState = nullptr;
    ztengine::ProjectilesShared* projectiles = nullptr;
    ztengine::AISpawner* spawner = nullptr;
    std::vector<std::string> stateChanges;

private:
    std::filesystem::path m_workDir;
    std::filesystem::path m_previousDir;
};

class HubWorld {
public:
    // `mass`: the player's, as playerSettings.ini would give it (the stock 50 by default).
    explicit HubWorld(float frame, float mass = 50.0f) : dt(frame)
    {
        ztplatform::Srand(1);
        app.status->m_playerMass = mass;
        // The physics system's gravity, set before any body takes the world's.
        app.m_physicsEngine.SetGravity({0.0f, -98.0f, 0.0f});
        controller.Init();
        zttest::CaptureStdout([&] {
            roster.Init();
            projectiles.Init();
            hub.Init();
        });
    }
    ~HubWorld() { app.m_entityWorld.DestroyAllEntities(); }

    // One frame in the game's order: the player, the enemies, the world's step, the shots,
    // the hub, then the input's end of frame.
    void Frame()
    {
        printed += zttest::CaptureStdout([&] {
            controller.Update(dt);
            roster.Update(dt);
            app.m_physicsEngine.Update(dt);
            projectiles.Update(dt);
            hub.Update(dt);
        });
        app.input.EndFrame();
    }
    // Frames for `seconds` of play.
    void Run(float seconds)
    {
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i)
            Frame();
    }
    // The player's body put at `position` (its centre) and left to come to rest.
    void Place(const ztmath::Vector3& position)
    {
        app.m_messagingSystem.SendEventByName("PLAYER_SET_POSITION", ztengine::IEvent(0, &position));
        Run(1.0f);
    }
    // The view turned level toward `direction`: the controller walks by it.
    void Face(const ztmath::Vector3& direction)
    {
        ztmath::Basis basis;
        basis.forward = ztmath::Vector3(direction.x, 0.0f, direction.z).Normalized();
        basis.up = {0.0f, 1.0f, 0.0f};
        basis.right = basis.up.Cross(basis.forward);
        app.renderer.SetCameraBasis(basis);
    }
    ztmath::Vector3 Position() const { return app.body->GetPosition(); }

    float dt;
    zttest::GuiHarness gui;
    HubWorldApp app;
    ztengine::CharacterControllerSystem controller{&app};
    ztengine::AIEntitySystem roster{&app};
    ztengine::ProjectileSystem projectiles{&app};
    ztengine::Overworld hub{&app};
    std::string printed;
};

}  // namespace hubtest
