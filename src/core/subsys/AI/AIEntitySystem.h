#pragma once
// The enemy roster: registers the component creators, builds the enemy archetypes and their
// spawn functions, and runs the entity world every frame.
#include <cstdint>
#include <string>

#include "core/Subsystem.h"

namespace ztengine {

class AISpawner;
class ComponentProxy;
class EntityWorld;
class ModelManager;
struct SpawnConfig;

// Places a freshly created enemy where the request says: its body when it has one, else its
// drawn instance.
void ApplySpawnTransform(const SpawnConfig& config, ComponentProxy& entity);

class AIEntitySystem : public Subsystem {
public:
    explicit AIEntitySystem(App* app);
    ~AIEntitySystem() override;

    void Init() override;
    // Empties this frame's enemy positions, then updates every live enemy, which reports its
    // position again. A frame longer than kLongestSingleStep is updated in equal slices no
    // longer than kLongestEnemyStep, at most as many as the loop's longest frame holds.
    void Update(float dt) override;
    void Pause() override {}
    void Resume() override {}
    void Resize(int, int) override {}
    void Exit() override {}
    void NextState(int) override {}
    void SetToCurrentState() override {}
    void Reset() override {}
    static constexpr float kLongestEnemyStep = 1.0f / 60.0f;
    static constexpr float kLongestSingleStep = 1.0f / 50.0f;
    // The number of kLongestEnemyStep slices a frame of dt is lived in (at least 1).
    static int32_t SlicesFor(float dt);

    // Scales the kind's attack damage by the request's damage scale. Kinds without a setup do
    // nothing.
    static void RunComponentSetup(const std::string& kind, const SpawnConfig& config,
                                  ComponentProxy& entity);

private:
    void RegisterCreators();
    // Creates the eight archetypes, loads each model's animation files and fills the archetypes
    // with their components' keys.
    void BuildKinds(ModelManager& models);
    void RegisterSpawnFunctions();
    void RegisterHandlers();

    EntityWorld* m_world;
    AISpawner* m_spawner;
};

}  // namespace ztengine
