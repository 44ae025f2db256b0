#pragma once
// "PlayerMovement": where the player's body went in the last physics update, written by the
// character controller once per frame after the world's step and read by everything that asks
// whether the player reached a place (stairs, portals, orbs, the altar, coins, shrines, the shop,
// room entry) and by the camera. At a software renderer's few frames per second one frame of
// running is longer than a trigger is wide, so a trigger tests the whole way, sub-step by
// sub-step, not where the frame ended. A move that is no walk ("PLAYER_SET_POSITION",
// "PLAYER_WARP", entering a state) never joins the way: the way starts again where the body was
// put.
//
// The record is whole only once the world has stepped in the frame: the controller's update
// leaves a record of standing where the body is, and the step replaces it with the frame's way.
// A reader that ran between the two would see no walk at all, so such a read is remembered and
// the step that follows stops the game, naming the reader: every system that reads the record
// must run after the physics system.
#include <array>
#include <cstdint>
#include <source_location>

#include "core/math/Vector3.h"
#include "core/physics-engine/PhysicsEngine.h"

namespace ztengine {

// Squared distance from `point` to the nearest point of the segment from `a` to `b`.
float DistanceSquaredToSegment(const ztmath::Vector3& point, const ztmath::Vector3& a,
                               const ztmath::Vector3& b);
// The part of the segment from `a` to `b` strictly closer to `point` than the reach, as
// fractions of the way from `a` (0) to `b` (1); false when no part is. A segment of no length is
// its end spot.
bool SegmentSpanWithin(const ztmath::Vector3& a, const ztmath::Vector3& b,
                       const ztmath::Vector3& point, float reachSquared, float& first, float& last);
// Whether the segment from `a` to `b` touches the box between `low` and `high` (faces included).
bool SegmentTouchesBox(const ztmath::Vector3& a, const ztmath::Vector3& b,
                       const ztmath::Vector3& low, const ztmath::Vector3& high);

struct PlayerMovement {
    // One spot at the start, one per sub-step of the world and one more for a lift by a floor
    // contact after the last. Should a way ever be longer, its last spots merge into the final
    // one.
    static constexpr int32_t kMaxSpots = 1 + PhysicsEngine::kMaxSubSteps + 1;

    // How far above the body's centre the player's eye (the camera) is.
    float m_eyeHeight = 3.0f;

    // The readers' side. Each notes where it was called from when the record still waits for
    // this frame's step.
    using Caller = std::source_location;
    const ztmath::Vector3& Start(Caller caller = Caller::current()) const;
    const ztmath::Vector3& End(Caller caller = Caller::current()) const;
    // The eye above spot `index` of the way, and above where it ended.
    ztmath::Vector3 EyeAt(int32_t index, Caller caller = Caller::current()) const;
    ztmath::Vector3 Eye(Caller caller = Caller::current()) const;
    // The eye's way has this many segments; segment i runs from EyeAt(i) to EyeAt(i + 1). A way
    // of one spot has none.
    int32_t SegmentCount(Caller caller = Caller::current()) const;
    // Squared distance from `point` to the eye's way.
    float DistanceSquaredTo(const ztmath::Vector3& point, Caller caller = Caller::current()) const;
    // The same seen from above: heights left out.
    float HorizontalDistanceSquaredTo(const ztmath::Vector3& point,
                                      Caller caller = Caller::current()) const;
    // Whether the eye's way touches the box between `low` and `high` (faces included).
    bool TouchesBox(const ztmath::Vector3& low, const ztmath::Vector3& high,
                    Caller caller = Caller::current()) const;

    // The writer's side (the character controller).
    // A record of standing at `at`: a way of one spot.
    void StandAt(const ztmath::Vector3& at);
    // Appends a spot to the way (merging into the last one when there is no room).
    void Add(const ztmath::Vector3& at);
    // The frame's update is done and the world's step, which writes the frame's way, is still to
    // come: from now on a read is one made too early.
    void AwaitStep();
    // The world's step begins. A read since AwaitStep stops the game here with a line naming the
    // reader. A frame whose step never comes (the world is paused) ends its waiting at the next
    // AwaitStep.
    void StepBegins();
    bool IsAwaitingStep() const { return m_awaitingStep; }

private:
    // The body's centre where the world's step began, after each sub-step and where the update
    // left it, in order. Read only through the readers above, which notice a read made too early.
    std::array<ztmath::Vector3, kMaxSpots> m_spots{};
    int32_t m_spotCount = 1;

    void NoteRead(const Caller& caller) const;
    int32_t LastIndex() const { return m_spotCount > 0 ? m_spotCount - 1 : 0; }

    bool m_awaitingStep = false;
    // The first read made while the record waited for the step.
    mutable bool m_readEarly = false;
    mutable Caller m_earlyReader;
};

}  // namespace ztengine
