// RangePlayerSystem: gun placement and easing, the fire step, shot geometry and weapon messages.
#include "core/subsys/RangePlayerSystem/RangePlayerSystem.h"

#include <algorithm>
#include <cmath>

#include "core/App.h"
#include "core/MessagingSystem.h"
#include "core/UI/UIElementManager.h"
#include "core/graphics/Graphics2D.h"
#include "core/gui/Gui.h"
#include "core/input/Input.h"
#include "core/math/Quaternion.h"
#include "core/math/Vector2.h"
#include "core/sound/SoundSystem.h"
#include "core/subsys/sharedData/CameraRecords.h"
#include "core/subsys/sharedData/PlayerRecords.h"
#include "core/subsys/sharedData/PlayerStatus.h"
#include "core/subsys/sharedData/ProjectilesShared.h"
#include "core/subsys/sharedData/UpgradeQueues.h"
#include "platform/CRand.h"

namespace ztengine {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kGunScale = 0.0075f;
// The gun comes back towards the camera fast after a shot and drifts out again slowly.
constexpr float kKickBackRate = 5.4f;
// Between kGunNear 1.5 and kGunFar 1.8 lies 0.3 units: kick back covers it in 0.3 / 5.4 ≈ 0.056 s,
// easing out in 0.3 / 1.8 ≈ 0.167 s.
constexpr float kEaseOutRate = 1.8f;
// A pad's trigger axis (pad 0, axis 2) has to pass 0.2 to count as held, so a trigger resting a
// little off zero does not fire.
constexpr float kPadTriggerThreshold = 0.2f;
// Divisor for ztplatform::Rand(); if Rand returns 0 to 32767, a draw divided by this lies in 0 to
// 1 inclusive.
constexpr float kRandMax = 32767.0f;

// A random float from 0 to 1 under the same range; only the spread of extra projectiles uses it.
float Rand01()
{
    return static_cast<float>(ztplatform::Rand()) / kRandMax;
}

// Loads the texture, makes a sprite of the given position and size at full alpha, adds it to the
// UI element manager and hides it at once. It returns the element index so a caller can show the
// element later, as SetCrosshairVisible does.
int32_t MakeHiddenElement(Graphics2D& graphics2D, const char* texture, ztmath::Vector2 position,
                          ztmath::Vector2 size)
{
    SpriteHandle sprite =
        graphics2D.CreateSprite(graphics2D.LoadTexture(texture), position, size, 0);
    sprite.SetAlpha(1.0f);
    UIElementManager& ui = UIElementManager::GetInstance();
    const int32_t index = ui.AddElement(UIElement(sprite));
    ui.SetVisible(index, false);
    return index;
}

}  // namespace

// Each pointer is looked up by name in the app's shared data, so those objects have to be
// registered before this constructor runs; RegisterGame adds all shared data before it adds any
// system.
RangePlayerSystem::RangePlayerSystem(App* app)
    : Subsystem(app),
      m_rangedStats(app->GetSharedData<RangedStats>("RangedStats")),
      m_playerStatus(app->GetSharedData<PlayerStatus>("PlayerStatus")),
      m_projectiles(app->GetSharedData<ProjectilesShared>("ProjectilesShared")),
      m_weaponMessages(app->GetSharedData<WeaponMessageQueue>("WeaponMessageQueue")),
      m_cameraUpdates(app->GetSharedData<FPSCameraUpdates>("FPSCameraUpdates"))
{
}

RangePlayerSystem::~RangePlayerSystem() = default;

