/*
 * Records the player's body path for one frame as a list of spots and answers trigger queries
 * against the whole path, not just its end. The character controller writes the path with StandAt
 * and Add and brackets the physics step with AwaitStep and StepBegins. Every reader first calls
 * NoteRead, which remembers the first read made between those two calls so that StepBegins can
 * name it. The free functions give the geometry: distance to a segment, the part of a segment
 * within a reach, and whether a segment meets a box.
 */
#include "core/subsys/sharedData/PlayerMovement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "core/util/assert/EngineAssert.h"

namespace ztengine {

using ztmath::Vector3;

// Projects the point onto the line and clamps the fraction t to [0, 1]; a zero-length segment uses
// t = 0, which is the distance to a. For example, a = (0,0,0), b = (10,0,0) and point (15,3,0)
// give t = 1.5, clamped to 1, so the result is 25 + 9 = 34.
float DistanceSquaredToSegment(const Vector3& point, const Vector3& a, const Vector3& b)
{
    const Vector3 ab = b - a;
    const float length = ab.LengthSquared();
    float t = length > 0.0f ? (point - a).Dot(ab) / length : 0.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return (a + ab * t - point).LengthSquared();
}

bool SegmentSpanWithin(const Vector3& a, const Vector3& b, const Vector3& point, float reachSquared,
                       float& first, float& last)
{
    const Vector3 way = b - a;
    const Vector3 offset = a - point;
    const float wayLength = way.LengthSquared();
    const float c = offset.LengthSquared() - reachSquared;
    if (wayLength <= 0.0f) {
        // Standing still: exactly the test of the one spot.
        if ((b - point).LengthSquared() >= reachSquared)
            return false;
        first = last = 1.0f;
        return true;
    }
    // |offset + t way|^2 < reach^2 between the roots of wayLength t^2 + h t + c.
    const float h = 2.0f * way.Dot(offset);
    // For example, a = (0,0,0), b = (10,0,0), point (5,0,0) and reach² 4 give wayLength 100, c =
    // 21, h = -100 and discriminant 1600. The root is 40, so first = 0.3 and last = 0.7.
    const float discriminant = h * h - 4.0f * wayLength * c;
    // A zero discriminant means the path only grazes the circle at one point, which is not
    // strictly inside.
    if (discriminant <= 0.0f)
        return false;
    const float root = std::sqrt(discriminant);
    first = std::max(0.0f, (-h - root) / (2.0f * wayLength));
    last = std::min(1.0f, (-h + root) / (2.0f * wayLength));
    // Either end inside counts even when rounding put its root just past it.
    if ((a - point).LengthSquared() < reachSquared)
        first = 0.0f;
    if ((b - point).LengthSquared() < reachSquared)
        last = 1.0f;
    // After clamping, first > last when the span within reach lies wholly before a or after b.
    return first <= last;
}

bool SegmentTouchesBox(const Vector3& a, const Vector3& b, const Vector3& low, const Vector3& high)
{
    // The part of the segment inside each pair of faces, narrowed axis by axis.
    float enter = 0.0f;
    float leave = 1.0f;
    const float from[3] = {a.x, a.y, a.z};
    const float to[3] = {b.x, b.y, b.z};
    const float lows[3] = {low.x, low.y, low.z};
    const float highs[3] = {high.x, high.y, high.z};
    for (int axis = 0; axis < 3; ++axis) {
        const float step = to[axis] - from[axis];
        // A segment parallel to this axis must already lie between the two faces, inclusive, to
        // touch the box.
        if (step == 0.0f) {
            if (from[axis] < lows[axis] || from[axis] > highs[axis])
                return false;
            continue;
        }
        float t0 = (lows[axis] - from[axis]) / step;
        float t1 = (highs[axis] - from[axis]) / step;
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        // Ties are kept, so a segment that only touches a face or edge counts.
        if (enter > leave)
            return false;
    }
    return true;
}

void PlayerMovement::StandAt(const Vector3& at)
{
    m_spots[0] = at;
    m_spotCount = 1;
}

void PlayerMovement::Add(const Vector3& at)
{
    // Once the way is full the count stays at kMaxSpots and the last spot is overwritten.
    if (m_spotCount < kMaxSpots)
        ++m_spotCount;
    m_spots[m_spotCount - 1] = at;
}

void PlayerMovement::AwaitStep()
{
    m_awaitingStep = true;
    // Clears a report left from an earlier frame whose step never came, so only reads made after
    // this call are flagged.
    m_readEarly = false;
}

void PlayerMovement::StepBegins()
{
    // The reader is printed and flushed before the assertion so its name is visible when the game
    // stops.
    if (m_readEarly) {
        std::printf("\"PlayerMovement\" was read before this frame's physics step, by %s (%s:%u): "
                    "its readers must run after the physics system\n",
                    m_earlyReader.function_name(), m_earlyReader.file_name(),
                    static_cast<unsigned>(m_earlyReader.line()));
        std::fflush(stdout);
    }
    EngineAssert(!m_readEarly);
    m_awaitingStep = false;
}

void PlayerMovement::NoteRead(const Caller& caller) const
{
    // Only the first early reader is kept. The fields are mutable so that const readers can record
    // it.
    if (m_awaitingStep && !m_readEarly) {
        m_readEarly = true;
        m_earlyReader = caller;
    }
}

const Vector3& PlayerMovement::Start(Caller caller) const
{
    NoteRead(caller);
    return m_spots[0];
}

const Vector3& PlayerMovement::End(Caller caller) const
{
    NoteRead(caller);
    return m_spots[LastIndex()];
}

Vector3 PlayerMovement::EyeAt(int32_t index, Caller caller) const
{
    NoteRead(caller);
    // index should lie in [0, spot count); it is not checked.
    return m_spots[index] + Vector3(0.0f, m_eyeHeight, 0.0f);
}

Vector3 PlayerMovement::Eye(Caller caller) const
{
    NoteRead(caller);
    return m_spots[LastIndex()] + Vector3(0.0f, m_eyeHeight, 0.0f);
}

int32_t PlayerMovement::SegmentCount(Caller caller) const
{
    NoteRead(caller);
    return m_spotCount > 1 ? m_spotCount - 1 : 0;
}

float PlayerMovement::DistanceSquaredTo(const Vector3& point, Caller caller) const
{
    NoteRead(caller);
    // The nested calls pass on the same caller, so an early read is reported at the original call
    // site, not here.
    const int32_t segments = SegmentCount(caller);
    if (segments == 0)
        return (Eye(caller) - point).LengthSquared();
    // Segment 0 gives the starting value; the loop covers segments 1 onward.
    float nearest = DistanceSquaredToSegment(point, EyeAt(0, caller), EyeAt(1, caller));
    for (int32_t i = 1; i < segments; ++i)
        nearest = std::min(nearest, DistanceSquaredToSegment(point, EyeAt(i, caller), EyeAt(i + 1, caller)));
    return nearest;
}

float PlayerMovement::HorizontalDistanceSquaredTo(const Vector3& point, Caller caller) const
{
    NoteRead(caller);
    const auto flat = [](const Vector3& v) { return Vector3(v.x, 0.0f, v.z); };
    const int32_t segments = SegmentCount(caller);
    if (segments == 0)
        return (flat(m_spots[LastIndex()]) - flat(point)).LengthSquared();
    float nearest = DistanceSquaredToSegment(flat(point), flat(m_spots[0]), flat(m_spots[1]));
    for (int32_t i = 1; i < segments; ++i)
        nearest = std::min(nearest,
                           DistanceSquaredToSegment(flat(point), flat(m_spots[i]), flat(m_spots[i + 1])));
    return nearest;
}

bool PlayerMovement::TouchesBox(const Vector3& low, const Vector3& high, Caller caller) const
{
    NoteRead(caller);
    const int32_t segments = SegmentCount(caller);
    if (segments == 0)
        return SegmentTouchesBox(Eye(caller), Eye(caller), low, high);
    for (int32_t i = 0; i < segments; ++i)
        if (SegmentTouchesBox(EyeAt(i, caller), EyeAt(i + 1, caller), low, high))
            return true;
    return false;
}

}  // namespace ztengine
