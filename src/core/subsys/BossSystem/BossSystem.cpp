/*
 * Sets up and runs the final boss in the hub. Init queues LoadBoss as a job, and every other
 * method returns early until that job has made m_boss. LoadBoss builds the model instance, a
 * static box body and a shop entry in the shared shrine list. A start message in the
 * BossSystemQueue ends the shop phase. It can come from a player shot at the boss or from another
 * system. Update drains that queue each frame, runs the 3 s intro and then sets the boss's fight
 * flag. Reset puts the boss, intro flags, shop and sky back to their first state.
 */
#include "core/subsys/BossSystem/BossSystem.h"

#include <algorithm>

#include "core/App.h"
#include "core/MessagingSystem.h"
#include "core/graphics/framework/DebugDraw.h"
#include "core/graphics/framework/Graphics3D.h"
#include "core/physics-engine/PhysicsEngine.h"
#include "core/resources/ModelManager.h"
#include "core/subsys/BossSystem/FinalBoss.h"
#include "core/subsys/sharedData/BossAltarQueues.h"
#include "core/subsys/sharedData/FeedbackRecords.h"
#include "core/subsys/sharedData/ShrineRecords.h"

namespace ztengine {

// Loaded after the model's own two clips, so that the first file is animation 2.
const char* const BossSystem::kAnimationPaths[kAnimationFiles] = {
    "animation/InnkeeperAnimations/neutral_idle.fbx",
    "animation/InnkeeperAnimations/dive_roll.fbx",
    "animation/InnkeeperAnimations/fireball.fbx",
    "animation/InnkeeperAnimations/hit_reaction_1.fbx",
    "animation/InnkeeperAnimations/look_around.fbx",
    "animation/InnkeeperAnimations/medium_hit_to_head.fbx",
    "animation/InnkeeperAnimations/mma_idle.fbx",
    "animation/InnkeeperAnimations/running_forward_flip.fbx",
    "animation/InnkeeperAnimations/running_inPlace.fbx",
    "animation/InnkeeperAnimations/standing_idle_to_fight_idle.fbx",
    "animation/InnkeeperAnimations/taunt.fbx",
    "animation/InnkeeperAnimations/writhing_in_pain.fbx",
    "animation/InnkeeperAnimations/yelling.fbx",
    "animation/InnkeeperAnimations/dying.fbx",
};

// Half extents, so the collider box measures 14 x 40 x 14.
const ztmath::Vector3 BossSystem::kColliderHalfExtents{7.0f, 20.0f, 7.0f};

BossSystem::BossSystem(App* app)
    : Subsystem(app),
      m_messaging(&app->m_messagingSystem),
      m_physics(&app->m_physicsEngine),
      m_queue(app->GetSharedData<BossSystemQueue>("BossSystemQueue")),
      m_shrines(app->GetSharedData<ShrineContainer>("ShrineContainer")),
      m_dialogue(app->GetSharedData<DialogueController>("DialogueController")),
      m_altarQueue(app->GetSharedData<AltarSharedData>("AltarSharedData"))
{
}

// Defined here rather than in the header so that FinalBoss is a complete type where the unique_ptr
// destroys it.
BossSystem::~BossSystem() = default;

void BossSystem::Init()
{
    m_app->QueueJob([this]() { return LoadBoss(); });
}

bool BossSystem::LoadBoss()
{
    m_messaging->RegisterHandler("EVENT_RESTART", [this](const IEvent&) { Reset(); });

    ModelManager* models = m_app->GetSharedData<ModelManager>("ModelManager");
    m_model = models->GetModel(kModelName);
    for (const char* path : kAnimationPaths)
        m_graphics->LoadAnimation(m_model, path);

    // Stored signed so -1 can mean no collider yet; the value is cast back to unsigned for the
    // body.
    m_collider = static_cast<int32_t>(m_physics->CreateBoxCollider(kColliderHalfExtents));

    InstanceTransform transform;
    transform.m_position = FinalBoss::kHomePosition;
    transform.m_scale = {kScale, kScale, kScale};
    transform.SetBasis(FinalBoss::kHomeBasis);
    InstanceHandle instance = m_graphics->CreateInstance(m_model, transform);
    instance.SetAnimated(true);
    instance.SetAnimationIndex(FinalBoss::kNeutralIdle);
    m_boss = std::make_unique<FinalBoss>(m_app, instance);
    m_boss->Init();
    // At 10 per shot, 20000 health takes 2000 hits.
    m_boss->m_health = kHealth;

    PhysicsBody body = m_physics->CreateStaticBody(
        static_cast<uint32_t>(m_collider), FinalBoss::kHomePosition, ztmath::Quaternion(),
        [this](const PhysicsBody& other, const ContactInfo& contact) { OnBossContact(other, contact); });
    body.SetUserTypeId(kBossBodyType);
    body.SetCollisionMaskBits(kBossMask);
    m_boss->SetBody(body);

    AddShopEntry();
    return true;
}

void BossSystem::AddShopEntry()
{
    // Marked m_keep so HandleMessage can find it again. Reset adds it back after the trap has
    // removed it.
    ShopShrine shop;
    shop.m_position = m_boss->Position();
    shop.m_radius = kShopRadius;
    shop.m_keep = true;
    m_shrines->m_shrines.push_back(shop);
}

void BossSystem::OnBossContact(const PhysicsBody& other, const ContactInfo&)
{
    // Only player projectiles count; every other contact, and any contact after Exit, is ignored.
    if (m_boss == nullptr || other.GetUserTypeID() != kPlayerProjectileType)
        return;
    if (m_boss->m_fightActive) {
        m_boss->m_health -= kDamagePerShot;
        m_boss->m_hitFlash = 1.0f;
        return;
    }
    // Before the fight, each shot first uses up the shot counter. Starting at 2, three shots bring
    // it to -1 and the fourth springs the trap.
    if (m_boss->m_shotCounter >= 0) {
        --m_boss->m_shotCounter;
        return;
    }
    // Type 0 is the start message HandleMessage acts on; the message is handled on the next
    // Update.
    m_queue->m_messages.push_back(BossSystemMessage{0, {0, 0, 0}});
    m_dialogue->Show(3.5f, kTauntLine, {0.0f, 0.0f, 0.0f});
}

void BossSystem::HandleMessage(const BossSystemMessage& message)
{
    if (message.m_type != 0)
        return;
    m_introRunning = true;
    auto& shrines = m_shrines->m_shrines;
    // Removes every shrine with m_keep set, the boss's shop among them.
    shrines.erase(std::remove_if(shrines.begin(), shrines.end(),
                                 [](const ShopShrine& shrine) { return shrine.m_keep; }),
                  shrines.end());
}

void BossSystem::Update(float dt)
{
    // Nothing stands in the hub until the loading job has made the boss.
    if (m_boss == nullptr)
        return;
    // Published every frame; the ending cinematic reads it to aim the camera at the boss.
    m_queue->m_bossPosition = m_boss->Position();
    while (!m_queue->m_messages.empty()) {
        const BossSystemMessage message = m_queue->m_messages.front();
        m_queue->m_messages.pop_front();
        HandleMessage(message);
    }

    m_boss->Update(dt);

    if (!m_introRunning)
        return;
    // The events and the animation change are sent once per intro; Reset clears m_introStarted so
    // a new run sends them again.
    if (!m_introStarted) {
        m_messaging->SendEventByName("FINAL_BOSS_FIGHT_BEGIN", IEvent());
        m_messaging->SendEventByName("PLAY_DREV_SFX_WA_YOU_TRICK_ME", IEvent());
        m_boss->SetAnimation(FinalBoss::kIdleToFight, false);
        m_boss->m_animationProgress = 0.0f;
        m_introStarted = true;
    }
    m_boss->Face(m_graphics->GetCameraPosition() - m_boss->Position());

    m_introTimer += dt;
    // The blend goes from 0 to 2 over kIntroSeconds; at 1.5 s it is 1.0.
    SetSkyBlend(*m_graphics, 2.0f * m_introTimer / kIntroSeconds);
    if (m_introTimer >= kIntroSeconds) {
        m_introRunning = false;
        m_boss->m_fightActive = true;
        // Set exactly to 2 because the last frame's timer can pass 3 s.
        SetSkyBlend(*m_graphics, 2.0f);
        m_altarQueue->m_messages.push_back(AltarMessage{{0.0f, 0.0f, 0.0f}, 1});
    }
}

void BossSystem::Exit()
{
    m_boss.reset();
}

void BossSystem::Reset()
{
    if (m_boss == nullptr)
        return;
    m_boss->Reset();
    m_introRunning = false;
    m_introStarted = false;
    m_introTimer = 0.0f;
    AddShopEntry();
    // The blend goes back to 0.5, not to the intro's starting value of 0.
    SetSkyBlend(*m_graphics, 0.5f);
}

void BossSystem::Render(DebugDraw& drawer, float)
{
    // Draws nothing until the boss has a physics body.
    if (m_boss == nullptr || !m_boss->m_hasBody)
        return;
    // The drawer takes edge lengths: the box is drawn with edges of 7 x 20 x 7 about the
    // collider's centre, half the collider's size on every axis.
    const ztmath::Vector3 edges{7.0f, 20.0f, 7.0f};
    drawer.DrawBox(m_boss->m_body.GetPosition(), ztmath::Quaternion(), edges);
}

}  // namespace ztengine