void RangePlayerSystem::Init()
{
    // A 15 by 15 dot at the origin of the 2D view; it stays hidden until SetToCurrentState shows
    // it.
    m_crosshairElement = MakeHiddenElement(*m_graphics2D, "textures/2d/whitedot.png",
                                           ztmath::Vector2(0.0f, 0.0f), ztmath::Vector2(15.0f, 15.0f));
    m_hiddenElement = MakeHiddenElement(*m_graphics2D, "textures/2d/mana.png",
                                        ztmath::Vector2(550.0f, -315.0f),
                                        ztmath::Vector2(200.0f, 200.0f));

    // The tuning values are set again here to the same numbers as their initializers, so every
    // Init starts the sliders from them.
    m_fireConvergeDistance = 611.0f;
    m_hotPoint[0] = 0.7995303f;
    m_hotPoint[1] = 0.2399061f;
    m_hotPoint[2] = 1.9887323f;
    m_randomTrajectory[0] = 0.0399061f;
    m_randomTrajectory[1] = 0.0422535f;
    m_aimOffset[0] = 0.0117371f;
    m_aimOffset[1] = 0.0f;
    Gui& gui = Gui::Instance();
    // Each slider holds a pointer into this object, so dragging one changes the next shot with no
    // further call; the slider bounds are the only limits these values get.
    m_debugWindow = gui.CreateWindow("Projectile Hotpoint modifier", true, 350.0f, 250.0f);
    gui.AddSliderFloat(m_debugWindow, "Firing converge distance", &m_fireConvergeDistance, 1.0f, 2000.0f);
    gui.AddSliderFloat(m_debugWindow, "hot point x", &m_hotPoint[0], 0.1f, 15.0f);
    gui.AddSliderFloat(m_debugWindow, "hot point y", &m_hotPoint[1], 0.1f, 15.0f);
    gui.AddSliderFloat(m_debugWindow, "hot point z", &m_hotPoint[2], 0.1f, 15.0f);
    gui.AddSliderFloat(m_debugWindow, "random traject X", &m_randomTrajectory[0], 0.0f, 0.5f);
    gui.AddSliderFloat(m_debugWindow, "random traject Y", &m_randomTrajectory[1], 0.0f, 0.5f);
    gui.AddSliderFloat(m_debugWindow, "aim offset X", &m_aimOffset[0], -0.5f, 0.5f);
    gui.AddSliderFloat(m_debugWindow, "aim offset Y", &m_aimOffset[1], -0.5f, 0.5f);

    // Mesh, material and model are created in this order because each step takes the handle of the
    // one before; the model is then placed once as an instance with a default transform.
    const int32_t mesh = m_graphics->CreateCustomMesh("models", "gun.obj");
    const int32_t material = m_graphics->CreateMaterial("textures/diff/gun1.jpg", nullptr, nullptr, nullptr);
    const int32_t model = m_graphics->CreateModel(static_cast<uint32_t>(mesh), static_cast<uint32_t>(material));
    m_gunInstance = m_graphics->CreateInstance(model, InstanceTransform());
    m_gunInstance.GetInstance().m_transform.m_scale = ztmath::Vector3(kGunScale, kGunScale, kGunScale);
    // The gun sits right against the lens: blurring it with the scene behind looks wrong.
    m_gunInstance.SetEffectsOff(true);
    // The gun starts at its near distance and eases out towards kGunFar over the first frames
    // without a shot.
    m_gunDistance = kGunNear;

    SoundSystem* sound = m_app->GetSoundSystem();
    // The swing sound is made ready with the shot sound but no attack plays it.
    const int32_t swing = sound->CreateSoundInstance(sound->LoadSound("SFX_Sword_Swing.wav"));
    m_fireSound = sound->CreateSoundInstance(sound->LoadSound("SFX_Fireball.wav"));
    // A sound instance that failed to load is skipped rather than configured; each valid one gets
    // volume 0.6 and 2D playback.
    for (int32_t instance : {swing, m_fireSound}) {
        if (!sound->IsValidInstance(instance))
            continue;
        sound->SetInstanceVolume(instance, 0.6f);
        sound->SetInstance2D(instance, true);
    }

    MessagingSystem& messaging = m_app->m_messagingSystem;
    // On restart the gun is shown again and the weapon is reset as by a type 2 message, which
    // drops every upgrade.
    messaging.RegisterHandler("EVENT_RESTART", [this](const IEvent&) {
        m_gunInstance.SetHidden(false);
        Reset();
    });
    // Hides only the gun model; nothing in this handler stops FireStep from firing.
    messaging.RegisterHandler("PLAYER_DEATH", [this](const IEvent&) { m_gunInstance.SetHidden(true); });
    // Out of sight until the next update puts it back in front of the camera of the new run.
    messaging.RegisterHandler("EVENT_RESTART", [this](const IEvent&) {
        m_gunInstance.GetInstance().m_transform.m_position = ztmath::Vector3(5000.0f, -5000.0f, 5000.0f);
    });
}

