#pragma once
// ShrineSystem: the shop shrines. Near one, looking at it, the player is told how to open the
// shop, and E (or pad button 2) opens it.
#include <cstdint>

#include "core/Subsystem.h"
#include "core/subsys/sharedData/PlayerMovement.h"

namespace ztengine {

class TextManager;
struct PlayCover;
struct ShrineContainer;

class ShrineSystem : public Subsystem {
public:
    static constexpr int kOpenKey = 69;  // E
    static constexpr int kOpenPadButton = 2;
    static constexpr const char* kShopState = "SHRINE_UI_STATE";

    explicit ShrineSystem(App* app);
    ~ShrineSystem() override;

    void Init() override;
    void Update(float dt) override;
    void NextState(int newState) override;
    void Pause() override {}
    void Resume() override {}
    void Resize(int, int) override {}
    void Exit() override {}
    void SetToCurrentState() override {}
    void Reset() override {}

    // Whether any shop shrine is in reach of the way walked up to the last update.
    bool AnyShrineInReach();

    ShrineContainer* m_shrines = nullptr;
    TextManager* m_textManager = nullptr;
    uint32_t m_font = 0;
    uint32_t m_prompt = 0xFFFFFFFFu;
    PlayerMovement* m_movement = nullptr;
    // The personal-upgrade panel: the 2D layer draws every text over every picture, so the
    // prompt would show through it. While it is open the prompt hides and E opens nothing.
    PlayCover* m_cover = nullptr;

private:
    void ShowPrompt(bool visible);

    const char* m_promptShown = nullptr;
    int m_promptVisible = -1;
};

}  // namespace ztengine
