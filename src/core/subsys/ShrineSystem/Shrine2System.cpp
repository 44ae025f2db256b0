/*
 * Shows a prompt and a gold count, and lets the player buy one random upgrade from each active
 * blessing shrine in reach. Each frame, Update refreshes the gold text, finds the last active
 * shrine in reach and picks the prompt. When the player takes a blessing with enough gold, it pays
 * the cost, raises the cost, applies an upgrade drawn from the list read at Init, and turns that
 * shrine off. Both texts share one alpha: it is set to 1 in reach and drops by kFadePerSecond
 * otherwise. m_shownGold and m_shownPrompt hold what is on screen, so texts are rewritten only on
 * change. Init must run before the other methods touch the texts.
 */
#include "core/subsys/ShrineSystem/Shrine2System.h"

#include <string>

#include "core/App.h"
#include "core/graphics/Graphics2D.h"
#include "core/graphics/framework/Graphics3D.h"
#include "core/graphics/framework/2d/TextManager.h"
#include "core/input/Input.h"
#include "core/subsys/CollectibleSystem/GoldTextPlacement.h"
#include "core/subsys/ShrineSystem/ShrineReach.h"
#include "core/subsys/sharedData/GameStats.h"
#include "core/subsys/sharedData/Gold.h"
#include "core/subsys/sharedData/ShrineRecords.h"
#include "core/subsys/sharedData/Upgrades/UpgradeManager.h"
#include "core/util/Random.h"