ztmath::Vector3 RangePlayerSystem::GunPosition(const ztmath::Vector3& camera, const ztmath::Basis& basis) const
{
    const ztmath::Vector3 forward = basis.forward.Normalized();
    const ztmath::Vector3 up = basis.up.Normalized();
    const ztmath::Vector3 right = basis.right.Normalized();
    return camera + forward * (m_gunDistance * 0.75f) - up * 0.5f - right * 1.0f;
}

void RangePlayerSystem::PlaceGun()
{
    const ztmath::Vector3 camera = m_graphics->GetCameraPosition();
    ztmath::Basis basis = m_graphics->GetCameraBasis();
    // The axis has to be unit length for the quaternion below to be a pure rotation; with a
    // half-angle of pi/2 it becomes (up, 0), a turn of pi.
    const ztmath::Vector3 up = basis.up.Normalized();
    InstanceTransform& transform = m_gunInstance.GetInstance().m_transform;
    transform.m_position = GunPosition(camera, basis);
    // The model points backwards: half a turn about the view's up axis faces it away from us.
    basis.Rotate(ztmath::Quaternion(up * std::sin(kPi * 0.5f), std::cos(kPi * 0.5f)));
    transform.m_basis = basis;
}

// Per frame: the gun is placed with last frame's distance, queued weapon messages are applied so a
// new upgrade counts for this frame's shot, modifiers tick, the shot timer grows, and only then
// may FireStep fire and move the gun.
void RangePlayerSystem::Update(float dt)
{
    PlaceGun();

    // The message is copied before pop_front destroys the front element; the queue is drained
    // completely every frame.
    while (!m_weaponMessages->m_messages.empty()) {
        const WeaponMessage message = m_weaponMessages->m_messages.front();
        m_weaponMessages->m_messages.pop_front();
        HandleWeaponMessage(message);
    }
    for (const std::unique_ptr<Modifiers>& modifier : m_modifiers)
        modifier->Update(dt);

    // The timer stops growing once it passes the interval, so it stays bounded while fire is
    // ready: with interval 0.4 and dt 0.1 it reads 0.1, 0.2, 0.3 and so on and stops at the first
    // value above 0.4.
    if (m_timeSinceShot <= m_rangedStats->m_fireInterval)
        m_timeSinceShot += dt;

    FireStep(dt);
}

// Type 0 adds an IncreaseProjectile tagged with the message level and two projectiles per shot,
// but only when m_modifier is 0: a count of 1 becomes 3, then 5. Type 1 removes the first
// IncreaseProjectile with that level and takes the two projectiles back only when m_modifier is 0.
// Type 2 resets the whole weapon; any other type does nothing.
void RangePlayerSystem::HandleWeaponMessage(const WeaponMessage& message)
{
    switch (message.m_type) {
    case 0: {
        if (message.m_modifier != 0)
            return;
        auto modifier = std::make_unique<IncreaseProjectile>();
        modifier->Apply();
        modifier->m_id = message.m_level;
        m_projectileCount += 2;
        m_modifiers.push_back(std::move(modifier));
        return;
    }
    case 1:
        for (auto it = m_modifiers.begin(); it != m_modifiers.end(); ++it) {
            auto* increase = dynamic_cast<IncreaseProjectile*>(it->get());
            if (increase == nullptr || increase->m_id != message.m_level)
                continue;
            // erase invalidates the iterator, which is why the loop returns right after it; a
            // level with no match changes nothing.
            m_modifiers.erase(it);
            if (message.m_modifier == 0)
                m_projectileCount -= 2;
            return;
        }
        return;
    case 2:
        m_modifiers.clear();
        // This writes the shared RangedStats, so the default interval also reaches every other
        // reader of that object.
        m_rangedStats->m_fireInterval = kDefaultFireInterval;
        m_timeSinceShot = 0.0f;
        m_clickPending = false;
        m_projectileCount = 1;
        m_spreadDegrees = 5;
        return;
    default:
        return;
    }
}

