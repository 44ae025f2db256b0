/*
 * Takes at most one stat-boost message per frame from the shared queue and applies it to the
 * shared health, status, ranged-weapon and gold records, which the constructor fetches by name.
 * Type 0 adds a boost, type 1 removes one and type 2 resets. An unknown type or stat stops the
 * process through Fail. Init saves the starting fire interval for ResetStats to restore. The reset
 * also runs on the restart event, on Exit and on Reset.
 */
#include "core/subsys/StatsBoostSystem/StatsBoostSystem.h"

#include <cstdio>
#include <cstdlib>

#include "core/App.h"
#include "core/subsys/sharedData/Gold.h"
#include "core/subsys/sharedData/PlayerRecords.h"
#include "core/subsys/sharedData/PlayerStatus.h"
#include "core/subsys/sharedData/UpgradeQueues.h"

namespace ztengine {

namespace {

// Producers only send the values below; anything else is a programming error.
[[noreturn]] void Fail(const char* message)
{
    // The message is flushed before abort, because abort is not required to flush stdio streams.
    std::fputs(message, stderr);
    std::fflush(stderr);
    std::abort();
}

}  // namespace

StatBoostSystem::StatBoostSystem(App* app) : Subsystem(app)
{
    m_queue = app->GetSharedData<StatBoostMessageQueue>("StatBoostMessageQueue");
    m_health = app->GetSharedData<PlayerHealth>("PlayerHealth");
    m_status = app->GetSharedData<PlayerStatus>("PlayerStatus");
    m_rangedStats = app->GetSharedData<RangedStats>("RangedStats");
    m_gold = app->GetSharedData<Gold>("Gold");
}

void StatBoostSystem::Init()
{
    // Read once, before any boost has shortened it, so every reset returns to this value.
    m_startFireInterval = m_rangedStats->m_fireInterval;
    m_app->m_messagingSystem.RegisterHandler("EVENT_RESTART",
                                             [this](const IEvent&) { ResetStats(); });
}

void StatBoostSystem::Update(float)
{
    if (m_queue->m_messages.empty())
        return;
    // The message is copied before pop_front, because a reference to the front would dangle after
    // the pop.
    const StatBoostMessage message = m_queue->m_messages.front();
    m_queue->m_messages.pop_front();
    switch (message.m_type) {
    case 0:
        AddBoost(message.m_stat);
        break;
    case 1:
        RemoveBoost(message.m_stat);
        break;
    case 2:
        ResetStats();
        break;
    default:
        Fail("Stat boost message type not recognized\n");
    }
}

void StatBoostSystem::Exit() { ResetStats(); }

void StatBoostSystem::Reset() { ResetStats(); }

void StatBoostSystem::AddBoost(int32_t stat)
{
    switch (stat) {
    case 0:
        std::fputs("Increasing max hp\n", stderr);
        // Each boost also heals to full: a maximum of 100 becomes 110, and current health becomes
        // 110.
        m_health->m_maxHealth += kHealthPerBoost;
        m_health->m_currentHealth = m_health->m_maxHealth;
        break;
    case 1:
        // The boosts compound: 0.4 becomes 0.34, then 0.289, so the interval shrinks but never
        // reaches zero.
        m_rangedStats->m_fireInterval *= kFireIntervalFactor;
        break;
    case 2:
        m_status->m_healthRegenRate += kRegenPerBoost;
        break;
    case 3:
        m_status->m_maxStamina += kStaminaPerBoost;
        break;
    case 4:
        m_status->m_staminaRecoveryRate += kStaminaRecoveryPerBoost;
        break;
    default:
        Fail("Added Stat boost mod type not recognised\n");
    }
}

void StatBoostSystem::RemoveBoost(int32_t stat)
{
    // Only the max-health boost (stat 0) can be removed. Current health is set to the lowered
    // maximum, for example 110 down to 100, even if it was lower before.
    if (stat != 0)
        Fail("Removed Stat boost mod type not recognised\n");
    m_health->m_maxHealth -= kHealthPerBoost;
    m_health->m_currentHealth = m_health->m_maxHealth;
}

void StatBoostSystem::ResetStats()
{
    // The current health is left as it is, above the new maximum too; the health regeneration
    // is what brings it back to the maximum.
    m_health->m_maxHealth = kResetMaxHealth;
    m_status->m_healthRegenRate = kResetHealthRegen;
    m_status->m_maxStamina = kResetMaxStamina;
    // Stamina is refilled to the new maximum, unlike health.
    m_status->m_stamina = kResetMaxStamina;
    // A restarted run recovers stamina more slowly than a fresh one (20 from the settings).
    m_status->m_staminaRecoveryRate = kResetStaminaRecovery;
    m_rangedStats->m_fireInterval = m_startFireInterval;
    // A reset leaves the player one gold, not zero.
    m_gold->m_gold = 1;
}

}  // namespace ztengine
