/*
 * Gives an enemy its per-frame behaviour: tuning is read from params, sibling components are
 * looked up by key, and Update then chooses between the dead path and the state and movement
 * steps. The helpers turn the drawn instance toward a direction and scale the body's velocity.
 * They also compute points offset in the instance's own frame, hurt the player, and send death and
 * coin-drop events. FindSiblings must run before Update so the component pointers are set. Without
 * hurtsPlayer, the constructor doesn't fetch the player-facing pointers.
 */
#include "core/subsys/AI/behaviours/EnemyBehaviour.h"

#include <cmath>
#include <cstdio>

#include "core/App.h"
#include "core/graphics/framework/Graphics3D.h"
#include "core/serialization/Params.h"
#include "core/subsys/AI/components/ComponentParams.h"
#include "core/subsys/AI/components/LifeComponents.h"
#include "core/subsys/AI/components/MovementComponents.h"
#include "core/subsys/AI/components/PresenceComponents.h"
#include "core/subsys/sharedData/PlayerRecords.h"
#include "core/subsys/sharedData/PlayerStatus.h"
#include "platform/CRand.h"

namespace ztengine {

using ztmath::Basis;
using ztmath::Vector3;

namespace {
// Cutoff, used for both lengths and squared lengths, below which a direction counts as zero.
constexpr float kTiny = 0.00001f;
}

// Blends the current forward toward d by t along a straight line, not an arc: with forward
// (0,0,1), d (1,0,0) and t 0.5, n is (0.5,0,0.5). flat drops n's height, and a zero-length d
// returns current unchanged.
Basis TurnBasis(const Basis& current, const Vector3& d, float t, bool flat, int (*draw)())
{
    if (d.Length() < kTiny)
        return current;
    const Vector3 u = d.Normalized();
    const Basis frame(current.forward.Normalized(), current.up.Normalized(), true);
    const Vector3 f = frame.forward;
    Vector3 delta = u - f;
    // When forward already matches d, the blend direction becomes the frame's right or left,
    // chosen by the parity of draw().
    if (delta.LengthSquared() < kTiny)
        delta = (draw() % 2 != 0) ? frame.right : -frame.right;
    Vector3 n = f + delta * t;
    if (flat)
        n.y = 0.0f;
    // A horizontal vector perpendicular to n: for n (0.5,0,0.5) it is (0.5,0,-0.5), and
    // n.Cross(side) gives (0,0.5,0), an upward axis. A vertical n makes it zero, so the x axis is
    // used instead.
    Vector3 side(n.z, 0.0f, -n.x);
    if (side.LengthSquared() < kTiny)
        side = Vector3(1.0f, 0.0f, 0.0f);
    return Basis(n, n.Cross(side), true);
}

void BehaviourTuning::Read(const Params& params)
{
    // Every key falls back to the field's current value, so a missing key keeps its default.
    detectionDist = ReadFloatKey(params, "detection_dist", detectionDist);
    chaseDist = ReadFloatKey(params, "chase_dist", chaseDist);
    attackDist = ReadFloatKey(params, "attack_dist", attackDist);
    turnSpeedFactor = ReadFloatKey(params, "turn_speed_factor", turnSpeedFactor);
    bulletSpawnDisplace = ReadVec3Key(params, "bullet_spawn_displace", bulletSpawnDisplace);
    bulletTargetAimDisplace =
        ReadVec3Key(params, "bullet_target_aim_displace", bulletTargetAimDisplace);
    animStartVal = ReadFloatKey(params, "anim_start_val", animStartVal);
    animEndVal = ReadFloatKey(params, "anim_end_val", animEndVal);
    moveSpeed = ReadFloatKey(params, "move_speed", moveSpeed);
    maxMoveSpeed = ReadFloatKey(params, "max_move_speed", maxMoveSpeed);
    attackCooldown = ReadFloatKey(params, "attack_cooldown", attackCooldown);
    // Read as a signed int, then cast back to unsigned.
    goldDropAmount = static_cast<uint32_t>(
        ReadIntKey(params, "gold_drop_amount", static_cast<int32_t>(goldDropAmount)));
    attackScopeDot = ReadFloatKey(params, "attk_scope_dot_prod_val", attackScopeDot);
    attackDamage = ReadFloatKey(params, "attack_damage", attackDamage);
}

// The three distances are stored squared, so a chase_dist of 10 gives 100. The player's health,
// status and hit event id are fetched only when hurtsPlayer is set.
EnemyBehaviour::EnemyBehaviour(App* app, const BehaviourTuning& tuning, bool hurtsPlayer)
    : m_app(app), m_tuning(tuning), m_moveForce(tuning.moveSpeed),
      m_detectionDistSq(tuning.detectionDist * tuning.detectionDist),
      m_chaseDistSq(tuning.chaseDist * tuning.chaseDist),
      m_attackDistSq(tuning.attackDist * tuning.attackDist)
{
    if (hurtsPlayer) {
        m_playerHealth = app->GetSharedData<PlayerHealth>("PlayerHealth");
        m_playerStatus = app->GetSharedData<PlayerStatus>("PlayerStatus");
        m_playerGotHitEvent = app->m_messagingSystem.GetEventId("PLAYER_GOT_HIT");
    }
}

void EnemyBehaviour::FindSiblings(ComponentProxy& owner)
{
    // Each pointer stays as Find returns it for its key. The methods here check m_body, m_object,
    // m_health and m_animation before using them, so those components may be absent.
    m_alive = &owner.GetAliveFlag();
    m_object = owner.Find<Object3DComponent>("object3D");
    m_body = owner.Find<PhysicsBodyComponent>("physicsBody");
    m_chase = owner.Find<ChasePlayerComponent>("chase");
    m_shoot = owner.Find<ShootProjectileComponent>("shoot_projectile");
    m_animation = owner.Find<AnimationComponent>("animation");
    m_health = owner.Find<HealthComponent>("health");
    m_death = owner.Find<DeathComponent>("death");
    m_gotHit = owner.Find<GotHitByPlayerComponent>("got_hit_by_player");
    m_nearCheck = owner.Find<ColliderNearTargetCheckComponent>("collider_near_target_check");
    m_charge = owner.Find<ChargeAttackTowardsTargetComponent>("charge_attack_towards_target");
}

void EnemyBehaviour::Update(float dt)
{
    // Zero or negative hp runs only the dead path, and an enemy with no health component never
    // takes it.
    if (m_health != nullptr && m_health->m_currentHp <= 0.0f) {
        UpdateWhileDead(dt);
        return;
    }
    UpdateState(dt);
    UpdateMovement(dt);
}

void EnemyBehaviour::Brake(float f, float dt)
{
    if (m_body == nullptr)
        return;
    // Keeps dt / f of the speed, so shorter frames brake harder. The entity world lives a frame
    // longer than a fiftieth of a second in slices of a sixtieth at most, so with the brakes of
    // our kinds (f of 0.2 and more) a step keeps a tenth of the speed at most.
    const float factor = f > 0.0f ? dt / f : 0.0f;
    m_body->m_body.SetLinearVelocity(m_body->m_body.GetLinearVelocity() * factor);
}

void EnemyBehaviour::TurnTowards(const Vector3& d, float rate, bool flat)
{
    // Does nothing without a drawn instance or a usable direction. The blend amount t given to
    // TurnBasis is turnSpeedFactor times rate.
    if (m_object == nullptr || d.Length() < kTiny)
        return;
    InstanceTransform& transform = m_object->m_instance.GetInstance().m_transform;
    transform.SetBasis(
        TurnBasis(transform.m_basis, d, m_tuning.turnSpeedFactor * rate, flat, &ztplatform::Rand));
}

Vector3 EnemyBehaviour::OffsetPoint(const Vector3& base, const Vector3& offset) const
{
    const Basis b = InstanceBasis();
    // Offset x runs along the instance's left (negative right), y along up and z along forward, so
    // offset (1,2,3) gives base minus right plus 2 up plus 3 forward.
    return base - b.right * offset.x + b.up * offset.y + b.forward * offset.z;
}

Vector3 EnemyBehaviour::CameraPosition() const
{
    return m_app->GetGraphics3D()->GetCameraPosition();
}

Vector3 EnemyBehaviour::InstancePosition() const
{
    if (m_object == nullptr)
        return Vector3();
    return m_object->m_instance.GetInstanceConst().m_transform.m_position;
}

Vector3 EnemyBehaviour::Position() const
{
    // Prefers the physics body, then the drawn instance, else the origin.
    if (m_body != nullptr)
        return m_body->m_body.GetPosition();
    return InstancePosition();
}

Basis EnemyBehaviour::InstanceBasis() const
{
    if (m_object == nullptr)
        return Basis();
    return m_object->m_instance.GetInstanceConst().m_transform.m_basis;
}

void EnemyBehaviour::DealContactDamage(float damage)
{
    if (m_playerHealth == nullptr)
        return;
    // Invulnerability skips only the subtraction; the log line and the hit event are still sent.
    if (m_playerStatus == nullptr || !m_playerStatus->m_invulnerable)
        m_playerHealth->m_currentHealth -= damage;
    std::printf("hp left: %g, enemy damage: %g\n", m_playerHealth->m_currentHealth, damage);
    // The hit vector points from the camera to the body. Without a body, the point is the origin
    // and the vector points straight up.
    if (m_body != nullptr) {
        m_hitRecord.m_point = m_body->m_body.GetPosition();
        m_hitRecord.m_vector = m_hitRecord.m_point - CameraPosition();
    } else {
        m_hitRecord.m_point = Vector3();
        m_hitRecord.m_vector = Vector3(0.0f, 1.0f, 0.0f);
    }
    // The event carries the address of m_hitRecord, which the next hit overwrites.
    m_app->m_messagingSystem.SendEvent(m_playerGotHitEvent, IEvent(0, &m_hitRecord));
}

void EnemyBehaviour::AnnounceDeath(const char* event, const Vector3& position)
{
    m_deathRecord.m_position = position;
    // Remaining hp over max hp, or 0 when there is no health component.
    m_deathRecord.m_healthRatio =
        m_health != nullptr ? m_health->m_currentHp / m_health->m_maxHp : 0.0f;
    MessagingSystem& messaging = m_app->m_messagingSystem;
    messaging.SendEventByName(event, IEvent(0, &m_deathRecord));
    m_coinPosition = position;
    // Sends one DROP_COIN event per coin, all pointing at the same m_coinPosition, so a
    // goldDropAmount of 3 sends three.
    for (uint32_t i = 0; i < m_tuning.goldDropAmount; ++i)
        messaging.SendEventByName("DROP_COIN", IEvent(1, &m_coinPosition));
}

void EnemyBehaviour::Play(int32_t index, float start, float speed)
{
    // Without an animation component the call is dropped.
    if (m_animation != nullptr)
        m_animation->Play(index, start, speed);
}

}  // namespace ztengine