// Only m_type is set; the other fields keep their default values, which the type 2 case does not
// read.
void RangePlayerSystem::Reset()
{
    WeaponMessage reset;
    reset.m_type = 2;
    HandleWeaponMessage(reset);
}

// With dt 0.016 a shot at kGunFar moves the gun from 1.8 to 1.7136; once it has reached 1.5 the
// next call clears m_recoilActive, so easing out can begin.
void RangePlayerSystem::KickBack(float dt)
{
    // A long frame stops the gun at its near distance: a quarter of a second of kick would
    // otherwise pull it into the camera, and half a second behind it.
    if (m_gunDistance > kGunNear)
        m_gunDistance = std::max(kGunNear, m_gunDistance - dt * kKickBackRate);
    else
        m_recoilActive = false;
}

void RangePlayerSystem::EaseOut(float dt)
{
    if (m_gunDistance < kGunFar)
        m_gunDistance = std::min(kGunFar, m_gunDistance + dt * kEaseOutRate);
}

// Publishes the projectile count to PlayerStatus every frame, then takes one of three cases: no
// trigger eases the gun out, a ready trigger with enough stamina fires, and a held trigger that
// cannot fire yet keeps kicking back until recoil ends.
void RangePlayerSystem::FireStep(float dt)
{
    m_playerStatus->m_weaponProjectileCount = m_projectileCount;

    const bool mouseHeld = m_input->IsMouseButtonHeld(0);
    // quickClick has to read last frame's pressed flag before the next line overwrites it with
    // this frame's.
    const bool quickClick = m_clickPending && m_input->IsMouseButtonReleased(0);
    m_clickPending = m_input->IsMouseButtonPressed(0);
    const bool triggerHeld = mouseHeld || quickClick ||
                             m_input->GetJoystickAxis(0, 2) > kPadTriggerThreshold;
    if (!triggerHeld) {
        m_recoilActive = false;
        m_playerStatus->m_attackedThisFrame = false;
        EaseOut(dt);
    } else if (m_timeSinceShot >= m_rangedStats->m_fireInterval &&
               m_playerStatus->m_stamina >= m_playerStatus->m_staminaCostPerAttack) {
        SoundSystem* sound = m_app->GetSoundSystem();
        if (sound->IsValidInstance(m_fireSound)) {
            const ztmath::Basis& basis = m_graphics->GetCameraBasis();
            sound->SetInstancePosition(m_fireSound, m_graphics->GetCameraPosition() + basis.forward - basis.right);
            sound->PlayInstance(m_fireSound);
        }
        // The interval starts anew at the shot: held fire shoots every ceil(interval / dt)
        // frames, so long frames shoot a little slower than the interval itself.
        m_timeSinceShot = 0.0f;
        SpawnShot();
        m_recoilActive = true;
        // Stamina is compared above but not deducted here; other systems learn of the shot through
        // this flag.
        m_playerStatus->m_attackedThisFrame = true;
        KickBack(dt);
    } else {
        m_playerStatus->m_attackedThisFrame = false;
        if (m_recoilActive)
            KickBack(dt);
        else
            EaseOut(dt);
    }

    // Each frame with a shot adds the recoil factor to the camera's pending pitch change.
    if (m_playerStatus->m_attackedThisFrame)
        m_cameraUpdates->m_pitchDelta += m_playerStatus->m_recoilFactor;
}

