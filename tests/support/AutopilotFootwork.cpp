#include "support/AutopilotFootwork.h"

#include <algorithm>
#include <cmath>

#include "core/Win32App.h"
#include "core/subsys/sharedData/ProjectilesShared.h"

namespace zttest::pilot {

using ztmath::Vector3;

namespace {
// An enemy shot is watched this far ahead in time; a shot passing nearer than its own size and
// this much to a spot hits whoever stands there (the body's radius and a little room).
constexpr float kShotHorizon = 1.0f;
constexpr float kShotBerth = 6.0f;
// Shots above the head or below the feet go by.
constexpr float kShotAbove = 7.0f;
constexpr float kShotBelow = 9.0f;
// What each thing makes a spot worth avoiding.
constexpr float kShotDanger = 60.0f;
constexpr float kCrowdDanger = 30.0f;
constexpr float kContactDistance = 22.0f;
// A flying skull (seen floating well above the floor, less than this below the eye) closes in
// and bites twice at once: it is kept further off.
constexpr float kFlyingBelowEye = 5.5f;
constexpr float kFlyerContactDistance = 36.0f;
// An ogre's charge runs 40 and hurts 5 beyond its body; an lkanga throws within 60.
constexpr float kAttackReach = 62.0f;
constexpr float kAttackDanger = 20.0f;
constexpr float kContactDanger = 60.0f;
constexpr float kHazardDanger = 150.0f;
constexpr float kWallDanger = 2.0f;
constexpr float kWallLook = 25.0f;
constexpr float kBlindDanger = 6.0f;
// Further than this from the target, a spot nearer is better (the player's shots fall off).
constexpr float kFarFromTarget = 170.0f;
constexpr float kFarDanger = 0.05f;
// A hop is made for a spot at least this much better, at this cost per frame walked.
constexpr float kWorthHopping = 2.0f;
constexpr float kHopFrameCost = 0.15f;
// Hops along the keys' ways are at most this long, to a cell at most this far; a quiet spot
// is looked round this often.
constexpr float kShortHop = 35.0f;
constexpr float kLongestHop = 130.0f;
constexpr int kQuietLookFrames = 15;
// At long frames a hop that a wall cuts short must still go this far; where it stops is
// searched in steps of this length.
constexpr float kShortestLanding = 6.0f;
constexpr float kLandingSearchStep = 2.0f;
// A hop's line keeps this far from walls (a body touching one slides along it), and passes
// enemies this far.
constexpr float kHopWallHalfWidth = 1.5f;
constexpr float kHopEnemyBerth = 18.0f;
// Hemmed in by enemies with no such hop, one passing them this near is better than standing to
// be bitten.
constexpr float kSqueezeBerth = 8.0f;
// With no such way either and shots about, one not through an enemy at all, to where the least
// would hurt soon (the rest of a spot's badness counted at this share).
constexpr float kFleeBerth = 4.0f;
constexpr float kFleeDangerShare = 0.1f;
// A hop walking less than this share of a frame's stride has met something.
constexpr float kStuckShare = 0.3f;
// An enemy moving faster than this is rushing (an ogre walks at 22.5, charges at up to 80); one
// that seems to move faster than the most is another enemy; a rush hurts within this reach.
constexpr float kChargeSpeed = 30.0f;
constexpr float kChargeSpeedMost = 150.0f;
constexpr float kChargeReach = 16.0f;
// Where enemies have come in on this floor is stood no nearer than this; two comings this near
// are one place.
constexpr float kSpawnBerth = 18.0f;
constexpr float kSpawnDanger = 40.0f;
constexpr float kSpawnSame = 6.0f;
constexpr double kBlockedSeconds = 3.0;
constexpr float kBlockedRadius = 6.0f;
// A spot a hop just left is not hopped back to for this long (unless in danger), within this
// share of a frame's stride.
constexpr double kLeftBehindSeconds = 0.5;
constexpr float kLeftBehindShare = 0.75f;
// An enemy coming in where sparks gather strikes at once (an ogre charges within 80 of where it
// stands, and its first touch hurts): such a point is stood no nearer than this, and a spot
// this near it is in the way of what comes.
constexpr float kGatherBerth = 90.0f;
constexpr float kGatherDanger = 120.0f;
constexpr float kGatherReach = 30.0f;
// Spikes have hurt a body whose middle stood this far from their cell; a hop keeps further.
constexpr float kHopHazardReach = 11.0f;

}  // namespace

std::vector<Footwork::Shot> Footwork::EnemyShots() const
{
    const float eyeHeight = m_sight.Eye().y;
    std::vector<Shot> shots;
    const auto& records = m_sight.Game().App().GetSharedData<ztengine::ProjectilesShared>("ProjectilesShared")->m_records;
    for (const auto& shot : records) {
        if (!shot.m_alive || shot.m_kind == 1 || shot.m_life <= 0.0f)
            continue;
        if (shot.m_position.y > eyeHeight + kShotAbove || shot.m_position.y < eyeHeight - kShotBelow)
            continue;
        Vector3 velocity = shot.m_body.GetLinearVelocity();
        if (velocity.x * velocity.x + velocity.z * velocity.z < 1.0f)
            velocity = shot.m_direction * shot.m_speed;
        velocity.y = 0.0f;
        shots.push_back({shot.m_position, velocity, shot.m_size + kShotBerth});
    }
    // An enemy rushing at the player (an ogre's charge) is dodged as a shot is.
    for (const Shot& charge : m_charges)
        shots.push_back(charge);
    return shots;
}

namespace {
float DistanceToSegment(const Vector3& p, const Vector3& a, const Vector3& b)
{
    const float abx = b.x - a.x, abz = b.z - a.z;
    const float length2 = abx * abx + abz * abz;
    float t = length2 > 0.0f ? ((p.x - a.x) * abx + (p.z - a.z) * abz) / length2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float dx = a.x + abx * t - p.x, dz = a.z + abz * t - p.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

float Footwork::ShotThreat(const Vector3& at) const
{
    float danger = 0.0f;
    // The nearest each shot comes to the spot within the horizon, sooner counted worse.
    for (const Shot& shot : m_shots) {
        const float rx = at.x - shot.at.x, rz = at.z - shot.at.z;
        const float v2 = shot.velocity.x * shot.velocity.x + shot.velocity.z * shot.velocity.z;
        float t = v2 > 0.0f ? (rx * shot.velocity.x + rz * shot.velocity.z) / v2 : 0.0f;
        t = std::clamp(t, 0.0f, kShotHorizon);
        const float dx = shot.at.x + shot.velocity.x * t - at.x, dz = shot.at.z + shot.velocity.z * t - at.z;
        if (std::sqrt(dx * dx + dz * dz) < shot.reach)
            danger += kShotDanger * (1.5f - t / kShotHorizon);
    }
    return danger;
}

bool Footwork::ShotComing() const
{
    return ShotThreat(Ahead()) > 0.0f;
}

float Footwork::Threat(const Vector3& at, bool hazards) const
{
    float danger = ShotThreat(at);
    const auto& spawner = m_sight.Enemies();
    const float flyingAbove = m_sight.Eye().y - kFlyingBelowEye;
    for (size_t i = 0; i < spawner.m_enemyPositions.size(); ++i) {
        const Vector3& e = spawner.m_enemyPositions[i];
        if (m_sight.Standing(i) && Flat(e, at) < (e.y > flyingAbove ? kFlyerContactDistance : kContactDistance))
            danger += kContactDanger;
    }
    for (const Vector3& point : m_gathering)
        if (Flat(point, at) < kGatherReach)
            danger += kContactDanger;
    if (hazards && m_sight.HazardDistance(at, kHopHazardReach) < kHopHazardReach)
        danger += kHazardDanger;
    return danger;
}

float Footwork::Danger(const Vector3& at, const Vector3* target, float keepAway) const
{
    float danger = Threat(at);
    // Enemies within reach, the nearer the worse.
    const auto& spawner = m_sight.Enemies();
    for (size_t i = 0; i < spawner.m_enemyPositions.size(); ++i) {
        if (!m_sight.Standing(i))
            continue;
        const float d = Flat(spawner.m_enemyPositions[i], at);
        if (d < keepAway) {
            const float share = (keepAway - d) / keepAway;
            danger += kCrowdDanger * share * share;
        }
        // Within the reach of the enemies' close attacks (a charge, a throw, a cast).
        if (d < kAttackReach)
            danger += kAttackDanger * (1.0f + (kAttackReach - d) / kAttackReach);
    }
    for (const Vector3& spawn : m_spawns)
        if (Flat(spawn, at) < kSpawnBerth)
            danger += kSpawnDanger;
    for (const Vector3& point : m_gathering) {
        const float d = Flat(point, at);
        if (d < kGatherBerth)
            danger += kGatherDanger * (kGatherBerth - d) / kGatherBerth;
    }
    // A spot a failed hop aimed at is not tried again for a while.
    for (const auto& [spot, until] : m_blocked)
        if (Flat(spot, at) < kBlockedRadius)
            danger += kHazardDanger;
    // Cornered: little room for the next hop.
    for (int i = 0; i < 8; ++i) {
        const float angle = static_cast<float>(i) * kPi / 4.0f;
        const Vector3 look = at + Vector3(std::sin(angle), 0.0f, std::cos(angle)) * kWallLook;
        if (!m_sight.ClearLine(at, look))
            danger += kWallDanger;
    }
    if (target == nullptr)
        return danger;
    if (!m_sight.InView(at, *target))
        danger += kBlindDanger;
    const float far = Flat(at, *target) - kFarFromTarget;
    if (far > 0.0f)
        danger += far * kFarDanger;
    return danger;
}

bool Footwork::HopClear(const Vector3& to, int frames, Clearance clearance) const
{
    // The hop starts where this frame's walk leaves the body, a frame from now.
    const Vector3 from = Ahead();
    // The keys walk the nearest of their eight ways, not the line: the first frame's step is
    // checked as it will be walked, and the line with room for the difference.
    const Vector3 first = from + m_hands.KeyedDirection(to - from) * std::min(Flat(from, to), m_sight.Stride());
    if (!m_sight.SafeLine(from, to, kHopWallHalfWidth, kHopHazardReach) ||
        !m_sight.SafeLine(from, first, kHopWallHalfWidth, kHopHazardReach))
        return false;
    return MeetsNothing(to, frames, clearance);
}

bool Footwork::MeetsNothing(const Vector3& to, int frames, Clearance clearance) const
{
    const Vector3 from = Ahead();
    // Every shot where it will be as the body passes, half a frame at a time. A shot already
    // within reach is what the hop is for: the hop may not bring the body nearer to it.
    const float step = static_cast<float>(m_sight.Step());
    for (int k = 1; clearance != Clearance::kFlee && k <= 2 * frames; ++k) {
        const float share = static_cast<float>(k) / static_cast<float>(2 * frames);
        const Vector3 p = from + (to - from) * share;
        const float t = step + 0.5f * step * static_cast<float>(k);
        for (const Shot& shot : m_shots) {
            const Vector3 then = shot.at + shot.velocity * t;
            const Vector3 before = shot.at + shot.velocity * step;
            const float moving = Flat(then, p);
            if (moving < shot.reach && moving < Flat(before, from) - 0.01f)
                return false;
        }
    }
    // No brushing past an enemy; from one already that near, only away.
    const auto& spawner = m_sight.Enemies();
    for (size_t i = 0; i < spawner.m_enemyPositions.size(); ++i) {
        if (!m_sight.Standing(i))
            continue;
        const Vector3& e = spawner.m_enemyPositions[i];
        const float berth = clearance == Clearance::kClear     ? kHopEnemyBerth
                            : clearance == Clearance::kSqueeze ? kSqueezeBerth
                                                               : kFleeBerth;
        if (DistanceToSegment(e, from, to) < std::min(berth, Flat(e, from) - 0.5f))
            return false;
    }
    return true;
}

Vector3 Footwork::Ahead() const
{
    // The keys pressed for the last frame walk this one; with none, a body off the ground
    // slides on as it moved.
    const Vector3 eye = m_sight.Eye();
    const Vector3 committed = m_hands.Committed();
    if (committed.x != 0.0f || committed.z != 0.0f)
        return eye + committed * m_sight.Stride();
    if (!m_hands.PressedBefore() && Flat(m_moved, Vector3()) > kStuckShare * m_sight.Stride())
        return eye + m_moved;
    return eye;
}

void Footwork::Watch()
{
    ++m_frame;
    // Each standing enemy's velocity from where the nearest one stood the frame before.
    const auto& spawner = m_sight.Enemies();
    const float step = static_cast<float>(m_sight.Step());
    std::vector<ztmath::Vector3> now;
    m_charges.clear();
    m_velocities.assign(spawner.m_enemyPositions.size(), Vector3());
    for (size_t i = 0; i < spawner.m_enemyPositions.size(); ++i) {
        if (!m_sight.Standing(i))
            continue;
        const Vector3& p = spawner.m_enemyPositions[i];
        now.push_back(p);
        const Vector3* before = nullptr;
        for (const Vector3& q : m_enemiesBefore)
            if (Flat(p, q) < kChargeSpeedMost * step && (before == nullptr || Flat(p, q) < Flat(p, *before)))
                before = &q;
        if (before == nullptr) {
            // One that was not there a frame ago has just come: waves come where they came
            // before, and a player standing there has them in its face.
            const bool known = std::any_of(m_spawns.begin(), m_spawns.end(),
                                           [&p](const Vector3& q) { return Flat(p, q) < kSpawnSame; });
            if (!known && !m_enemiesBefore.empty())
                m_spawns.push_back(p);
            continue;
        }
        if (step <= 0.0f)
            continue;
        Vector3 velocity = (p - *before) * (1.0f / step);
        velocity.y = 0.0f;
        m_velocities[i] = velocity;
        if (std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z) > kChargeSpeed)
            m_charges.push_back({p, velocity, kChargeReach});
    }
    m_enemiesBefore = std::move(now);
    m_gathering = m_sight.Gathering();
    m_stepClearance = Clearance::kClear;
    // The shots and rushes of this frame, for every reckoning made in it.
    m_shots = EnemyShots();
    const Vector3 eye = m_sight.Eye();
    m_moved = eye - m_watchedEye;
    m_moved.y = 0.0f;
    m_watchedEye = eye;
}

Vector3 Footwork::VelocityOf(int enemy) const
{
    return enemy >= 0 && enemy < static_cast<int>(m_velocities.size()) ? m_velocities[static_cast<size_t>(enemy)]
                                                                        : Vector3();
}

bool Footwork::InDanger() const
{
    return Threat(Ahead(), false) > 0.0f;
}

Vector3 Footwork::Landing(const Vector3& from, const Vector3& way) const
{
    const float stride = std::max(0.5f, m_sight.Stride());
    if (!m_sight.LongFrames())
        return from + way * stride;
    // A frame's walk is longer than most rooms leave room for: the body stops at the first
    // wall on its way, and a hop there is a hop all the same.
    float d = stride;
    while (d > kShortestLanding && !m_sight.ClearLine(from, from + way * d, false, kHopWallHalfWidth))
        d -= kLandingSearchStep;
    return from + way * d;
}

bool Footwork::StepClear(const Vector3& way) const
{
    return MeetsNothing(Landing(Ahead(), way), 1, m_stepClearance);
}

bool Footwork::Step(const Vector3& target, float keepAway)
{
    return Hop(&target, keepAway);
}

bool Footwork::Wait(float keepAway)
{
    return Hop(nullptr, keepAway);
}

bool Footwork::Hop(const Vector3* target, float keepAway)
{
    const float stride = std::max(0.5f, m_sight.Stride());
    m_clock += m_sight.Step();
    const double now = m_clock;
    const auto over = [now](const std::pair<Vector3, double>& b) { return b.second < now; };
    m_blocked.erase(std::remove_if(m_blocked.begin(), m_blocked.end(), over), m_blocked.end());
    m_leftBehind.erase(std::remove_if(m_leftBehind.begin(), m_leftBehind.end(), over), m_leftBehind.end());
    // The hop whose keys walked the frame just run: made next to no way, it met a wall or a
    // corner the map does not show. Its spot is left alone for a while, and a hop still on its
    // way there is over.
    const bool walked = m_hands.PressedBefore();
    const bool stopped = Flat(m_moved, Vector3()) < kStuckShare * stride;
    for (const PressedHop& hop : m_pressedHops)
        if (hop.frame == m_frame - 2 && walked && stopped) {
            m_blocked.emplace_back(hop.to, now + kBlockedSeconds);
            if (m_hopFrames > 0 && Flat(hop.to, m_hopTo) < kBlockedRadius)
                m_hopFrames = 0;
        }
    const auto old = [this](const PressedHop& hop) { return hop.frame < m_frame - 2; };
    m_pressedHops.erase(std::remove_if(m_pressedHops.begin(), m_pressedHops.end(), old), m_pressedHops.end());
    // Where the body will stand once this frame's walk is made: the keys pressed now walk from
    // there.
    const Vector3 from = Ahead();
    if (m_hopFrames > 0) {
        const int left = std::max(1, static_cast<int>(std::ceil(Flat(from, m_hopTo) / stride)));
        if (Flat(from, m_hopTo) > 0.5f * stride && HopClear(m_hopTo, left, m_hopClearance)) {
            --m_hopFrames;
            m_stepClearance = m_hopClearance;
            m_hands.Move(m_hopTo - from);
            m_pressedHops.push_back({m_hopTo, m_frame});
            return true;
        }
        m_hopFrames = 0;
    }
    const float here = Danger(from, target, keepAway);
    m_lastDanger = here;
    if (here < kWorthHopping && ++m_sinceLook < kQuietLookFrames)
        return false;
    m_sinceLook = 0;
    // Spots to go to: a few frames' walk along each way the keys walk from this view, and the
    // open cells round about (past the enemies, across the room), each walked straight.
    const float yaw = m_hands.WalkYaw() / kDegrees;
    const Vector3 f(std::sin(yaw), 0.0f, std::cos(yaw));
    const Vector3 r(-f.z, 0.0f, f.x);
    const float diagonal = std::sqrt(0.5f);
    const Vector3 ways[8] = {f, f * -1.0f, r, r * -1.0f, (f + r) * diagonal, (f - r) * diagonal,
                             (r - f) * diagonal, (f + r) * -diagonal};
    std::vector<Vector3> spots;
    for (const Vector3& way : ways) {
        if (m_sight.LongFrames()) {
            const Vector3 landing = Landing(from, way);
            if (Flat(landing, from) > kShortestLanding)
                spots.push_back(landing);
            continue;
        }
        for (int frames : {1, 2, 3, 4}) {
            if (stride * static_cast<float>(frames) > std::max(kShortHop, stride))
                break;
            spots.push_back(from + way * (stride * static_cast<float>(frames)));
        }
    }
    const int reach = static_cast<int>(kLongestHop / kCellSize);
    const int c0 = CellOf(from.x), r0 = CellOf(from.z);
    for (int row = r0 - reach; row <= r0 + reach; ++row)
        for (int column = c0 - reach; column <= c0 + reach; ++column) {
            const Vector3 centre = CellCentre(column, row, from.y);
            if (Flat(centre, from) > kLongestHop || Flat(centre, from) < stride || !m_sight.Open(column, row) ||
                m_sight.Hazard(column, row))
                continue;
            spots.push_back(centre);
        }
    float best = here - kWorthHopping;
    int bestFrames = 0;
    Vector3 bestSpot;
    Clearance bestClearance = Clearance::kClear;
    const bool threatened = Threat(from) > 0.0f;
    const auto framesTo = [&](const Vector3& spot) {
        return std::max(1, static_cast<int>(std::lround(Flat(spot, from) / stride)));
    };
    const auto choose = [&](Clearance clearance) {
        for (const Vector3& spot : spots) {
            if (!threatened && std::any_of(m_leftBehind.begin(), m_leftBehind.end(), [&](const std::pair<Vector3, double>& left) {
                    return Flat(left.first, spot) < kLeftBehindShare * stride;
                }))
                continue;
            const int frames = framesTo(spot);
            const float score = Danger(spot, target, keepAway) + kHopFrameCost * static_cast<float>(frames);
            if (score < best && HopClear(spot, frames, clearance)) {
                best = score;
                bestFrames = frames;
                bestSpot = spot;
                bestClearance = clearance;
            }
        }
    };
    choose(Clearance::kClear);
    if (bestFrames == 0 && threatened)
        choose(Clearance::kSqueeze);
    if (bestFrames == 0 && threatened) {
        // Hemmed in with shots about and no way that all of them miss: whatever hurts least
        // soon, rather than standing for every one of them.
        float least = Threat(from);
        for (const Vector3& spot : spots) {
            const int frames = framesTo(spot);
            const float threat = Threat(spot) + kFleeDangerShare * Danger(spot, target, keepAway);
            if (threat < least && HopClear(spot, frames, Clearance::kFlee)) {
                least = threat;
                bestFrames = frames;
                bestSpot = spot;
                bestClearance = Clearance::kFlee;
            }
        }
    }
    if (bestFrames == 0)
        return false;
    m_leftBehind.emplace_back(from, now + kLeftBehindSeconds);
    m_hopTo = bestSpot;
    m_hopFrames = bestFrames - 1;
    m_hopClearance = bestClearance;
    m_stepClearance = bestClearance;
    m_hands.Move(bestSpot - from);
    m_pressedHops.push_back({bestSpot, m_frame});
    return true;
}

void Footwork::Stop()
{
    m_hopFrames = 0;
    const auto now = [this](const PressedHop& hop) { return hop.frame == m_frame; };
    m_pressedHops.erase(std::remove_if(m_pressedHops.begin(), m_pressedHops.end(), now), m_pressedHops.end());
}

}  // namespace zttest::pilot
