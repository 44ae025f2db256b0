#pragma once
// "PlayerMovement": where the player's body went in the last physics update, written by the
// character controller once per frame after the world's step and read by everything that asks
// whether the player reached a place (stairs, portals, orbs, the altar, coins, shrines, the shop,
// room entry) and by the camera. At a software renderer's few frames per second one frame of
// running is longer than a trigger is wide, so a trigger tests the whole way, sub-step by
// sub-step, not where the frame ended. A move that is no walk ("PLAYER_SET_POSITION",
// "PLAYER_WARP", entering a state) never joins the way: the way starts again where the body was
// put, and `m_teleported` says so.
#include <array>
#include <cstdint>

#include "core/math/Vector3.h"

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
    // One spot at the start and one per sub-step of the world (at most 28), one more for a lift
    // by a floor contact after the last, with room to spare. A longer way keeps its last spots
    // merged into the final one.
    static constexpr int32_t kMaxSpots = 40;

    // The body's centre where the world's step began, after each sub-step and where the update
    // left it, in order.
    std::array<ztmath::Vector3, kMaxSpots> m_spots{};
    int32_t m_spotCount = 1;
    // The body was put somewhere since the last record instead of walking there: m_start does
    // not follow on from the last record's end.
    bool m_teleported = false;
    // How far above the body's centre the player's eye (the camera) is.
    float m_eyeHeight = 3.0f;
    // Counts the records written; a reader that sees the same count twice saw no new movement.
    uint32_t m_sequence = 0;

    const ztmath::Vector3& Start() const { return m_spots[0]; }
    const ztmath::Vector3& End() const { return m_spots[m_spotCount > 0 ? m_spotCount - 1 : 0]; }

    // A record of standing at `at`: a way of one spot.
    void StandAt(const ztmath::Vector3& at);
    // Appends a spot to the way (merging into the last one when there is no room).
    void Add(const ztmath::Vector3& at);

    // The eye above spot `index` of the way, and above where it ended.
    ztmath::Vector3 EyeAt(int32_t index) const;
    ztmath::Vector3 Eye() const { return End() + ztmath::Vector3(0.0f, m_eyeHeight, 0.0f); }
    // The eye's way has this many segments; segment i runs from EyeAt(i) to EyeAt(i + 1). A way
    // of one spot has none.
    int32_t SegmentCount() const { return m_spotCount > 1 ? m_spotCount - 1 : 0; }

    // Squared distance from `point` to the eye's way.
    float DistanceSquaredTo(const ztmath::Vector3& point) const;
    // The same seen from above: heights left out.
    float HorizontalDistanceSquaredTo(const ztmath::Vector3& point) const;
    // Whether the eye's way touches the box between `low` and `high` (faces included).
    bool TouchesBox(const ztmath::Vector3& low, const ztmath::Vector3& high) const;
};

}  // namespace ztengine
