#pragma once
// RandomEventSystem: a place in the play state for events that happen at random. None exist
// yet; the room fights of the dungeons run in the dungeon builder.
#include "core/Subsystem.h"

namespace ztengine {

class RandomEventSystem : public Subsystem {
public:
    explicit RandomEventSystem(App* app) : Subsystem(app) {}

    void Init() override {}
    void Update(float) override {}
    void Pause() override {}
    void Resume() override {}
    void Resize(int, int) override {}
    void Exit() override {}
    void NextState(int) override {}
    void SetToCurrentState() override {}
    void Reset() override {}
};

}  // namespace ztengine