namespace ztengine {

namespace {

constexpr ztmath::Vector3 kWhite{1.0f, 1.0f, 1.0f};
constexpr ztmath::Vector2 kPromptPosition{380.0f, 700.0f};
constexpr ztmath::Vector2 kShortPromptPosition{500.0f, 700.0f};

// Prompt(false, 5) gives "Press 'E' to accept blessing(5 gold)"; pad selects the 'X' wording.
std::string Prompt(bool pad, int32_t cost)
{
    // Appended in place: GCC 12's optimiser finds a false overflow in a chain of '+' here.
    std::string prompt(pad ? "Press 'X' to accept blessing(" : "Press 'E' to accept blessing(");
    prompt.append(std::to_string(cost)).append(" gold)");
    return prompt;
}

}  // namespace

Shrine2System::Shrine2System(App* app) : Subsystem(app)
{
    m_shrines = app->GetSharedData<Shrine2Container>("Shrine2Container");
    m_upgradeManager = app->GetSharedData<UpgradeManager>("UpgradeManager");
    m_gold = app->GetSharedData<Gold>("Gold");
    m_stats = app->GetSharedData<ztgame::GameStats>("GameStats");
}

void Shrine2System::Init()
{
    m_textManager = &m_graphics2D->GetTextManager();
    m_font = m_textManager->LoadFont("fonts/arial.ttf");

    m_promptText = m_textManager->CreateText(Prompt(false, m_cost), m_font);
    m_textManager->SetTextPosition(m_promptText, kPromptPosition);
    if (TextEntry* entry = m_textManager->GetTextEntry(m_promptText))
        entry->scale = ztmath::Vector2(0.7f, 0.7f);
    m_textManager->SetTextVisible(m_promptText, true);

    // Kept in step with the text just created, so a first ShowPrompt with the same values rewrites
    // nothing.
    m_shownPrompt = PromptShown{PromptKind::Keyboard, m_cost};
    m_goldText = m_textManager->CreateText("gold: " + std::to_string(m_gold->m_gold), m_font);
    m_shownGold = m_gold->m_gold;
    PlaceGoldText();
    m_textManager->SetTextVisible(m_goldText, true);
    ColourTexts();

    // The registry is filled by the notification system, which is initialised just before.
    m_upgradeManager->GetUpgradeIndices(m_upgradeList);
    // A restart sets the cost back to kStartCost.
    m_app->m_messagingSystem.RegisterHandler("EVENT_RESTART", [this](const IEvent&) { m_cost = kStartCost; });
    m_movement = m_app->GetSharedData<PlayerMovement>("PlayerMovement");
}

void Shrine2System::PlaceGoldText()
{
    // Where the coins' gold count stands, so that the two draw as one text for any count.
    m_textManager->SetTextPosition(m_goldText, GoldTextPosition(*m_textManager, m_goldText));
}

void Shrine2System::ShowGold()
{
    if (m_gold->m_gold == m_shownGold)
        return;
    m_shownGold = m_gold->m_gold;
    m_textManager->SetText(m_goldText, "gold: " + std::to_string(m_shownGold));
    PlaceGoldText();
}

void Shrine2System::ShowPrompt(PromptShown prompt)
{
    // The defaulted == compares both the kind and the number.
    if (prompt == m_shownPrompt)
        return;
    m_shownPrompt = prompt;
    if (prompt.kind == PromptKind::MoreGold) {
        // With a cost of 10 and 3 gold, this shows "Requires 7 more gold!" at the shorter prompt's
        // position.
        m_textManager->SetText(m_promptText, "Requires " + std::to_string(prompt.number) + " more gold!");
        m_textManager->SetTextPosition(m_promptText, kShortPromptPosition);
    } else {
        m_textManager->SetText(m_promptText, Prompt(prompt.kind == PromptKind::Pad, prompt.number));
        m_textManager->SetTextPosition(m_promptText, kPromptPosition);
    }
}

void Shrine2System::ColourTexts()
{
    // The alpha goes on below zero while no shrine is in reach; the window's colour buffer
    // takes such a text as fully transparent.
    m_textManager->SetTextColor(m_promptText, kWhite, m_promptAlpha);
    m_textManager->SetTextColor(m_goldText, kWhite, m_promptAlpha);
}

void Shrine2System::Update(float dt)
{
    // Run first, so gold changed by other systems shows this frame.
    ShowGold();
    ColourTexts();

    const ztmath::Vector3 forward = m_graphics->GetCameraBasis().forward;
    BlessingShrine* current = nullptr;
    // No loop break, so when several shrines are in reach the last one in the container is chosen.
    for (BlessingShrine& shrine : m_shrines->m_shrines) {
        if (shrine.m_active && ShrineInReach(shrine.m_position, shrine.m_radius, *m_movement, forward))
            current = &shrine;
    }
    if (current == nullptr) {
        FadePrompt(dt);
        return;
    }

    m_promptAlpha = 1.0f;
    const bool padPresent = m_input->IsJoystickPresent(0);
    // A take counts only on the release of the E key or of pad button 2.
    const bool take = m_input->IsKeyReleased(kTakeKey) || m_input->IsJoystickButtonReleased(0, kTakePadButton);
    if (m_gold->m_gold >= m_cost) {
        ShowPrompt(PromptShown{padPresent ? PromptKind::Pad : PromptKind::Keyboard, m_cost});
        if (!take) {
            // The alpha was set to 1 above, so in reach it sits just below full. At dt 0.016 it is
            // 1 - 0.048 = 0.952.
            FadePrompt(dt);
            return;
        }
        // With no upgrades registered, no gold is spent and the shrine stays active.
        if (m_upgradeList.empty())
            return;
        m_gold->m_gold -= m_cost;
        // The cost goes up after each blessing: 5, then 10, then 15.
        m_cost += kCostStep;
        const int32_t draw = RandomRange(0, static_cast<int32_t>(m_upgradeList.size()) - 1);
        m_upgradeManager->InvokeUpgrade(m_upgradeList[static_cast<size_t>(draw)]);
        // Turned off, so the loop above skips this shrine from now on.
        current->m_active = false;
        m_app->m_messagingSystem.SendEventByName("PLAYER_GOT_POWERUP", IEvent());
        ++m_stats->m_shrineUpgrades;
        if (m_stats->m_printOnChange)
            m_stats->Print();
        return;
    }

    if (take) {
        // Advances the generator; the low bit of that state then chooses which of the two sounds
        // plays.
        RandomUInt();
        const bool notEnough = (GetRandomState().state30903 & 1u) != 0;
        m_app->m_messagingSystem.SendEventByName(
            notEnough ? "PLAY_DREV_SFX_NOT_ENUFF_GOLD" : "PLAY_DREV_SFX_CANT_DO_THAT", IEvent());
    }
    // The number shown is the shortfall, the cost minus the gold held.
    ShowPrompt(PromptShown{PromptKind::MoreGold, m_cost - m_gold->m_gold});
    FadePrompt(dt);
}

void Shrine2System::FadePrompt(float dt)
{
    // The alpha is not clamped, so it keeps falling until a shrine is in reach again.
    m_promptAlpha -= dt * kFadePerSecond;
    ColourTexts();
}

void Shrine2System::NextState(int)
{
    // Before Init no texts exist, so state changes do nothing.
    if (m_textManager == nullptr)
        return;
    m_textManager->SetTextVisible(m_promptText, false);
    m_textManager->SetTextVisible(m_goldText, false);
}

void Shrine2System::SetToCurrentState()
{
    if (m_textManager == nullptr)
        return;
    // Starts at alpha 0, so the texts are transparent until a shrine is in reach.
    m_promptAlpha = 0.0f;
    ColourTexts();
    m_textManager->SetTextVisible(m_promptText, true);
    m_textManager->SetTextVisible(m_goldText, true);
}

}  // namespace ztengine
