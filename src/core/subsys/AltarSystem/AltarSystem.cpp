/*
 * Drives the orb quest each frame from shared queues and the player's movement. Update first
 * drains the altar queue (an orb drop moves the current dungeon's orb out of its parked spot, two
 * other messages start and end the final fight), then tests orb pickups, then the altar, then
 * springs the trap once all three orbs are placed, and last feeds the spark particles. Orbs wait
 * at kParked and are hidden only when collected; placed orbs show in their slots on the altar.
 * Each HUD icon is a UI element whose update callback animates it, and Reset, bound to the restart
 * event, returns all of it to the start.
 */
#include "core/subsys/AltarSystem/AltarSystem.h"

#include <algorithm>
#include <cmath>

#include "core/App.h"
#include "core/MessagingSystem.h"
#include "core/UI/UIElementManager.h"
#include "core/graphics/framework/Graphics3D.h"
#include "core/physics-engine/PhysicsEngine.h"
#include "core/resources/ModelManager.h"
#include "core/subsys/Overworld/FxParticle.h"
#include "core/subsys/sharedData/BossAltarQueues.h"
#include "core/subsys/sharedData/FeedbackRecords.h"
#include "core/subsys/sharedData/LevelRecords.h"
#include "platform/CRand.h"

namespace ztengine {

namespace {

constexpr float kPi = 3.14159265358979f;
const ztmath::Vector3 kParked{-1000.0f, -1000.0f, -1000.0f};
const ztmath::Vector3 kAltarPosition{500.0f, 500.0f, 550.0f};
// Slots are fifty apart; ShowOrbIcon hands them out in the order orbs are picked up, not by orb
// type.
const ztmath::Vector2 kHudSlots[3] = {{-600.0f, -260.0f}, {-600.0f, -210.0f}, {-600.0f, -160.0f}};
// Both tables are indexed by OrbType: 0 fire, 1 snow, 2 lightning.
const char* const kOrbModels[3] = {"FireOrb", "SnowOrb", "LightningOrb"};
const char* const kIconTextures[3] = {"textures/2d/RedOrb.png", "textures/2d/BluOrb.png",
                                      "textures/2d/YeloOrb.png"};

// The orb each dungeon holds: red fire, yellow (the green dungeon) lightning, blue snow.
int32_t OrbOfLevel(int32_t level)
{
    // Any other level gives -1, and HandleAltarMessage then moves no orb.
    switch (level) {
    case 1: return AltarSystem::kFire;
    case 2: return AltarSystem::kLightning;
    case 3: return AltarSystem::kSnow;
    default: return -1;
    }
}

// The altar's body. The altar model is made to stand within it, so that no part of the drawn
// altar hangs out over a player standing against the body.
const ztmath::Vector3 kAltarHalfExtents{4.0f, 5.0f, 4.0f};

void SetPosition(const InstanceHandle& instance, const ztmath::Vector3& position)
{
    instance.GetInstance().m_transform.m_position = position;
}

}  // namespace

AltarSystem::AltarSystem(App* app)
    : Subsystem(app),
      m_physics(&app->m_physicsEngine),
      m_dialogue(app->GetSharedData<DialogueController>("DialogueController")),
      m_messaging(&app->m_messagingSystem),
      m_altarQueue(app->GetSharedData<AltarSharedData>("AltarSharedData")),
      m_bossQueue(app->GetSharedData<BossSystemQueue>("BossSystemQueue")),
      m_levelState(app->GetSharedData<LevelState>("LevelState")),
      m_movement(app->GetSharedData<PlayerMovement>("PlayerMovement"))
{
    // Init loads every icon through this, so replacing it before Init changes where the icon
    // pictures come from.
    m_textureSource = [this](const std::string& path) { return m_graphics2D->LoadTexture(path); };
}

AltarSystem::~AltarSystem() = default;

// Fire lands at x 410, snow at 420, lightning at 430.
ztmath::Vector3 AltarSystem::CheatOrbPosition(int32_t type)
{
    // A row ten apart beside the altar, level with the hub's player start, floating at the
    // height of an orb a mini-boss leaves.
    return {static_cast<float>(type + 1) * 10.0f + 400.0f, 511.0f, 500.0f};
}

ztmath::Vector3 AltarSystem::SlotOffset(int32_t type)
{
    // Fire sits left, snow right and lightning behind, all 8.85 above the altar's origin; the type
    // indexes the table directly.
    static const ztmath::Vector3 kOffsets[3] = {{-4.5f, 8.85f, 0.0f}, {4.5f, 8.85f, 0.0f}, {0.0f, 8.85f, -4.5f}};
    return kOffsets[type];
}

void AltarSystem::Init()
{
    m_messaging->RegisterHandler("EVENT_RESTART", [this](const IEvent&) { Reset(); });
    m_messaging->RegisterHandler("CHEAT_SPAWN_ORB", [this](const IEvent&) { CheatSpawnOrbs(); });
    // The collider must exist before CreateAltar, which builds the static body from it.
    m_altarCollider = static_cast<int32_t>(m_physics->CreateBoxCollider(kAltarHalfExtents));
    CreateAltar(kAltarPosition, {1.0f, 1.0f, 1.0f});
    for (int i = 0; i < kOrbTypes; ++i)
        m_hudSlots[i] = {kHudSlots[i], false};

    ModelManager* models = m_app->GetSharedData<ModelManager>("ModelManager");
    for (int type = 0; type < kOrbTypes; ++type) {
        InstanceTransform transform;
        // Orbs are built visible but parked, and stay there until a drop message or the cheat
        // moves them.
        transform.m_position = kParked;
        transform.m_scale = {2.0f, 2.0f, 2.0f};
        m_orbs[type].m_instance = m_graphics->CreateInstance(models->GetModel(kOrbModels[type]), transform);
        m_orbs[type].m_type = type;
        m_orbs[type].m_reach = kOrbReach;
        m_collected[type] = false;
    }

    m_sparkSystem = m_graphics->CreateParticleSystem("textures/diff/OrbsColor.png", 2, kMaxSparks);
    // Reserving the cap means EmitSpark's push_back never reallocates, since it stops at
    // kMaxSparks.
    m_sparks.reserve(kMaxSparks);

    UIElementManager& ui = UIElementManager::GetInstance();
    for (int type = 0; type < kOrbTypes; ++type) {
        const Texture2DHandle texture = m_textureSource(kIconTextures[type]);
        m_iconSprites[type] = m_graphics2D->CreateSprite(texture, m_hudSlots[type].m_position,
                                                         {kIconStartSize, kIconStartSize}, 2);
        m_iconElements[type] = ui.AddElement(UIElement(m_iconSprites[type]));
        ui.SetOnUpdate(m_iconElements[type], [this, type](UIElement* element) { UpdateOrbIcon(type, element); });
        // Icons start inactive and invisible; ShowOrbIcon turns one on when its orb is picked up.
        ui.m_elements[static_cast<size_t>(m_iconElements[type])].m_active = false;
        m_iconSprites[type].SetVisible(false);
    }
}

void AltarSystem::CreateAltar(const ztmath::Vector3& position, const ztmath::Vector3& scale)
{
    ModelManager* models = m_app->GetSharedData<ModelManager>("ModelManager");
    InstanceTransform transform;
    transform.m_position = position;
    transform.m_scale = scale;
    m_altar = m_graphics->CreateInstance(models->GetModel("AltarModel"), transform);
    m_altar.SetTiling({10.0f, 10.0f});
    m_altarBody = m_physics->CreateStaticBody(static_cast<uint32_t>(m_altarCollider), position, ztmath::Quaternion());
    m_altarBody.SetUserTypeId(18);
    for (int type = 0; type < kOrbTypes; ++type) {
        InstanceTransform slot;
        slot.m_position = position + SlotOffset(type);
        slot.m_scale = {2.0f, 2.0f, 2.0f};
        m_altarSlots[type] = m_graphics->CreateInstance(models->GetModel(kOrbModels[type]), slot);
        m_altarSlots[type].SetHidden(true);
        m_placed[type] = false;
    }
}

ztmath::Vector3 AltarSystem::OrbPosition(int32_t type) const
{
    return m_orbs[type].m_instance.GetInstanceConst().m_transform.m_position;
}

ztmath::Vector3 AltarSystem::AltarPosition() const
{
    return m_altar.GetInstanceConst().m_transform.m_position;
}

void AltarSystem::HandleAltarMessage(const AltarMessage& message)
{
    switch (message.m_type) {
    case 0: {
        // Message 0 is an orb drop: only the orb of the current level is moved, to the drop
        // position.
        const int32_t type = OrbOfLevel(m_levelState->m_level);
        if (type >= 0)
            SetPosition(m_orbs[type].m_instance, message.m_position);
        break;
    }
    case 1: m_finalFight = true; break;
    case 2: m_finalFight = false; break;
    default: break;
    }
}

void AltarSystem::Update(float dt)
{
    m_frameTime = dt;
    // The queue is emptied every frame, in the order the messages were pushed.
    while (!m_altarQueue->m_messages.empty()) {
        const AltarMessage message = m_altarQueue->m_messages.front();
        m_altarQueue->m_messages.pop_front();
        HandleAltarMessage(message);
    }

    for (int type = 0; type < kOrbTypes; ++type) {
        if (m_collected[type])
            continue;
        // With the defaults the reach is 4 + 6 = 10, compared squared as 100 against the distance
        // along the player's path this frame.
        const float reach = m_orbs[type].m_reach + m_extraReach;
        if (m_movement->DistanceSquaredTo(OrbPosition(type)) <= reach * reach) {
            m_orbs[type].m_instance.SetHidden(true);
            m_collected[type] = true;
            ShowOrbIcon(type);
            m_messaging->SendEventByName("ORB_COLLECT", IEvent());
        }
    }

    const float altarReach = m_altarReach + m_extraReach;
    // The altar reach is 8 + 6 = 14 by default; one visit places every orb that is collected and
    // not yet placed, each with its own ORB_ALTAR event.
    if (m_movement->DistanceSquaredTo(AltarPosition()) <= altarReach * altarReach) {
        UIElementManager& ui = UIElementManager::GetInstance();
        for (int type = 0; type < kOrbTypes; ++type) {
            if (!m_collected[type] || m_placed[type])
                continue;
            m_placed[type] = true;
            m_iconSprites[type].SetVisible(false);
            if (m_iconElements[type] >= 0)
                ui.m_elements[static_cast<size_t>(m_iconElements[type])].m_active = false;
            ++m_placedCount;
            m_messaging->SendEventByName("ORB_ALTAR", IEvent());
        }
    }

    // m_trapSprung keeps the trap to once per run until Reset clears it; it queues boss message 0
    // and shows the trap line for 3.5 seconds in black.
    if (m_placedCount == kOrbTypes && !m_trapSprung) {
        m_trapSprung = true;
        m_bossQueue->m_messages.push_back(BossSystemMessage{0, {0, 0, 0}});
        m_dialogue->m_active = true;
        m_dialogue->m_line = kTrapLine;
        m_dialogue->m_timeLeft = 3.5f;
        m_dialogue->m_color = {0.0f, 0.0f, 0.0f};
    }

    for (int type = 0; type < kOrbTypes; ++type)
        if (m_placed[type])
            m_altarSlots[type].SetHidden(false);

    for (int type = 0; type < kOrbTypes; ++type) {
        // Sparks rise from every orb still on the ground, and from placed orbs while the final
        // fight is off.
        if (!m_collected[type])
            EmitSpark(type, OrbPosition(type));
        UpdateSparks(dt);
    }
    for (int type = 0; type < kOrbTypes; ++type) {
        if (m_placed[type] && !m_finalFight)
            EmitSpark(type, m_altarSlots[type].GetInstanceConst().m_transform.m_position);
        UpdateSparks(dt);
    }
}

void AltarSystem::EmitSpark(int32_t type, const ztmath::Vector3& position)
{
    // Once kMaxSparks are alive new sparks are dropped until old ones expire.
    if (m_sparks.size() >= kMaxSparks)
        return;
    const float a = RandUnit();
    const float b = RandUnit();
    Spark spark;
    // The offset is normalized, so each spark starts exactly one unit from the position, tilted
    // downward by the -0.5.
    spark.m_position = position + ztmath::Vector3(2.0f * b - 1.0f, -0.5f, 2.0f * a - 1.0f).Normalized();
    spark.m_velocity = {0.0f, 1.0f, 0.0f};
    spark.m_size = RandUnit();
    spark.m_rotation = RandUnit() * 90.0f;
    spark.m_type = type;
    spark.m_lifetime = 5.0f;
    // Each spark lives five seconds.
    spark.m_age = 0.01f;
    m_sparks.push_back(spark);
}

void AltarSystem::UpdateSparks(float dt)
{
    if (m_sparkSystem < 0)
        return;
    const auto system = static_cast<uint32_t>(m_sparkSystem);
    // The particle system is cleared and every live spark emitted again, so it always mirrors
    // m_sparks.
    m_graphics->ClearParticles(system);
    for (Spark& spark : m_sparks)
        spark.m_age += dt;
    // Expired sparks go before drawing, so the size factor 1 - age / lifetime never drops below 0.
    m_sparks.erase(std::remove_if(m_sparks.begin(), m_sparks.end(),
                                  [](const Spark& s) { return s.m_age > s.m_lifetime; }),
                   m_sparks.end());
    for (Spark& spark : m_sparks) {
        spark.m_position += spark.m_velocity * dt;
        // Sideways velocity is redrawn on every update, so sparks wander while rising at one unit
        // per second.
        spark.m_velocity.x = RandUnit() - 0.5f;
        spark.m_rotation += 15.0f * dt;
        spark.m_velocity.z = RandUnit() - 0.5f;
        m_graphics->EmitParticle(system, spark.m_position, spark.m_rotation,
                                 (1.0f - spark.m_age / spark.m_lifetime) * spark.m_size,
                                 static_cast<float>(spark.m_type) / 3.0f);
    }
}

void AltarSystem::ShowOrbIcon(int32_t type)
{
    HudSlot* slot = nullptr;
    for (HudSlot& candidate : m_hudSlots) {
        // The first free slot is taken; with none free, or no valid sprite, the icon stays hidden.
        if (!candidate.m_taken) {
            slot = &candidate;
            break;
        }
    }
    if (slot == nullptr || !m_iconSprites[type].IsValid())
        return;
    // The icon starts at (0, 300) at the start size set in Init and Reset.
    m_iconSprites[type].SetPosition(0.0f, 300.0f);
    m_iconTargets[type] = slot->m_position;
    m_iconArrived[type] = false;
    m_iconSprites[type].SetVisible(true);
    if (m_iconElements[type] >= 0)
        UIElementManager::GetInstance().m_elements[static_cast<size_t>(m_iconElements[type])].m_active = true;
    slot->m_taken = true;
}

void AltarSystem::UpdateOrbIcon(int32_t type, UIElement* element)
{
    SpriteHandle& sprite = element->m_sprite;
    const ztmath::Vector2 size = sprite.GetScale();
    // Three phases: shrink at 1000 units per second while both sides exceed 50 (from 500 that
    // takes 0.45 s), fly to the slot, then pulse.
    if (size.x > kIconSize && size.y > kIconSize) {
        const float shrink = 1000.0f * m_frameTime;
        sprite.SetScale(size.x - shrink, size.y - shrink);
    } else if (!m_iconArrived[type]) {
        ztmath::Vector2& position = sprite.GetPosition();
        const ztmath::Vector2 d = m_iconTargets[type] - position;
        const float distanceSquared = d.x * d.x + d.y * d.y;
        // The icon flies at 1010 units per second until within about 31.6 units (1000 squared),
        // then snaps onto the target and counts as arrived.
        if (distanceSquared > 1000.0f) {
            const float distance = std::sqrt(distanceSquared);
            // Never past the target: a long frame would otherwise swing it to and fro for ever.
            const float step = std::min(kIconSpeed * m_frameTime, distance);
            sprite.SetPosition(position.x + d.x / distance * step, position.y + d.y / distance * step);
        } else {
            sprite.SetPosition(m_iconTargets[type].x, m_iconTargets[type].y);
            m_iconArrived[type] = true;
        }
    } else {
        // Alpha swings between 0.5 and 1; |cos| repeats every pi, and the phase gains pi per
        // second, so one pulse per second.
        sprite.SetAlpha(0.5f + 0.5f * std::fabs(std::cos(m_iconPhase[type])));
        m_iconPhase[type] += kPi * m_frameTime;
    }
    // The last shrink step can overshoot below 50; this sets the size back to exactly 50.
    if (size.x < kIconSize || size.y < kIconSize)
        sprite.SetScale(kIconSize, kIconSize);
}

void AltarSystem::CheatSpawnOrbs()
{
    for (int type = 0; type < kOrbTypes; ++type)
        if (!m_placed[type])
            SetPosition(m_orbs[type].m_instance, CheatOrbPosition(type));
}

void AltarSystem::NextState(int)
{
    // Play may be left before the quest was ever built.
    if (m_altar.m_batchPool == nullptr)
        return;
    for (const GroundOrb& orb : m_orbs)
        orb.m_instance.SetHidden(true);
    m_altar.SetHidden(true);
}

void AltarSystem::SetToCurrentState()
{
    if (m_altar.m_batchPool == nullptr)
        return;
    m_altar.SetHidden(false);
    // Only orbs still on the ground reappear; collected and placed ones stay hidden.
    for (int type = 0; type < kOrbTypes; ++type)
        if (!m_collected[type] && !m_placed[type])
            m_orbs[type].m_instance.SetHidden(false);
}

void AltarSystem::Reset()
{
    m_placedCount = 0;
    m_trapSprung = false;
    m_finalFight = false;
    m_altar.SetHidden(false);
    UIElementManager& ui = UIElementManager::GetInstance();
    for (int type = 0; type < kOrbTypes; ++type) {
        m_collected[type] = false;
        m_altarSlots[type].SetHidden(true);
        m_placed[type] = false;
        // Orbs are visible again but parked, waiting for the next drop message.
        m_orbs[type].m_instance.SetHidden(false);
        SetPosition(m_orbs[type].m_instance, kParked);
    }
    m_sparks.clear();
    if (m_sparkSystem >= 0)
        m_graphics->ClearParticles(static_cast<uint32_t>(m_sparkSystem));
    for (HudSlot& slot : m_hudSlots)
        slot.m_taken = false;
    for (int type = 0; type < kOrbTypes; ++type) {
        m_iconArrived[type] = false;
        // The phase goes back to 1, the value it starts with before any reset.
        m_iconPhase[type] = 1.0f;
        if (!m_iconSprites[type].IsValid())
            continue;
        m_iconSprites[type].SetVisible(false);
        m_iconSprites[type].SetScale(kIconStartSize, kIconStartSize);
        if (m_iconElements[type] >= 0)
            ui.m_elements[static_cast<size_t>(m_iconElements[type])].m_active = false;
    }
}

}  // namespace ztengine
