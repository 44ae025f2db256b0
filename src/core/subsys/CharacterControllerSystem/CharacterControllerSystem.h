#pragma once
// CharacterControllerSystem: the first-person player's body. One upright capsule hovers a little
// above the floor: while the ground rays find something below it the body has no gravity and
// every floor contact stops it; once they find nothing it falls. Keys and the gamepad set its
// velocity directly. The camera is placed on the body every frame, and contacts with ice, goo
// and spikes become the player's status effect.
//
// Update order of a frame: this system's update (rays, walk, jump) sets the body going; the
// world's step moves it, and after every sub-step the wall check here keeps it out of walls;
// after the step this system writes "PlayerMovement" and puts the camera at its end, and only
// then do the triggers (stairs, portals, orbs, coins, shrines, rooms) read that record. A
// trigger that reads it between this system's update and the step stops the game at the step.
#include <cstdint>

#include "core/Subsystem.h"
#include "core/math/Vector3.h"
#include "core/physics-engine/PhysicsBody.h"

namespace ztengine {

class PhysicsEngine;
class MessagingSystem;
class PlayerStatus;
struct ContactInfo;
struct RaycastResult;
struct PlayerStatusEffectData;
struct CameraShakeData;
struct HitDirectionFeedbackData;
struct PlayerHitRecord;
struct PlayerMovement;

class CharacterControllerSystem : public Subsystem {
public:
    // The body has to exist before the first frame: level loaders place it when they start.
    static constexpr bool kInitialisedAtStart = true;

    static constexpr float kCapsuleRadius = 2.5f;
    static constexpr float kCapsuleHeight = 3.0f;
    static constexpr float kGravity = -98.0f;
    static constexpr float kFriction = 0.055f;
    // Standing still scales the velocity by this every kStopFrame seconds.
    static constexpr float kStopFactor = 0.1f;
    static constexpr float kStopFrame = 1.0f / 60.0f;
    static constexpr float kStickDeadZone = 0.2f;

    explicit CharacterControllerSystem(App* app);

    void Init() override;
    void Update(float dt) override;
    // Leaving or entering one of its states: whatever the player does next starts afresh.
    void NextState(int newState) override;
    void SetToCurrentState() override;
    void Pause() override {}
    void Resume() override {}
    void Resize(int, int) override {}
    void Exit() override {}
    void Reset() override {}

    // Called for every contact point of the player's body after a physics update.
    void OnContact(const PhysicsBody& other, const ContactInfo& contact);
    // The hit-direction indicator's rotation for a hit at `hit` seen from a camera at
    // `cameraPosition` looking along `cameraForward`.
    static float HitIndicatorAngle(const PlayerHitRecord& hit,
                                   const ztmath::Vector3& cameraPosition,
                                   const ztmath::Vector3& cameraForward);

    PhysicsBody GetBody() const { return *m_body; }
    bool IsInAir() const { return m_inAir != 0; }
    bool RayHitFloor() const { return m_rayHitFloor != 0; }
    bool IsReturnRequested() const { return m_returnRequested; }
    bool HasSurfaceContact() const { return m_surfaceContact; }
    bool IsJumpStarted() const { return m_jumpStarted; }
    const ztmath::Vector3& GetPlayerPos() const { return m_playerPos; }

private:
    void CastGroundRays();
    // What the middle ground ray found right under the capsule counts as touching it.
    void StandOn(const RaycastResult& ground, const ztmath::Vector3& position);
    void MoveJumpAndReturn(float dt);
    // The part of a frame of dt that the world really steps.
    float SteppedTime(float dt) const;
    void SweepFrame(float dt);
    // After each sub-step of the world: where the body's centre crossed a wall's face on its
    // way from the last spot of "PlayerMovement", it is put back in front of that face.
    void KeepOutOfWalls();
    // The record holds standing still where the body is now, and the camera is put there.
    void StandStill();
    // The camera at the eye above the body's centre.
    void PlaceCamera(const ztmath::Vector3& bodyPosition);
    void OnSetPosition(const ztmath::Vector3& position);
    void OnGotHit(const PlayerHitRecord& hit);

    PlayerStatus* m_playerStatus;
    PhysicsEngine* m_physics;
    PhysicsBody* m_body;
    MessagingSystem* m_messaging;
    PlayerStatusEffectData* m_statusEffect;
    CameraShakeData* m_cameraShake;
    HitDirectionFeedbackData* m_hitFeedback;
    PlayerMovement* m_movement;

    bool m_jumpStarted = false;
    int32_t m_inAir = 0;
    bool m_returnRequested = false;
    int32_t m_rayHitFloor = 0;
    bool m_surfaceContact = false;
    bool m_liftedThisUpdate = false;
    float m_jumpResetCos = 0.9659258f;  // cos 15 degrees: steeper contacts are walls
    float m_colliderContactOffset = 0.1f;
    float m_colliderBottomRaycastOffset = 4.2f;
    float m_cameraHeightOffset = 3.0f;
    ztmath::Vector3 m_playerPos;
    int32_t m_debugWindow = -1;
    uint32_t m_jumpEventId = 0xFFFFFFFFu;
};

}  // namespace ztengine
