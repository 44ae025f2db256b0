#include "support/AutopilotBossFight.h"

#include <algorithm>
#include <cmath>

#include "core/Win32App.h"
#include "core/subsys/Overworld/Overworld.h"
#include "core/subsys/sharedData/ProjectilesShared.h"

namespace zttest::pilot {

using ztmath::Vector3;

namespace {

// The boss's rhythm: the fight starts this long after the trap springs, and a wave is called up
// at the player's feet every few seconds (the yell's wind-up included). Its enemies stand up 2 s
// later, by when the player is long gone.
constexpr double kIntroSeconds = 3.0;
constexpr double kYellPeriod = 5.0;
// Set off for the spot of the next wave this long before the yell, and wait there this long past
// its time before taking it for a yell that raised nothing.
constexpr double kYellLead = 1.0;
constexpr double kYellLate = 1.0;
// No wave is raised while this many enemies are about.
constexpr unsigned kWaveCap = 10;

// Enemies idle beyond this distance from the player (the ogre's and lkanga's chase, the
// skull's swoop, the magician's sight are all within 200): home is kept at least this far.
constexpr float kHomeFromEnemies = 240.0f;
// Home is chosen again when an enemy has come this near to it.
constexpr float kHomeStale = 215.0f;
// The spots a wave is laid on: this far from home, and this far from the other waves (an ogre
// charges within 80, an lkanga throws within 70).
constexpr float kDumpNear = 250.0f;
constexpr float kDumpFar = 320.0f;
constexpr float kDumpApart = 115.0f;
// Open ground wanted around home, for the sidesteps, and around a wave's spot.
constexpr float kHomeRoom = 30.0f;
constexpr float kDumpRoom = 12.0f;

// At long frames a fireball crosses 25 units a frame and the keys walk a frame late: the boss is
// kept beyond this distance, by a walk to a spot this far from it, where a fireball is seen
// frames before it arrives.
constexpr float kKiteNear = 90.0f;
constexpr float kKiteFar = 170.0f;
// The boss's body and a little room: a walk to a new spot passes no nearer to it.
constexpr float kKitePass = 35.0f;

// Shots: one that would pass nearer than this to the player's middle strikes its body (the
// body's radius 2.5, a fireball's 1, and room for the frame).
constexpr float kDodgeMiss = 6.5f;
// Shots further off than this in time are not yet stepped from.
constexpr float kDodgeHorizon = 1.0f;

// Obstacles, by their reach on the flat.
constexpr float kTreeRadius = 1.5f;
constexpr float kAltarRadius = 10.0f;
constexpr float kPortalRadius = 30.0f;
constexpr float kBossRadius = 12.0f;
const Vector3 kAltar(500.0f, 500.0f, 550.0f);
const Vector3 kReturnPortal(525.0f, 511.0f, 550.0f);
// The walls of mountains stand at 100 and 900; the walks keep inside these.
constexpr float kTownLow = 140.0f;
constexpr float kTownHigh = 860.0f;
// Half a walking body's width and a little room.
constexpr float kBodyMargin = 3.5f;
// A walk stops this near its goal.
constexpr float kArrive = 10.0f;
// A walk looks this far ahead for what is in its way.
constexpr float kWalkLook = 30.0f;

// Aim at this height above the boss's feet.
constexpr float kBossAimHeight = 8.0f;
// Nearer the boss than this, the player steps back out to this distance (it walks up to 30).
constexpr float kBossTooNear = 24.0f;
constexpr float kBossStepOut = 36.0f;
// At long frames, fire only with the view within this many degrees of the boss.
constexpr float kAimTolerance = 4.0f;
constexpr float kStaminaResume = 1.0f / 3.0f;

float FlatLength(const Vector3& v)
{
    return std::sqrt(v.x * v.x + v.z * v.z);
}

Vector3 FlatUnit(const Vector3& v)
{
    const float length = FlatLength(v);
    return length > 1e-4f ? Vector3(v.x / length, 0.0f, v.z / length) : Vector3();
}

// The flat distance from a point to a segment.
float SegmentDistance(const Vector3& from, const Vector3& to, const Vector3& point)
{
    const float dx = to.x - from.x;
    const float dz = to.z - from.z;
    const float length2 = dx * dx + dz * dz;
    float t = 0.0f;
    if (length2 > 1e-6f)
        t = std::clamp(((point.x - from.x) * dx + (point.z - from.z) * dz) / length2, 0.0f, 1.0f);
    const float x = from.x + dx * t - point.x;
    const float z = from.z + dz * t - point.z;
    return std::sqrt(x * x + z * z);
}

}  // namespace

BossFight::BossFight(AppFixture& game, const Sight& sight, Hands& hands, Logbook& log)
    : m_game(game), m_sight(sight), m_hands(hands), m_log(log)
{
    m_trapAt = m_log.Now();
    m_nextYell = m_trapAt + kIntroSeconds + kYellPeriod;
    m_lastCount = m_sight.Enemies().m_enemyCount;
    LearnTown();
}

void BossFight::LearnTown()
{
    m_obstacles.clear();
    if (auto* town = m_game.FindSystem<ztengine::Overworld>()) {
        for (const Vector3& tree : town->m_treePositions)
            m_obstacles.push_back({tree, kTreeRadius});
        for (size_t i = 0; i < town->m_rockPositions.size(); ++i) {
            const Vector3& half = town->m_rockHalfExtents[i];
            m_obstacles.push_back({town->m_rockPositions[i], std::sqrt(half.x * half.x + half.z * half.z)});
        }
        for (int portal = 0; portal < 3; ++portal)
            m_obstacles.push_back({ztengine::Overworld::SkullPosition(portal), kPortalRadius});
    }
    m_obstacles.push_back({kAltar, kAltarRadius});
    m_obstacles.push_back({kReturnPortal, 15.0f});
}

float BossFight::Room(const Vector3& point) const
{
    float room = std::min({point.x - kTownLow, kTownHigh - point.x, point.z - kTownLow, kTownHigh - point.z});
    for (const Obstacle& obstacle : m_obstacles)
        room = std::min(room, Flat(point, obstacle.at) - obstacle.radius);
    return room;
}

float BossFight::Room(const Vector3& point, const Vector3& boss) const
{
    return std::min(Room(point), Flat(point, boss) - kBossRadius);
}

bool BossFight::ClearWay(const Vector3& from, const Vector3& to, const Vector3& boss, float margin) const
{
    if (to.x < kTownLow || to.x > kTownHigh || to.z < kTownLow || to.z > kTownHigh)
        return false;
    for (const Obstacle& obstacle : m_obstacles)
        if (SegmentDistance(from, to, obstacle.at) < obstacle.radius + margin)
            return false;
    // Already against the boss's body, a way out of it is clear.
    const bool touching = Flat(from, boss) < kBossRadius + margin;
    return touching ? Flat(to, boss) > Flat(from, boss) : SegmentDistance(from, to, boss) >= kBossRadius + margin;
}

float BossFight::EnemyDistance(const Vector3& point) const
{
    const auto& spawner = m_sight.Enemies();
    float nearest = 1e30f;
    for (size_t i = 0; i < spawner.m_enemyPositions.size(); ++i) {
        if (!m_sight.Standing(i))
            continue;
        nearest = std::min(nearest, Flat(point, spawner.m_enemyPositions[i]));
    }
    return nearest;
}

bool BossFight::ShotThreat(const Vector3& eye, const Vector3& boss, Vector3& step)
{
    const auto& records = m_game.App().GetSharedData<ztengine::ProjectilesShared>("ProjectilesShared")->m_records;
    float soonest = kDodgeHorizon;
    const ztengine::ProjectileRecord* threat = nullptr;
    Vector3 threatOff;
    Vector3 threatVelocity;
    for (const auto& shot : records) {
        // The player's own, the spent, and the boss's harmless rain.
        if (!shot.m_alive || shot.m_kind == 1 || shot.m_life <= 0.0f || shot.m_damage <= 0)
            continue;
        Vector3 velocity = shot.m_body.GetLinearVelocity();
        velocity.y = 0.0f;
        const float speed2 = velocity.x * velocity.x + velocity.z * velocity.z;
        if (speed2 < 1.0f)
            continue;
        const Vector3 to(eye.x - shot.m_position.x, 0.0f, eye.z - shot.m_position.z);
        const float t = (to.x * velocity.x + to.z * velocity.z) / speed2;
        if (t < 0.0f || t > soonest)
            continue;
        const Vector3 pass = shot.m_position + velocity * t;
        const Vector3 off(eye.x - pass.x, 0.0f, eye.z - pass.z);
        if (FlatLength(off) >= kDodgeMiss)
            continue;
        soonest = t;
        threat = &shot;
        threatOff = off;
        threatVelocity = velocity;
    }
    if (threat == nullptr) {
        m_dodgeSlot = -1;
        return false;
    }
    // Across its path. The keys move the body a frame late, so the side is chosen once per
    // shot: to the side the player already leans to, or, square in its path, the side with more
    // room; and kept, unless that way is blocked.
    const Vector3 across = FlatUnit(Vector3(-threatVelocity.z, 0.0f, threatVelocity.x));
    const float look = std::max(12.0f, m_sight.Stride() * 1.5f);
    if (threat->m_slotIndex != m_dodgeSlot) {
        float side = threatOff.x * across.x + threatOff.z * across.z;
        if (std::fabs(side) < 1.0f)
            side = Room(eye + across * look, boss) >= Room(eye - across * look, boss) ? 1.0f : -1.0f;
        m_dodgeSlot = threat->m_slotIndex;
        m_dodgeSide = side > 0.0f ? 1.0f : -1.0f;
    }
    Vector3 way = across * m_dodgeSide;
    // Blocked that way, the other, if that one is open.
    if (!ClearWay(eye, eye + way * look, boss, kBodyMargin - 1.0f) &&
        ClearWay(eye, eye - way * look, boss, kBodyMargin - 1.0f)) {
        m_dodgeSide = -m_dodgeSide;
        way = way * -1.0f;
    }
    step = way;
    return true;
}

bool BossFight::WalkMeetsShot(const Vector3& eye, const Vector3& next, const Vector3& way, float distance) const
{
    const auto& records = m_game.App().GetSharedData<ztengine::ProjectilesShared>("ProjectilesShared")->m_records;
    const float dt = static_cast<float>(m_sight.Step());
    const float stride = m_sight.Stride();
    const Vector3 keyed = m_hands.KeyedDirection(way);
    const int frames = std::min(static_cast<int>(kDodgeHorizon / dt), static_cast<int>(distance / stride) + 2);
    for (const auto& shot : records) {
        if (!shot.m_alive || shot.m_kind == 1 || shot.m_life <= 0.0f || shot.m_damage <= 0)
            continue;
        Vector3 velocity = shot.m_body.GetLinearVelocity();
        velocity.y = 0.0f;
        // Frame by frame: this frame the body walks as the keys of the last one said, then a
        // stride a frame, while the shot flies on.
        for (int k = 0; k <= frames; ++k) {
            const Vector3 from = k == 0 ? eye : next + keyed * std::min(stride * static_cast<float>(k - 1), distance);
            const Vector3 to = next + keyed * std::min(stride * static_cast<float>(k), distance);
            // The shot as the body sees it over the frame, both moving.
            const Vector3 a = shot.m_position + velocity * (static_cast<float>(k) * dt) - from;
            const Vector3 b = shot.m_position + velocity * (static_cast<float>(k + 1) * dt) - to;
            if (SegmentDistance(a, b, Vector3()) < kDodgeMiss)
                return true;
        }
    }
    return false;
}

bool BossFight::WalkTowards(const Vector3& eye, const Vector3& next, const Vector3& target, const Vector3& boss)
{
    const float distance = Flat(next, target);
    // Nearer than a frame's walk or so, it stays.
    if (distance < (m_sight.LongFrames() ? m_sight.Stride() : kArrive))
        return true;
    const Vector3 straight = FlatUnit(target - next);
    const float look = std::min(distance, std::max(kWalkLook, m_sight.Stride()));
    for (float turn : {0.0f, 20.0f, -20.0f, 40.0f, -40.0f, 60.0f, -60.0f, 80.0f, -80.0f, 110.0f, -110.0f, 140.0f,
                       -140.0f}) {
        const float a = turn / kDegrees;
        const Vector3 way(straight.x * std::cos(a) + straight.z * std::sin(a), 0.0f,
                          -straight.x * std::sin(a) + straight.z * std::cos(a));
        if (ClearWay(next, next + way * look, boss, kBodyMargin)) {
            // A walk that would meet a shot (back into the path of one just stepped from, say)
            // waits for it to pass.
            if (!WalkMeetsShot(eye, next, way, distance))
                Walk(way);
            return false;
        }
    }
    if (!WalkMeetsShot(eye, next, straight, distance))
        Walk(straight);
    return false;
}

void BossFight::Walk(const Vector3& way)
{
    m_hands.Move(way);
    m_pressed = m_hands.KeyedDirection(way);
}

void BossFight::ChooseHome(const Vector3& eye)
{
    const auto farFromWaves = [&](const Vector3& point) {
        float nearest = EnemyDistance(point);
        for (const Vector3& dump : m_dumps)
            nearest = std::min(nearest, Flat(point, dump));
        return nearest;
    };
    if (m_homeChosen && farFromWaves(m_home) >= kHomeStale)
        return;
    Vector3 best = eye;
    float bestScore = -1e30f;
    for (float x = kTownLow + 20.0f; x <= kTownHigh - 20.0f; x += 20.0f)
        for (float z = kTownLow + 20.0f; z <= kTownHigh - 20.0f; z += 20.0f) {
            const Vector3 c(x, eye.y, z);
            // Where the boss stands now says nothing: it follows the player.
            const float room = Room(c);
            if (room < 8.0f)
                continue;
            const float apart = std::min(farFromWaves(c), 400.0f);
            const float score = (apart >= kHomeFromEnemies ? 200.0f : 0.0f) + 0.5f * apart +
                                2.0f * std::min(room, kHomeRoom) - 0.3f * Flat(c, m_homeChosen ? m_home : eye);
            if (score > bestScore) {
                bestScore = score;
                best = c;
            }
        }
    if (!m_homeChosen || Flat(best, m_home) > 1.0f)
        m_log.Say("fights from (" + std::to_string(static_cast<int>(best.x)) + ", " +
                  std::to_string(static_cast<int>(best.z)) + ")");
    m_home = best;
    m_homeChosen = true;
}

Vector3 BossFight::ChooseDump(const Vector3& boss) const
{
    Vector3 best = m_home;
    float bestScore = -1e30f;
    // Near the waves already laid, so that they lie together, far from home.
    Vector3 centre = m_home;
    if (!m_dumps.empty()) {
        centre = Vector3();
        for (const Vector3& dump : m_dumps)
            centre = centre + dump;
        centre = centre * (1.0f / static_cast<float>(m_dumps.size()));
    }
    for (int a = 0; a < 72; ++a) {
        const float angle = static_cast<float>(a) * 5.0f / kDegrees;
        for (float r = kDumpNear; r <= kDumpFar; r += 15.0f) {
            const Vector3 c = m_home + Vector3(std::sin(angle), 0.0f, std::cos(angle)) * r;
            if (Room(c, boss) < kDumpRoom)
                continue;
            float apart = EnemyDistance(c);
            for (const Vector3& dump : m_dumps)
                apart = std::min(apart, Flat(c, dump));
            // Waves later laid should find room beside this one: the edge of the town is
            // better than its middle, and near the others better than far.
            float score = -Flat(c, centre) * (m_dumps.empty() ? -0.2f : 1.0f) - 0.2f * r;
            // Too near the waves laid only when no spot is far enough: then the furthest.
            if (apart < kDumpApart)
                score += 10.0f * (apart - kDumpApart) - 10000.0f;
            if (score > bestScore) {
                bestScore = score;
                best = c;
            }
        }
    }
    return best;
}

Vector3 BossFight::ChooseStation(const Vector3& eye, const Vector3& boss) const
{
    Vector3 best = m_home;
    float bestScore = -1e30f;
    for (int a = 0; a < 24; ++a) {
        const float angle = static_cast<float>(a) * 15.0f / kDegrees;
        for (float r : {kKiteFar, kKiteFar + 20.0f}) {
            const Vector3 c = boss + Vector3(std::sin(angle), 0.0f, std::cos(angle)) * r;
            if (Room(c, boss) < kDumpRoom)
                continue;
            float apart = EnemyDistance(c);
            for (const Vector3& dump : m_dumps)
                apart = std::min(apart, Flat(c, dump));
            float score = -Flat(c, eye) - 0.5f * Flat(c, m_home);
            if (apart < kHomeStale)
                score += 10.0f * (apart - kHomeStale) - 10000.0f;
            if (SegmentDistance(eye, c, boss) < kKitePass)
                score -= 1000.0f;
            if (score > bestScore) {
                bestScore = score;
                best = c;
            }
        }
    }
    return best;
}

void BossFight::FollowYells()
{
    const unsigned count = m_sight.Enemies().m_enemyCount;
    const double now = m_log.Now();
    if (count > m_lastCount) {
        ++m_wavesLaid;
        m_dumps.push_back(m_sight.Eye());
        m_dumpChosen = false;
        m_nextYell = now + kYellPeriod;
        m_log.Say("wave " + std::to_string(m_wavesLaid) + " laid, " + std::to_string(count) + " enemies about");
    } else if (now > m_nextYell + kYellLate) {
        // A yell with no wave (enough about), or one missed: the next comes on time.
        m_nextYell += kYellPeriod;
        m_dumpChosen = false;
    }
    m_lastCount = count;
}

void BossFight::FireAtWill()
{
    const auto& status = m_sight.Status();
    const float cost = status.m_staminaCostPerAttack;
    if (status.m_stamina < cost)
        m_hands.Fire(false);
    else if (!m_hands.Firing() && status.m_stamina >= std::max(cost, status.m_maxStamina * kStaminaResume))
        m_hands.Fire(true);
}

void BossFight::Frame(const Vector3& boss)
{
    const Vector3 eye = m_sight.Eye();
    // The keys move the body a frame late: this frame it walks as the last one's keys said.
    const Vector3 next = eye + m_pressed * m_sight.Stride();
    m_pressed = Vector3();
    if (m_log.Heard("FIGHT_BOSS_DEAD") > 0) {
        // It falls, and every enemy with it: nothing more to shoot or to lay.
        m_hands.LookAt(boss + Vector3(0.0f, kBossAimHeight, 0.0f));
        m_hands.Fire(false);
        m_doing = "watching the boss fall";
        return;
    }
    FollowYells();
    ChooseHome(eye);

    m_hands.LookAt(boss + Vector3(0.0f, kBossAimHeight, 0.0f));
    FireAtWill();

    Vector3 target = m_home;
    m_doing = "fighting the boss";
    const bool wavesToCome = m_sight.Enemies().m_enemyCount < kWaveCap;
    if (wavesToCome && m_log.Now() >= m_nextYell - kYellLead) {
        if (!m_dumpChosen) {
            m_dump = ChooseDump(boss);
            m_dump.y = eye.y;
            m_dumpChosen = true;
        }
        target = m_dump;
        m_doing = "laying a wave away from the fight";
    }

    if (m_sight.LongFrames() && target.x == m_home.x && target.z == m_home.z) {
        // At long frames the boss is kept at a distance: a new spot when it has come near.
        const bool arrived = m_stationChosen && Flat(eye, m_station) < m_sight.Stride();
        if (!m_stationChosen || Flat(m_station, boss) < kKiteNear || (arrived && Flat(eye, boss) < kKiteNear))
            m_station = ChooseStation(eye, boss);
        m_stationChosen = true;
        target = m_station;
    }
    if (!m_sight.LongFrames() && target.x == m_home.x && target.z == m_home.z &&
        (Flat(eye, boss) < kBossTooNear || Flat(target, boss) < kBossStepOut)) {
        // The boss stands on home, or against the player, where a fireball arrives in a frame
        // or two: the spot this side of it, a step out of its reach.
        target = boss + FlatUnit(eye - boss) * kBossStepOut;
    }
    Vector3 step;
    if (ShotThreat(next, boss, step)) {
        Walk(step);
    } else {
        target.y = eye.y;
        WalkTowards(eye, next, target, boss);
    }
    if (m_sight.LongFrames()) {
        // At long frames the view turns only once the keys are let go: a shot before the view
        // is on the boss flies wide, and its stamina is better kept.
        if (std::fabs(WrapDegrees(BearingTo(eye, boss) - m_sight.Yaw())) > kAimTolerance)
            m_hands.Fire(false);
    }
}

}  // namespace zttest::pilot