// With the initial hot point the muzzle sits 1.99 ahead, 0.80 left and 0.24 below the camera,
// about 2.16 from it, so reach comes to about 611 - 2.16 = 608.84.
void RangePlayerSystem::SpawnShot()
{
    const ztmath::Vector3 camera = m_graphics->GetCameraPosition();
    const ztmath::Basis& basis = m_graphics->GetCameraBasis();
    const ztmath::Vector3 forward = basis.forward;
    const ztmath::Vector3 up = basis.up;
    const ztmath::Vector3 right = basis.right;

    m_spawnPoint = camera + forward * m_hotPoint[2] - right * m_hotPoint[0] - up * m_hotPoint[1];
    // The muzzle sits off the view axis, so the shot is aimed at the point the crosshair covers
    // at the converge distance rather than straight ahead.
    const float reach = m_fireConvergeDistance - (m_spawnPoint - camera).Length();
    const float rx = m_randomTrajectory[0];
    const float ry = m_randomTrajectory[1];
    // t runs from rx down to -rx: a draw of 0 gives rx and a draw of 32767 gives -rx. u does the
    // same with ry.
    const float t = rx - 2.0f * rx * static_cast<float>(ztplatform::Rand()) / kRandMax;
    const float u = ry - 2.0f * ry * static_cast<float>(ztplatform::Rand()) / kRandMax;
    const ztmath::Vector3 aim =
        (forward + right * (t + m_aimOffset[0]) + up * (u + m_aimOffset[1])).Normalized();
    const ztmath::Vector3 target = camera + aim * reach;
    // The direction runs from the muzzle to the jittered target, so the shot crosses the view line
    // near the converge distance instead of running parallel to it.
    const ztmath::Vector3 direction = (target - m_spawnPoint).Normalized();

    ProjectileRequest request;
    request.m_command = 0;
    request.m_position = m_spawnPoint;
    request.m_direction = direction;
    request.m_speed = kProjectileSpeed;
    request.m_size = kProjectileSize;
    request.m_life = kProjectileLife;
    request.m_damage = 0;
    request.m_kind = kPlayerProjectileKind;
    request.m_trail = 1;
    m_projectiles->m_requests.push_back(request);

    // Each extra projectile turns the first direction about right and about up, by half-angles of
    // (Rand01 * spread - spread / 2) degrees, halved; for spread 5 each turn is at most 2.5
    // degrees either way.
    const float spread = static_cast<float>(m_spreadDegrees);
    for (int32_t i = 1; i < m_projectileCount; ++i) {
        const float a1 = (Rand01() * spread - spread / 2.0f) * (kPi / 180.0f) * 0.5f;
        const float a2 = (Rand01() * spread - spread / 2.0f) * (kPi / 180.0f) * 0.5f;
        const ztmath::Quaternion aboutRight(right * std::sin(a1), std::cos(a1));
        const ztmath::Quaternion aboutUp(up * std::sin(a2), std::cos(a2));
        const ztmath::Vector3 turned = (aboutRight * aboutUp).Rotate(direction);
        // A copy of the first request, so speed, size, life, kind and trail match; only the start,
        // 0.75 along the turned direction, and the direction itself differ.
        ProjectileRequest extra = request;
        extra.m_position = m_spawnPoint + turned * 0.75f;
        extra.m_direction = turned;
        m_projectiles->m_requests.push_back(extra);
    }
}

void RangePlayerSystem::SetCrosshairVisible(bool visible)
{
    // The index is -1 until Init creates the element, and the guard skips the call until then.
    if (m_crosshairElement >= 0)
        UIElementManager::GetInstance().SetVisible(m_crosshairElement, visible);
}

// Leaving the state hides the crosshair; SetToCurrentState shows it again on return.
void RangePlayerSystem::NextState(int)
{
    SetCrosshairVisible(false);
}

void RangePlayerSystem::SetToCurrentState()
{
    SetCrosshairVisible(true);
}

}  // namespace ztengine
