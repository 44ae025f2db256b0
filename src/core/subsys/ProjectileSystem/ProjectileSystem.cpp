// ProjectileSystem: requests, bodies, contact rules, the drawn fireballs and their particles.
#include "core/subsys/ProjectileSystem/ProjectileSystem.h"

#include <algorithm>
#include <cmath>

#include "core/App.h"
#include "core/MessagingSystem.h"
#include "core/graphics/framework/DebugDraw.h"
#include "core/graphics/framework/Graphics3D.h"
#include "core/math/Basis.h"
#include "core/math/Quaternion.h"
#include "core/math/Vector4.h"
#include "core/physics-engine/CollisionVocabulary.h"
#include "core/physics-engine/PhysicsEngine.h"
#include "core/resources/ModelManager.h"
#include "core/subsys/sharedData/PlayerRecords.h"
#include "core/subsys/sharedData/PlayerStatus.h"
#include "core/subsys/sharedData/ProjectilesShared.h"
#include "platform/CRand.h"

namespace ztengine {

namespace {

constexpr float kRadii[ProjectileSystem::kKindCount] = {1.0f, 0.75f, 3.0f, 1.0f, 1.0f, 3.0f, 0.75f};
constexpr float kTrailLifetime = 1.0f;
constexpr float kImpactLifetime = 0.5f;
constexpr float kFirstAge = 0.01f;
constexpr float kGrowRate = 10.0f;
constexpr float kSpinRate = 15.0f;  // degrees per second for particles, radians per life second / 2 for models
constexpr uint16_t kPlayerShotMask =
    kCollisionMaskAll & ~kCollisionCategoryPlayer & ~kCollisionCategoryProjectile;
constexpr uint16_t kEnemyShotMask = kCollisionMaskAll & ~kCollisionCategoryProjectile;

// Divides by the largest value Rand can return, so the result lies in [0, 1] with both ends
// possible; the callers map it to [-1, 1] or [-3, 3] with 2u - 1 and 6u - 3.
float Rand01()
{
    return static_cast<float>(ztplatform::Rand()) / static_cast<float>(ztplatform::kRandMax);
}

// Kind 6 alone is left out, so its fireball keeps whatever tint the instance already has.
bool KindHasTint(int32_t kind)
{
    return kind >= 0 && kind <= 5;
}

// Kinds 0 and 3, and any other value, fall to the red default; alpha 0.3 is the same for every
// kind.
ztmath::Vector4 KindTint(int32_t kind)
{
    switch (kind) {
    case 1:
        return {1.0f, 1.0f, 0.0f, 0.3f};
    case 2:
    case 5:
        return {0.0f, 0.0f, 1.0f, 0.3f};
    case 4:
        return {0.0f, 1.0f, 0.0f, 0.3f};
    default:
        return {1.0f, 0.0f, 0.0f, 0.3f};
    }
}

// Kinds whose fireball stretches along its flight as it ages.
bool KindStretches(int32_t kind)
{
    return kind == 0 || kind == 1 || kind == 3 || kind == 4 || kind == 5;
}

// Picks the trail's atlas frame: the player's shot (kind 1) uses 2, kind 2 uses 1, every other
// kind uses 0; TrailSelectorLife turns the selector into the value handed to the particle
// renderer.
int32_t TrailSelector(int32_t kind)
{
    if (kind == 1)
        return 2;
    if (kind == 2)
        return 1;
    return 0;
}

}  // namespace

// Selector 0 and any unknown selector give 0, which is frame 0.
float TrailSelectorLife(int32_t selector)
{
    // Three frames: frame f shows at fraction f / 3. A hair above 2/3 so rounding cannot land on
    // frame 1 blending into 2.
    switch (selector) {
    case 1:
        return 1.0f;
    case 2:
        return 2.0f / 3.0f + 1e-4f;
    default:
        return 0.0f;
    }
}

ProjectileSystem::ProjectileSystem(App* app)
    : Subsystem(app),
      m_projectiles(app->GetSharedData<ProjectilesShared>("ProjectilesShared")),
      m_playerStatus(app->GetSharedData<PlayerStatus>("PlayerStatus")),
      m_playerHealth(app->GetSharedData<PlayerHealth>("PlayerHealth")),
      m_physics(&app->m_physicsEngine)
{
}

void ProjectileSystem::Init()
{
    // Every fireball of every kind shares this one model; only scale, tint and basis tell the
    // kinds apart.
    m_model = m_app->GetSharedData<ModelManager>("ModelManager")->GetModel("KangaBoomModel");
    MessagingSystem& messaging = m_app->m_messagingSystem;
    m_decalEvent = messaging.GetEventId("SPAWN_PROJECTILE_DECAL");
    messaging.RegisterHandler("EVENT_RESTART", [](const IEvent&) {});
    messaging.RegisterHandler("EVENT_RESTART", [this](const IEvent&) { Reset(); });
    // One sphere collider per kind, indexed by kind, sized from kRadii, so Spawn can reuse it
    // instead of building one per shot.
    for (int32_t kind = 0; kind < kKindCount; ++kind)
        m_colliders[kind] = m_physics->CreateSphereCollider(kRadii[kind]);
    // Both particle systems share kParticleCapacity, and reserving that much up front keeps the
    // per-frame push_back calls from reallocating in ordinary use.
    m_trailSystem = m_graphics->CreateParticleSystem("textures/diff/ProjectileColor.png", 2, kParticleCapacity);
    m_trailParticles.reserve(kParticleCapacity);
    m_impactSystem = m_graphics->CreateParticleSystem("particles/particleAtlas.png", 4, kParticleCapacity);
    m_impactParticles.reserve(kParticleCapacity);
}

void ProjectileSystem::Spawn(const ProjectileRequest& request)
{
    // Only the seven kinds have a collider; a body needs one.
    if (request.m_kind < 0 || request.m_kind >= kKindCount)
        return;
    auto& records = m_projectiles->m_records;
    // Takes the lowest-index free record; when every record is alive the request is dropped with
    // nothing sent back.
    auto free = std::find_if(records.begin(), records.end(),
                             [](const ProjectileRecord& record) { return !record.m_alive; });
    if (free == records.end())
        return;
    ProjectileRecord& record = *free;
    // The index is stored so the contact callback can find this record again by slot.
    record.m_slotIndex = static_cast<int32_t>(free - records.begin());
    record.m_direction = request.m_direction;
    record.m_position = request.m_position;
    record.m_speed = request.m_speed;
    record.m_size = request.m_size;
    record.m_life = request.m_life;
    record.m_damage = request.m_damage;
    record.m_kind = request.m_kind;
    record.m_gravity = request.m_gravity;
    // A mass below machine epsilon, including 0 or a negative value, becomes 1 so the body has a
    // usable mass and the impulse below gives a finite speed.
    record.m_mass = request.m_mass < PhysicsEngine::MACHINE_EPSILON ? 1.0f : request.m_mass;
    record.m_trail = request.m_trail != 0;

    record.m_instance = m_graphics->CreateInstance(m_model, InstanceTransform());
    // Starts at zero size so Draw grows the fireball in from nothing over its first frames.
    record.m_instance.GetInstance().m_transform.m_scale = ztmath::Vector3(0.0f, 0.0f, 0.0f);
    record.m_alive = true;

    const int32_t slot = record.m_slotIndex;
    record.m_body = m_physics->CreateDynamicRigidBody(
        m_colliders[request.m_kind], request.m_position, ztmath::Quaternion(), record.m_mass);
    record.m_body.SetGravity(request.m_gravity);
    // A shot that grazes its target has struck it. Solved ahead of the touch, a glancing shot
    // would be turned aside while still apart from the player's capsule, and never hurt it.
    record.m_body.DisableSpeculativeContacts();
    // The callback captures the slot index, not a reference into the records, and OnContact checks
    // m_alive before acting on it.
    m_physics->SetContactCallback(record.m_body, [this, slot](const PhysicsBody& other, const ContactInfo& contact) {
        OnContact(slot, other, contact);
    });
    // Kind 1 is the player's shot: its mask leaves out both the player and projectiles, while
    // enemy shots leave out only projectiles, so no two projectiles ever collide.
    const bool player = request.m_kind == 1;
    record.m_body.SetUserTypeId(player ? kBodyTypePlayerProjectile : kBodyTypeEnemyProjectile);
    record.m_body.SetCollisionMaskBits(player ? kPlayerShotMask : kEnemyShotMask);
    record.m_body.SetCollisionCategoryBits(kCollisionCategoryProjectile);
    // An impulse of direction times speed gives a starting velocity of direction * speed / mass;
    // with mass 2 and speed 40 the body leaves at 20 units per second.
    record.m_body.ApplyImpulseToCenter(request.m_direction * request.m_speed);
    record.m_decalSent = false;
    // m_liveCount rises here and falls only in Remove, so it matches the number of records with
    // m_alive set.
    ++m_liveCount;
    // Draw reads m_initialLife to know how much of the life has run out when stretching the
    // fireball.
    record.m_initialLife = request.m_life;
}

void ProjectileSystem::Remove(ProjectileRecord& record)
{
    // The instance slot is handed to the next fireball: it must not inherit this one's colour.
    record.m_instance.SetTint(ztmath::Vector4(0.0f, 0.0f, 0.0f, 0.0f));
    m_graphics->DestroyInstance(record.m_instance);
    // Resetting the handles afterwards keeps a dead record from pointing at an instance or body
    // that now belongs to another fireball.
    record.m_instance = InstanceHandle();
    record.m_alive = false;
    // The body stays in the world until the end of the next physics step, and a body that has
    // lost its callback could still strike an enemy there: it collides no more from now on.
    record.m_body.SetActive(false);
    m_physics->DestroyBody(record.m_body);
    record.m_body = PhysicsBody();
    --m_liveCount;
}

void ProjectileSystem::SendDecal(ProjectileRecord& record, const ztmath::Vector3& point)
{
    // Only the first contact of a shot leaves a decal, however many bodies it touches.
    if (record.m_decalSent)
        return;
    // The point is moved back along the flight by kDecalBackOff, toward where the shot came from;
    // it is kept in a member because the event carries only a pointer to it.
    m_decalPoint = point - record.m_direction * kDecalBackOff;
    record.m_decalSent = true;
    m_app->m_messagingSystem.SendEvent(m_decalEvent, IEvent(0, &m_decalPoint));
}

// Stop only zeroes the life and deactivates the body. The record stays alive until the next Update
// takes the life below zero and calls Remove, so Remove never runs from inside the contact
// callback.
void ProjectileSystem::Stop(ProjectileRecord& record)
{
    record.m_life = 0.0f;
    record.m_body.SetActive(false);
}

void ProjectileSystem::OnContact(int32_t slot, const PhysicsBody& other, const ContactInfo& contact)
{
    ProjectileRecord& record = m_projectiles->m_records[static_cast<size_t>(slot)];
    if (!record.m_alive)
        return;
    const int32_t type = other.GetUserTypeID();
    switch (type) {
    case kBodyTypePlayer:
        // The player's own shot passes the player; a shot whose life is already at or below zero
        // has struck something, so it cannot hurt twice.
        if (record.m_kind == 1 || record.m_life <= 0.0f)
            return;
        Stop(record);
        if (!m_playerStatus->m_invulnerable)
            m_playerHealth->m_currentHealth -= static_cast<float>(record.m_damage);
        // m_lastHit is a member so the pointer inside the event stays valid after this function
        // returns.
        m_lastHit.m_point = contact.point;
        m_lastHit.m_vector = contact.normal;
        m_app->m_messagingSystem.SendEventByName("PLAYER_GOT_HIT", IEvent(0, &m_lastHit));
        return;
    case kBodyTypePlayerProjectile:
    case kBodyTypeEnemyProjectile:
        return;
    case kBodyTypeScenery:
    case kBodyTypeBreakable:
        SendDecal(record, contact.point);
        Stop(record);
        // Kind 6 bursts ten times as many impact particles (500) at five times the speed (50) of
        // every other kind.
        if (record.m_kind == 6)
            Burst(contact.point, 500, 50.0f);
        else
            Burst(contact.point, 50, 10.0f);
        return;
    default:
        // Any other body, enemies included, gets a decal. Only a live player shot stops and bursts
        // on a boss or enemy; enemy shots are not stopped by this callback.
        SendDecal(record, contact.point);
        if (record.m_kind == 1 && record.m_life > 0.0f &&
            (type == kBodyTypeBoss || type == kBodyTypeEnemy)) {
            Stop(record);
            Burst(contact.point, 50, 10.0f);
        }
        return;
    }
}

void ProjectileSystem::Burst(const ztmath::Vector3& point, int32_t count, float speed)
{
    for (int32_t i = 0; i < count; ++i) {
        ImpactParticle particle;
        particle.m_position = point;
        const float x = 2.0f * Rand01() - 1.0f;
        const float y = 2.0f * Rand01() - 1.0f;
        const float z = 2.0f * Rand01() - 1.0f;
        // rand() is an integer, so 2u - 1 is never exactly 0 and the length never vanishes.
        particle.m_velocity = ztmath::Vector3(x, y, z).Normalized() * speed;
        particle.m_size = Rand01();
        particle.m_rotation = 90.0f * Rand01();
        particle.m_lifetime = kImpactLifetime;
        particle.m_age = kFirstAge;
        m_impactParticles.push_back(particle);
    }
}

void ProjectileSystem::Draw(ProjectileRecord& record, float dt)
{
    InstanceData& instance = record.m_instance.GetInstance();
    ztmath::Vector3& scale = instance.m_transform.m_scale;
    const float current = scale.x;
    // Growth is 10 units per second until the target is passed, then snaps back: with size 1 and
    // dt 0.016, 0.96 grows to 1.12 and the next frame sets it to 1.
    const float grown = record.m_size > current ? current + kGrowRate * dt : record.m_size;
    scale = ztmath::Vector3(grown, grown, grown);

    const float speed = record.m_body.GetLinearVelocity().Length();
    // The stretch grows with the share of life used and with speed, capped at 20. At speed 100 the
    // cap applies, so halfway through its life the z scale gains 10.
    if (KindStretches(record.m_kind) && speed > 0.0f && record.m_life > 0.0f)
        scale.z += (1.0f - record.m_life / record.m_initialLife) * std::min(0.25f * speed, 20.0f);

    if (KindHasTint(record.m_kind))
        record.m_instance.SetTint(KindTint(record.m_kind));

    instance.m_transform.m_position = record.m_body.GetPosition();
    ztmath::Basis basis;
    basis.forward = record.m_direction.Normalized();
    basis.up = ztmath::Vector3(0.0f, 1.0f, 0.0f);
    // The right axis is the world up crossed with the flight direction, so the basis is built
    // around an upright fireball.
    basis.right = basis.up.Cross(basis.forward).Normalized();
    // The fireball spins about its flight, faster the younger it is.
    basis.Rotate(ztmath::Quaternion(basis.forward * std::sin(kSpinRate * record.m_life),
                                    std::cos(kSpinRate * record.m_life)));
    instance.m_transform.m_basis = basis;
}

void ProjectileSystem::EmitTrail(const ProjectileRecord& record)
{
    TrailParticle particle;
    particle.m_atlasSelector = TrailSelector(record.m_kind);
    const float x = 2.0f * Rand01() - 1.0f;
    // The sideways scatter is three times wider on y and z than on x.
    const float y = 6.0f * Rand01() - 3.0f;
    const float z = 6.0f * Rand01() - 3.0f;
    particle.m_velocity = ztmath::Vector3(x, y, z);
    particle.m_size = 0.25f * Rand01();
    if (record.m_kind == 1)
        particle.m_size *= 0.5f;
    particle.m_rotation = 90.0f * Rand01();
    // This is the position Update copied from the body just before, so the trail starts where the
    // fireball is this frame.
    particle.m_position = record.m_position;
    particle.m_lifetime = kTrailLifetime;
    particle.m_age = kFirstAge;
    m_trailParticles.push_back(particle);
}

namespace {

// Ages, drops the expired (keeping order), moves, turns and re-emits a particle list.
template <class Particle, class LifeFn>
void Advance(Graphics3D& graphics, int32_t system, std::vector<Particle>& particles, float dt, LifeFn life)
{
    // The renderer's list is rebuilt every frame: cleared here, then filled again with only the
    // survivors.
    graphics.ClearParticles(static_cast<uint32_t>(system));
    for (Particle& particle : particles)
        particle.m_age += dt;
    particles.erase(std::remove_if(particles.begin(), particles.end(),
                                   [](const Particle& p) { return p.m_age > p.m_lifetime; }),
                    particles.end());
    for (Particle& particle : particles) {
        particle.m_position += particle.m_velocity * dt;
        particle.m_rotation += kSpinRate * dt;
        const float fraction = particle.m_age / particle.m_lifetime;
        graphics.EmitParticle(static_cast<uint32_t>(system), particle.m_position, particle.m_rotation,
                              particle.m_size * (1.0f - fraction), life(particle, fraction));
    }
}

}  // namespace

void ProjectileSystem::AdvanceTrails(float dt)
{
    Advance(*m_graphics, m_trailSystem, m_trailParticles, dt,
            [](const TrailParticle& p, float) { return TrailSelectorLife(p.m_atlasSelector); });
}

void ProjectileSystem::AdvanceImpacts(float dt)
{
    Advance(*m_graphics, m_impactSystem, m_impactParticles, dt,
            [](const ImpactParticle&, float fraction) { return fraction; });
}

void ProjectileSystem::Update(float dt)
{
    auto& requests = m_projectiles->m_requests;
    // Requests are handled in the order they were queued and all are used up each frame; a command
    // other than 0 or 1 is dropped.
    while (!requests.empty()) {
        const ProjectileRequest request = requests.front();
        requests.pop_front();
        if (request.m_command == 0) {
            Spawn(request);
        } else if (request.m_command == 1) {
            auto& records = m_projectiles->m_records;
            // A remove request with an index out of range, or pointing at a dead record, is
            // ignored.
            if (request.m_id >= 0 && static_cast<size_t>(request.m_id) < records.size() &&
                records[static_cast<size_t>(request.m_id)].m_alive)
                Remove(records[static_cast<size_t>(request.m_id)]);
        }
    }

    for (ProjectileRecord& record : m_projectiles->m_records) {
        if (!record.m_alive)
            continue;
        record.m_life -= dt;
        // A life of exactly zero survives one more frame; Stop relies on this, since the next
        // frame's subtraction removes the record.
        if (record.m_life < 0.0f) {
            Remove(record);
            continue;
        }
        Draw(record, dt);
        // The record's position is copied from the body after Draw, for EmitTrail and the debug
        // spheres in Render.
        record.m_position = record.m_body.GetPosition();
        EmitTrail(record);
    }

    AdvanceTrails(dt);
    AdvanceImpacts(dt);
}

void ProjectileSystem::RemoveAll()
{
    for (ProjectileRecord& record : m_projectiles->m_records)
        if (record.m_alive)
            Remove(record);
    // The checks let RemoveAll run even when Init has not created the systems, which keep their
    // -1.
    if (m_trailSystem >= 0)
        m_graphics->ClearParticles(static_cast<uint32_t>(m_trailSystem));
    if (m_impactSystem >= 0)
        m_graphics->ClearParticles(static_cast<uint32_t>(m_impactSystem));
    m_trailParticles.clear();
    m_impactParticles.clear();
}

void ProjectileSystem::Exit()
{
    RemoveAll();
}

void ProjectileSystem::Reset()
{
    RemoveAll();
    // A reset also drops pending requests, so no fireball from before it spawns after it.
    m_projectiles->m_requests.clear();
}

void ProjectileSystem::Render(DebugDraw& drawer, float)
{
    for (const ProjectileRecord& record : m_projectiles->m_records)
        if (record.m_alive)
            drawer.DrawSphere(record.m_position, record.m_size, ztmath::Quaternion());
}

// ---- Impact decals

ProjectileDecalsSystem::ProjectileDecalsSystem(App* app) : Subsystem(app) {}

void ProjectileDecalsSystem::Init()
{
    MessagingSystem& messaging = m_app->m_messagingSystem;
    messaging.RegisterHandler("SPAWN_PROJECTILE_DECAL", [this](const IEvent& event) {
        // The event data points at ProjectileSystem's m_decalPoint, and the value is copied into
        // the list here.
        AddDecal(*static_cast<const ztmath::Vector3*>(event.m_data));
    });
    messaging.RegisterHandler("EVENT_RESTART", [this](const IEvent&) { m_decals.clear(); });
    const int32_t mesh = m_graphics->CreateSphereMesh(12, 12);
    m_instanceBuffer = m_graphics->CreateInstanceBuffer(mesh, kMaxDecals, 0);
    // All decals share one tint set on the buffer; only position and scale differ between them.
    m_graphics->SetInstanceBufferTint(static_cast<uint32_t>(m_instanceBuffer),
                                      ztmath::Vector4(0.85f, 0.55f, 0.05f, 1.0f));
}

void ProjectileDecalsSystem::AddDecal(const ztmath::Vector3& position)
{
    // When full, the oldest decal, at the front, is dropped to make room, so at most kMaxDecals
    // are ever kept.
    if (m_decals.size() >= kMaxDecals)
        m_decals.erase(m_decals.begin());
    m_decals.push_back({position, kDecalLife});
}

void ProjectileDecalsSystem::Update(float dt)
{
    for (Decal& decal : m_decals)
        decal.m_timeLeft -= dt;
    m_decals.erase(std::remove_if(m_decals.begin(), m_decals.end(),
                                  [](const Decal& decal) { return decal.m_timeLeft <= 0.0f; }),
                   m_decals.end());
    const uint32_t key = static_cast<uint32_t>(m_instanceBuffer);
    m_graphics->ClearInstances(key);
    const ztmath::Basis upright;
    for (const Decal& decal : m_decals)
        m_graphics->AddInstanceToBuffer(key, decal.m_position, upright,
                                        std::fabs(4.0f * decal.m_timeLeft) * kDecalScale,
                                        ztmath::Vector2(0.0f, 0.0f));
}

}  // namespace ztengine
