/*
 * Creates and runs the components that hold an enemy's hit points, take hits from player
 * projectiles and turn spent health into death. The hit component registers a contact callback on
 * its sibling body in Init; each contact from a player projectile either goes straight to ApplyHit
 * or, when a block threshold is set, is first tested against the way the entity faces. ApplyHit
 * lowers the health sibling's hit points, fills a hit record and sends the configured event by
 * name. The death component reads the same health in its Update, fires OnDeath once, then waits on
 * UpdateDying before counting down to clear the owner's alive flag.
 */
#include "core/subsys/AI/components/LifeComponents.h"

#include <cmath>
#include <iostream>

#include "core/App.h"
#include "core/math/Basis.h"
#include "core/physics-engine/CollisionVocabulary.h"
#include "core/physics-engine/PhysicsEngine.h"
#include "core/subsys/AI/components/ComponentParams.h"
#include "core/subsys/AI/components/PresenceComponents.h"
#include "core/util/QuotedName.h"

namespace ztengine {

// ---- health ----

IComponent* HealthComponentCreator::Create(const Params& params)
{
    auto* component = new HealthComponent();
    // Both keys default to 1, so an archetype without them dies to the first hit of any positive
    // damage.
    component->m_currentHp = ReadFloatKey(params, "current_hp", 1.0f);
    component->m_maxHp = ReadFloatKey(params, "max_hp", 1.0f);
    return component;
}

void HealthComponentCreator::Destroy(IComponent* component)
{
    delete static_cast<HealthComponent*>(component);
}

// ---- got_hit_by_player ----

GotHitByPlayerComponentCreator::GotHitByPlayerComponentCreator(App* app) : m_app(app) {}

IComponent* GotHitByPlayerComponentCreator::Create(const Params& params)
{
    auto* component = new GotHitByPlayerComponent();
    component->m_messaging = &m_app->m_messagingSystem;
    component->m_physics = &m_app->m_physicsEngine;
    // The name is looked up again at every hit, so a name no handler registered just sends
    // nothing.
    component->m_gotHitEvent = ReadStringKey(params, "got_hit_msg", "ENEMY_GOT_HIT");
    component->m_damage = ReadFloatKey(params, "got_hit_damage", 10.0f);
    return component;
}

void GotHitByPlayerComponentCreator::Destroy(IComponent* component)
{
    delete static_cast<GotHitByPlayerComponent*>(component);
}

void GotHitByPlayerComponent::Init(ComponentProxy& owner)
{
    m_object = owner.Find<Object3DComponent>("object3D");
    m_physicsBody = owner.Find<PhysicsBodyComponent>("physicsBody");
    m_health = owner.Find<HealthComponent>("health");
    m_hitFlash = owner.Find<EnemyHitFlashComponent>("enemyhitflash");
    if (m_physicsBody != nullptr) {
        // The body goes with the entity, and a destroyed body gets no more callbacks, so the
        // callback never outlives this component.
        m_physics->SetContactCallback(
            m_physicsBody->m_body,
            [this](const PhysicsBody& other, const ContactInfo& contact) {
                OnContact(other, contact);
            });
    }
}

void GotHitByPlayerComponent::OnContact(const PhysicsBody& other, const ContactInfo& contact)
{
    if (!m_enabled)
        return;
    if (other.GetUserTypeID() != kBodyTypePlayerProjectile)
        return;
    // A threshold of -1 turns blocking off: every player projectile lands, with no facing test.
    if (std::fabs(m_blockThreshold + 1.0f) < 0.00001f) {
        ApplyHit(contact);
        return;
    }

    // Facing comes from the drawn instance when there is one, else from the body's orientation;
    // the body is known to exist because the callback is only registered with one.
    ztmath::Vector3 facing =
        m_object != nullptr
            ? m_object->m_instance.GetInstanceConst().m_transform.m_basis.forward
            : ztmath::Basis::FromQuaternion(m_physicsBody->m_body.GetOrientation()).forward;
    facing.Normalize();
    float speed = other.GetLinearVelocity().Length();
    // Zero and NaN both fail the test, so the blocked-hit info never carries a speed of zero.
    if (!(speed > 0.0f))
        speed = 1.0f;
    // This points from the contact into the body's centre. With a threshold of 0.5, a hit on the
    // back gives a dot near +1 and lands, while a hit on the front gives a dot near -1 and goes to
    // OnBlockedHit.
    ztmath::Vector3 direction = m_physicsBody->m_body.GetPosition() - contact.point;
    direction.Normalize();

    if (Dot(direction, facing) > m_blockThreshold) {
        ApplyHit(contact);
    } else if (OnBlockedHit) {
        OnBlockedHit(GOT_HIT_INFO{facing, direction, speed, contact.normal});
    }
}

void GotHitByPlayerComponent::ApplyHit(const ContactInfo& contact)
{
    // Without a health sibling the reported fraction is 1 and no hit points change.
    float old = 1.0f;
    float max = 1.0f;
    if (m_health != nullptr) {
        old = m_health->m_currentHp;
        max = m_health->m_maxHp;
        m_health->m_currentHp = old - m_damage;
    }
    m_hitData.m_contactNormal = contact.normal;
    // The fraction is taken before the hit: 30 of 100 hit points gives 0.3; a max of 0 or less
    // gives 0.
    m_hitData.m_healthFraction = max > 0.0f ? old / max : 0.0f;
    m_hitData.m_contactPoint = contact.point;

    const uint32_t id = m_messaging->GetEventId(m_gotHitEvent.c_str());
    // An unknown event only skips the send; the print, the flash and m_onHit still happen.
    if (id != MessagingSystem::kInvalidEventId)
        m_messaging->SendEvent(id, IEvent(0, &m_hitData));

    std::cout << "Got hit! HP left: " << old << ", msg: " << BareOrQuotedName(m_gotHitEvent) << std::endl;

    if (m_hitFlash != nullptr)
        m_hitFlash->m_flash = true;
    if (m_onHit)
        m_onHit();
}

// ---- death ----

IComponent* DeathComponentCreator::Create(const Params&)
{
    return new DeathComponent();
}

void DeathComponentCreator::Destroy(IComponent* component)
{
    delete static_cast<DeathComponent*>(component);
}

void DeathComponent::Init(ComponentProxy& owner)
{
    m_alive = &owner.GetAliveFlag();
    m_health = owner.Find<HealthComponent>("health");
}

void DeathComponent::Update(float dt)
{
    if (!m_enabled)
        return;
    // A NaN hit count is no death either.
    if (m_health == nullptr || !(m_health->m_currentHp <= 0.0f))
        return;
    // The first frame at zero health only calls OnDeath and returns, so the dying work starts on
    // the next frame.
    if (!m_deathTriggered) {
        if (OnDeath)
            OnDeath();
        m_deathTriggered = true;
        return;
    }
    // While UpdateDying returns false the despawn timer is held; with no UpdateDying set the
    // countdown starts at once.
    if (UpdateDying && !UpdateDying())
        return;
    m_despawnTimer -= dt;
    // m_alive was taken from the owner in Init, which must have run before the first Update.
    if (m_despawnTimer <= 0.0f)
        *m_alive = false;
}

}  // namespace ztengine
