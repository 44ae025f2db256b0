#include "support/Autopilot.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "core/Win32App.h"
#include "core/subsys/AltarSystem/AltarSystem.h"
#include "core/subsys/CollectibleSystem/CollectibleSystem.h"
#include "core/subsys/DungeonGenerator/DungeonGenerator.h"
#include "core/subsys/DungeonGenerator/DungeonMapGenerator.h"
#include "core/subsys/MiniBossSystem/DungeonMiniBossSystem.h"
#include "core/subsys/ShrineSystem/ShrineUISystem.h"
#include "core/subsys/sharedData/BossAltarQueues.h"
#include "core/subsys/sharedData/GameStats.h"
#include "core/subsys/sharedData/Gold.h"
#include "core/subsys/sharedData/ProjectilesShared.h"
#include "core/util/Random.h"

namespace zttest {

using ztmath::Vector3;
using pilot::BearingTo;
using pilot::CellOf;
using pilot::Flat;
using pilot::kDegrees;
using pilot::WrapDegrees;

namespace {

const char* ColourName(int level)
{
    switch (level) {
    case 1: return "red";
    case 2: return "green";
    case 3: return "blue";
    default: return "hub";
    }
}

// The hub: the altar and the quest giver.
const Vector3 kAltar(500.0f, 500.0f, 550.0f);
const Vector3 kQuestGiver(480.0f, 509.0f, 550.0f);
// The quest giver's shop opens within this reach of him, from in front (south) of his box.
constexpr float kShopReach = 12.0f;
constexpr float kShopFrontZ = 542.0f;

// The fight.
// Enemies nearer than this start a fight, doors shut or not.
constexpr float kFightRange = 150.0f;
// The enemy shot at is followed from frame to frame within this distance, and left for
// another only when that one is nearer by this share.
constexpr float kTargetFollow = 20.0f;
constexpr float kTargetSwitch = 0.6f;
// An enemy out of sight is walked to by the map only when none stands within this.
constexpr float kCrowdedWithin = 60.0f;
// Out of sight this long, it is walked to by the map whoever stands near.
constexpr double kBlindWaitSeconds = 4.0;
// Nearer than this the map's cells say little (a pillar's corner): shoot.
constexpr float kPointBlank = 30.0f;
// Shot at this long without a hit, the aim or the view is off (a pillar's corner the map does
// not show): closer, for a while, when further than this.
constexpr double kMissingAfter = 8.0;
constexpr double kMissingUntil = 14.0;
constexpr float kMissingNear = 20.0f;
// Enemies nearer than this are backed away from, and further while health is low: an ogre
// charges and a magician casts within 80 of the player, an lkanga throws within 70, and they
// walk slower than a fifth of the player's walk.
constexpr float kKeepAway = 105.0f;
constexpr float kKeepAwayHurt = 125.0f;
// In a fight no step is taken into a hazard's reach (this far from its cell), looked at this
// much beyond the frame's stride. A drift with no key down keeps this far from walls too.
constexpr float kGuardHazardReach = 9.0f;
constexpr float kGuardLook = 1.0f;
constexpr float kGuardHalfWidth = 0.5f;
// A body that moved this share of a stride in the last frame with no key down is sliding; its
// slide is looked at this many frames ahead.
constexpr float kSlideLeast = 0.25f;
constexpr float kSlideLookFrames = 3.0f;
// Invulnerable, it backs off only from an enemy nearer than this, by a step of this length.
constexpr float kBackOffRange = 25.0f;
constexpr float kBackOffStep = 12.0f;
// Further than this, walk closer while firing.
constexpr float kCloseInRange = 160.0f;
// The player's shots fly this fast; an enemy is led by its walk over the flight, at most this
// far.
constexpr float kPlayerShotSpeed = 250.0f;
constexpr float kLeadMost = 30.0f;
// Aim at this height above an enemy's position (its body's middle).
constexpr float kAimHeight = 2.5f;
// The shielded mini-boss: stand this far behind it, and fire only when this far behind
// (the cosine between its facing and the line to it).
constexpr float kBehindDistance = 45.0f;
constexpr float kBehindCosine = 0.6f;
// Nearer than this to it, the feet keep off before going round it.
constexpr float kBehindKeepOff = 30.0f;
// A step towards that spot is taken when this far ahead is open floor clear of hazards.
constexpr float kBehindStepLook = 15.0f;
// Stamina let recover to this share of its most before firing again.
constexpr float kStaminaResume = 1.0f / 3.0f;
// The final boss: as the trap springs, stepped back from to this distance.
constexpr float kBossRingNear = 70.0f;
// Its altar: an eye this far above the altar's foot stands on the altar's top (or the quest
// giver's), or is still dropping into town from a portal's way back (a standing eye is 8 above
// the ground). Within this reach of the altar such a player first walks this far south of it.
constexpr float kBossAltarAloft = 10.5f;
constexpr float kBossAltarStepOff = 30.0f;

// Resting: below this share of its health it waits, out of any fight, until regenerated to
// the second.
constexpr float kRestBelow = 0.95f;
constexpr float kRestUntil = 0.99f;
// It rests no nearer a hazard than this.
constexpr float kRestHazardReach = 10.0f;
// Below this share of its health it keeps further from enemies.
constexpr float kHurtBelow = 0.8f;

// Walking.
// A room just entered is walked into for this long before anything else.
constexpr double kWalkIntoRoomSeconds = 0.5;
// A room whose walk has got no nearer this long is left for the others.
constexpr double kGiveUpRoomSeconds = 40.0;
// Gold within sight is gone for; a coin set out for stays the aim further off, until it is
// given up after a while.
constexpr float kCoinSight = 150.0f;
constexpr float kCoinKept = 400.0f;
constexpr double kGiveUpCoinSeconds = 12.0;
// At long frames a coin this much further from a hazard's reach is left where it lies.
constexpr float kLongFrameCoinBerth = 10.0f;
// Goo holds whoever walks in it: a jump lifts the player out, this often at most.
constexpr double kGooJumpSeconds = 0.5;
// The trace lists enemy shots within this range, and the hazard nearest within this one.
constexpr float kTraceShotRange = 120.0f;
constexpr float kTraceHazardRange = 30.0f;
// T pressed, the town portal opens; pressed again after this long without it.
constexpr double kTownPortalWait = 4.0;
// Could not stop in the shop's reach this long: no shop this visit.
constexpr double kShopWalkSeconds = 20.0;

}  // namespace

void SeedGame(AppFixture& game, uint32_t seed)
{
    ztengine::SeedRandom(seed);
    ztengine::g_mtEngineA.seed(seed + 1u);
    ztengine::g_mtEngineB.seed(seed + 2u);
    if (auto* dungeon = game.FindSystem<ztengine::DungeonGenerator>()) {
        dungeon->MapGenerator().Seed(seed + 3u);
        dungeon->WaveEngine().seed(seed + 4u);
    }
    // The mini-bosses' order was drawn at start-up, from whatever seed the start had: drawn
    // again from this one, as a new game would.
    if (auto* miniBosses = game.FindSystem<ztengine::DungeonMiniBossSystem>())
        miniBosses->RefillMiniBosses();
}


Autopilot::Autopilot(AppFixture& game, AutopilotOptions options)
    : m_game(game), m_options(std::move(options)), m_sight(game),
      m_log(game, m_options.verbose, m_options.screenshot), m_hands(game, m_sight),
      m_navigator(m_sight, m_hands, m_log), m_footwork(m_sight, m_hands)
{
}

const char* Autopilot::ActivityName(Activity activity)
{
    switch (activity) {
    case Activity::Menus: return "menus";
    case Activity::Exploring: return "exploring";
    case Activity::Fighting: return "fighting";
    case Activity::Collecting: return "collecting";
    case Activity::Shopping: return "shopping";
    case Activity::Returning: return "returning";
    case Activity::Altar: return "altar";
    case Activity::Resting: return "resting";
    case Activity::Dodging: return "dodging";
    }
    return "?";
}

std::string Autopilot::State() const
{
    auto& app = m_game.App();
    return app.GetStateName(app.GetCurrentState());
}

std::string Autopilot::FloorName() const
{
    const auto& level = *m_game.App().GetSharedData<ztengine::LevelState>("LevelState");
    if (level.m_level < 1 || level.m_level > 3)
        return "hub";
    // On the way into a dungeon from town the floor is not built yet: the number is the last
    // dungeon's.
    if (m_wayInFrames > 0)
        return std::string(ColourName(level.m_level)) + " (on the way in)";
    return std::string(ColourName(level.m_level)) + " " + std::to_string(level.m_floor);
}

bool Autopilot::ViewHeldStill()
{
    const Vector3 eye = m_sight.Eye();
    const float yaw = m_sight.Yaw();
    const bool still = std::fabs(WrapDegrees(yaw - m_lastViewYaw)) < 0.5f && Flat(eye, m_lastViewEye) < 0.5f;
    m_lastViewYaw = yaw;
    m_lastViewEye = eye;
    return still;
}

// ---- the fight ----

void Autopilot::Fight(bool bossFloor)
{
    const auto& spawner = m_sight.Enemies();
    const auto& status = m_sight.Status();
    const Vector3 eye = m_sight.Eye();
    const int target = ChooseTarget();
    if (target < 0) {
        // The wave is still coming (sparks gather where it comes in), or only the falling are left:
        // off where enemies come in.
        m_hands.Fire(false);
        if (!status.m_invulnerable)
            m_footwork.Wait(KeepAway());
        return;
    }
    const Vector3 enemy = spawner.m_enemyPositions[static_cast<size_t>(target)];
    const float distance = (enemy - eye).Length();
    const bool inSight = distance < kPointBlank || m_sight.InView(eye, enemy);
    Vector3 facing = target < static_cast<int>(spawner.m_enemyFacings.size())
                         ? spawner.m_enemyFacings[static_cast<size_t>(target)]
                         : Vector3(0.0f, 0.0f, 1.0f);
    facing.y = 0.0f;
    const float facingLength = std::sqrt(facing.x * facing.x + facing.z * facing.z);
    if (facingLength > 0.001f)
        facing = facing * (1.0f / facingLength);

    // Out of sight, or shot at for long without a hit (something the map does not show stands
    // in the way, or the aim is off at this range): closer, by the map.
    const double sinceHit = m_log.Now() - m_log.LastHitAt();
    const bool missing = sinceHit > kMissingAfter && sinceHit < kMissingUntil;
    if (!inSight || (missing && distance > kMissingNear)) {
        // Towards it by the map, to a safe spot by it: never onto the spikes it may stand on.
        // Shots in the air and enemies near come first: the feet's hop is a way to see it too.
        m_hands.Fire(false);
        if (!status.m_invulnerable) {
            // A while, a hop to a better spot may show it; after that only a threat stops the
            // walk to it.
            if (m_blindSince < 0.0)
                m_blindSince = m_log.Now();
            const bool waited = m_log.Now() - m_blindSince > kBlindWaitSeconds;
            if ((!waited || m_footwork.InDanger()) && m_footwork.Step(enemy, KeepAway()))
                return;
            m_footwork.Stop();
            // With other enemies within their attack's reach the way to this one leads through
            // them: better to stand a while until a hop shows it.
            const Vector3 ahead = m_footwork.Ahead();
            for (size_t i = 0; !waited && i < spawner.m_enemyPositions.size(); ++i)
                if (static_cast<int>(i) != target &&
                    m_sight.Standing(i) &&
                    Flat(spawner.m_enemyPositions[i], ahead) < kCrowdedWithin)
                    return;
        }
        m_navigator.WalkTo(m_sight.SafeCellNear(enemy), 0.0f);
        return;
    }
    m_blindSince = -1.0;
    if (sinceHit >= kMissingUntil)
        m_log.SetLastHitAt(m_log.Now());
    // Ahead of a moving enemy by the way it goes while the shot flies.
    Vector3 lead = m_footwork.VelocityOf(target) * (distance / kPlayerShotSpeed);
    if (Flat(lead, Vector3()) > kLeadMost)
        lead = lead * (kLeadMost / Flat(lead, Vector3()));
    m_hands.LookAt(enemy + lead + Vector3(0.0f, kAimHeight, 0.0f));
    const bool feetFree = !m_sight.LongFrames() || m_log.Total().frames % 3 == 0;

    bool mayFire = true;
    if (bossFloor && m_shieldSeen) {
        // The shielded skull is hurt only from behind: stand behind it, shoot along its facing.
        Vector3 toEnemy = enemy - eye;
        toEnemy.y = 0.0f;
        const float flat = std::sqrt(toEnemy.x * toEnemy.x + toEnemy.z * toEnemy.z);
        const float behind = flat > 0.001f ? (toEnemy.x * facing.x + toEnemy.z * facing.z) / flat : 0.0f;
        mayFire = behind > kBehindCosine;
        Vector3 spot = enemy - facing * kBehindDistance;
        spot.y = eye.y;
        if (!m_sight.Open(CellOf(spot.x), CellOf(spot.z)))
            spot = m_sight.OpenCellNear(spot);
        // Its bite reaches far and its shots fly: those are dodged first.
        const bool dodged = !status.m_invulnerable && feetFree &&
                            (m_footwork.InDanger() || distance < kBehindKeepOff) && m_footwork.Step(enemy, KeepAway());
        const Vector3 from = m_footwork.Ahead();
        Vector3 want = spot - from;
        want.y = 0.0f;
        // Round it, not past it: a step that would come within its bite's reach goes along the
        // circle about it instead, on the side of the spot, and outwards when already too near.
        const Vector3 next = from + m_hands.KeyedDirection(want) * m_sight.Stride();
        if (Flat(next, enemy) < kBehindKeepOff && Flat(next, enemy) < Flat(from, enemy)) {
            Vector3 radial = from - enemy;
            radial.y = 0.0f;
            radial = radial * (1.0f / std::max(0.001f, Flat(from, enemy)));
            Vector3 tangent(-radial.z, 0.0f, radial.x);
            if (tangent.x * want.x + tangent.z * want.z < 0.0f)
                tangent = tangent * -1.0f;
            want = tangent + radial * std::max(0.0f, (kBehindKeepOff - Flat(from, enemy)) / kBehindKeepOff * 2.0f);
        }
        const Vector3 way = m_hands.KeyedDirection(want);
        if (!dodged && Flat(from, spot) > 8.0f &&
            m_sight.SafeLine(from, from + way * std::max(kBehindStepLook, m_sight.Stride() + 5.0f), 1.0f))
            m_hands.Move(want);
        m_log.Doing("behind the mini-boss");
    } else if (status.m_invulnerable) {
        // Nothing can hurt it: it stands and shoots, backing off only from an enemy on top of it.
        if (distance < kBackOffRange) {
            Vector3 away = eye - enemy;
            away.y = 0.0f;
            const Vector3 step = eye + away * (kBackOffStep / std::max(0.001f, Flat(eye, enemy)));
            m_hands.Move(m_sight.ClearLine(eye, step) ? away : Vector3(-away.z, 0.0f, away.x));
        } else if (distance > kCloseInRange) {
            m_hands.Move(enemy - eye);
        }
    } else if (feetFree) {
        m_footwork.Step(enemy, KeepAway());
    }
    // At long frames a step is a stride, and the view turns only once the keys are let go (see
    // Hands::Turn): one frame in three steps, the others aim.
    if (!feetFree)
        m_hands.ClearWalk();
    // Fire while stamina lasts; let it recover before firing again.
    const float cost = status.m_staminaCostPerAttack;
    if (status.m_stamina < cost)
        m_hands.Fire(false);
    else if (!m_hands.Firing() && status.m_stamina >= std::max(cost, status.m_maxStamina * kStaminaResume))
        m_hands.Fire(true);
    if (!mayFire)
        m_hands.Fire(false);
}

float Autopilot::KeepAway() const
{
    return m_sight.Health() < kHurtBelow * m_sight.MaxHealth() ? kKeepAwayHurt : kKeepAway;
}

int Autopilot::ChooseTarget()
{
    const auto& spawner = m_sight.Enemies();
    const Vector3 eye = m_sight.Eye();
    // The enemy shot at last, followed as it moves, until it falls or another comes much
    // nearer: a view that turns to whichever is nearest this frame turns to and fro, and the
    // keys chosen for one view would walk another.
    int kept = -1;
    if (m_hasTarget) {
        float best = kTargetFollow;
        for (size_t i = 0; i < spawner.m_enemyPositions.size(); ++i) {
            const float d = Flat(spawner.m_enemyPositions[i], m_targetAt);
            if (m_sight.Standing(i) && d < best) {
                best = d;
                kept = static_cast<int>(i);
            }
        }
    }
    const int nearest = m_sight.NearestEnemy(true);
    int target = kept;
    if (kept < 0 || !m_sight.InView(eye, spawner.m_enemyPositions[static_cast<size_t>(kept)]) ||
        (nearest >= 0 && Flat(spawner.m_enemyPositions[static_cast<size_t>(nearest)], eye) <
                             kTargetSwitch * Flat(spawner.m_enemyPositions[static_cast<size_t>(kept)], eye)))
        target = nearest;
    m_hasTarget = target >= 0;
    if (m_hasTarget)
        m_targetAt = spawner.m_enemyPositions[static_cast<size_t>(target)];
    return target;
}

void Autopilot::FinalFight()
{
    const Vector3 boss = m_game.App().GetSharedData<ztengine::BossSystemQueue>("BossSystemQueue")->m_bossPosition;
    const Vector3 eye = m_sight.Eye();
    if (Heard("FINAL_BOSS_FIGHT_BEGIN") == 0) {
        // The trap: the boss comes out. Step back from it and watch.
        m_hands.LookAt(boss + Vector3(0.0f, 10.0f, 0.0f));
        if (Flat(eye, boss) < kBossRingNear)
            m_hands.Move(eye - boss);
        return;
    }
    if (++m_finalFrames == static_cast<int>(10.0 / m_sight.Step()))
        m_log.Picture("final-fight");
    if (!m_bossFight)
        m_bossFight = std::make_unique<pilot::BossFight>(m_game, m_sight, m_hands, m_log);
    m_bossFight->Frame(boss);
    m_log.Doing(m_bossFight->Doing());
}

// ---- outside play ----

void Autopilot::DecideMenus(const std::string& state)
{
    auto& app = m_game.App();
    if (state == "MAIN_MENU_STATE") {
        if (m_won) {
            m_hands.Tap(GLFW_KEY_ESCAPE);
            return;
        }
        if (++m_wait < 5)
            return;
        m_wait = 0;
        m_log.Say("Play");
        m_hands.Click(-500.0f, -25.0f, [this] { m_log.Count(FloorName(), State(), false); });
        return;
    }
    if (state == "CINEMATIC_INTRO_STATE") {
        if (++m_wait % 4 == 0)
            m_hands.Tap(GLFW_KEY_SPACE);
        return;
    }
    if (state == "PAUSE_MENU_STATE") {
        if (++m_wait % 4 == 0)
            m_hands.Tap(GLFW_KEY_ESCAPE);
        return;
    }
    if (state == "BOSS_DEATH_STATE") {
        // Space held hurries the credits.
        m_hands.Hold(GLFW_KEY_SPACE, true);
        m_log.Doing("the boss's end");
        return;
    }
    if (state == "END_GAME_STATE") {
        m_hands.Hold(GLFW_KEY_SPACE, false);
        const auto& stats = *app.GetSharedData<ztgame::GameStats>("GameStats");
        m_won = m_won || stats.m_gameWon;
        if (++m_wait % 20 == 0)
            m_hands.Tap(GLFW_KEY_SPACE);
        m_log.Doing("the statistics");
        return;
    }
    if (state == "LOSE_STATE") {
        m_ended = "lost";
        return;
    }
    if (state == "SHRINE_UI_STATE") {
        Shop();
        return;
    }
    // Fades, loading, the death sequence: nothing to do but wait.
}

void Autopilot::Shop()
{
    auto* shop = m_game.FindSystem<ztengine::ShrineUISystem>();
    const int gold = m_game.App().GetSharedData<ztengine::Gold>("Gold")->m_gold;
    const auto count = [this] { m_log.Count(FloorName(), State(), false); };
    // The buttons stand in the screen's places in another order than the prices' list:
    // the faster fire sits at the third place, the health regeneration at the fourth.
    static constexpr int kPlaceOfButton[] = {0, 1, 3, 2, 4, 5};
    // The cheapest first, so that health, stamina and the weapon all grow; at one price, more
    // projectiles (a fight is over sooner), more health, faster regeneration, a faster fire,
    // more stamina, its faster recovery. A purchase is progress when it is counted (see Logbook::Count), not when it is
    // clicked: a click that buys nothing must not keep the run from being found stuck.
    int buy = -1;
    for (int button : {0, 1, 3, 2, 4, 5}) {
        const int price = shop->m_prices[static_cast<size_t>(button)];
        if (price <= gold && (buy < 0 || price < shop->m_prices[static_cast<size_t>(buy)]))
            buy = button;
    }
    if (buy >= 0) {
        const int price = shop->m_prices[static_cast<size_t>(buy)];
        const auto& at = shop->m_positions[static_cast<size_t>(kPlaceOfButton[buy])];
        m_log.Say("buys upgrade " + std::to_string(buy) + " for " + std::to_string(price));
        m_hands.Click(at.x, at.y, count);
        return;
    }
    const auto& back = shop->m_positions[ztengine::ShrineUISystem::kBackPosition];
    m_hands.Click(back.x, back.y, count);
}

// ---- in a dungeon ----

void Autopilot::FollowFloor(bool bossFloor)
{
    const auto& level = *m_game.App().GetSharedData<ztengine::LevelState>("LevelState");
    // A new floor: nothing of it walked yet.
    const int64_t serial = Heard("NEW_DUNGEON_GENERATED") * 8 + level.m_level;
    if (serial != m_floorSerial) {
        m_floorSerial = serial;
        m_roomsVisited.clear();
        m_roomsGivenUp.clear();
        m_enteredRoom = -1;
        m_goalRoom = -1;
        m_navigator.NewFloor();
        m_footwork.NewFloor();
        m_shieldSeen = false;
        m_blockedBefore = Heard("MB00_GOT_HIT_INVUL");
        m_townRequested = false;
        m_bossSeenFrames = 0;
        m_log.Progress("new floor " + FloorName());
    }
    // Only this floor's mini-boss: the shielded one of an earlier floor says nothing of it.
    if (Heard("MB00_GOT_HIT_INVUL") > m_blockedBefore && !m_shieldSeen && bossFloor) {
        m_shieldSeen = true;
        m_log.Say("the mini-boss blocks shots from the front: it is hurt from behind");
    }
    const int room = m_sight.RoomOf(m_sight.Eye());
    if (room >= 0 && m_roomsVisited.insert(room).second) {
        m_enteredRoom = room;
        m_enteredAt = m_log.Now();
        m_log.Progress("in room " + std::to_string(room));
    }
}

bool Autopilot::Collect(bool bossFloor)
{
    const Vector3 eye = m_sight.Eye();
    // The picture of the orb about to be taken: near, ahead and the view held still (at long
    // frames a stride away), whether it is walked to or gold lying by it is.
    const bool still = ViewHeldStill();
    // For that picture the orb is gone for before the gold lying by it: the gold flying at the
    // player would fill the picture.
    const std::optional<Vector3> orb = bossFloor ? m_sight.OrbLying(eye) : std::nullopt;
    const bool orbPictureDue = orb && m_log.PicturesWanted() && !m_log.PictureTaken("orb-taken");
    if (orbPictureDue && still && (*orb - eye).Length() < std::max(40.0f, 1.3f * m_sight.Stride()) &&
        std::fabs(WrapDegrees(BearingTo(eye, *orb) - m_sight.Yaw())) < 10.0f)
        m_log.Picture("orb-taken");

    // A room just entered is walked into, not left at its threshold: its doors shut a moment
    // after the player crosses into it, and a player who turned straight back would stand in
    // the doorway as they do.
    const auto& layout = m_sight.Layout();
    if (m_enteredRoom >= 0 && m_log.Now() - m_enteredAt < kWalkIntoRoomSeconds &&
        m_enteredRoom < static_cast<int>(layout.m_rooms.size())) {
        m_activity = Activity::Exploring;
        const auto& box = layout.m_rooms[static_cast<size_t>(m_enteredRoom)];
        if (!m_navigator.WalkTo(m_sight.SafeCellNear((box.m_min + box.m_max) * 0.5f), 10.0f))
            return true;
    }
    m_enteredRoom = -1;

    // Gold lying about, unless it could not be reached for a while.
    m_activity = Activity::Collecting;
    auto* coins = m_game.FindSystem<ztengine::CollectibleSystem>();
    if (coins != nullptr && m_log.Now() > m_coinsIgnoredUntil && !orbPictureDue) {
        float best = m_coinSince >= 0.0 ? kCoinKept : kCoinSight;
        Vector3 coin;
        bool any = false;
        for (uint32_t i = 0; i < static_cast<uint32_t>(coins->m_coins.m_nodes.size()); ++i) {
            if (!coins->m_coins.IsValidIndex(i))
                continue;
            const Vector3 p = coins->m_coins.At(i).m_body.GetPosition();
            const bool givenUp = std::any_of(m_coinsGivenUp.begin(), m_coinsGivenUp.end(),
                                             [&p](const Vector3& q) { return (p - q).Length() < 2.0f; });
            // A coin on spikes or in goo, or within the spikes' reach, is not worth the hurt; at
            // long frames, whose strides land less near where they aim, nor is one beside them.
            const float berth = pilot::kHazardReach + kLongFrameCoinBerth;
            if (givenUp || m_sight.HazardNear(p, pilot::kHazardReach) ||
                (m_sight.LongFrames() && m_sight.HazardDistance(p, berth) < berth))
                continue;
            const float d = Flat(p, eye);
            if (d < best) {
                best = d;
                coin = p;
                any = true;
            }
        }
        if (any) {
            if (m_coinSince < 0.0)
                m_coinSince = m_log.Now();
            if (m_log.Now() - m_coinSince > kGiveUpCoinSeconds) {
                char where[200];
                std::snprintf(where, sizeof where,
                              "gives up a coin out of reach at (%.1f, %.1f, %.1f) on '%c', eye (%.1f, %.1f, %.1f) on '%c'%s",
                              coin.x, coin.y, coin.z, m_sight.Cell(CellOf(coin.x), CellOf(coin.z)), eye.x, eye.y,
                              eye.z, m_sight.Cell(CellOf(eye.x), CellOf(eye.z)),
                              m_navigator.FindPath(eye, coin).empty() ? ", no way" : "");
                m_log.Say(where);
                m_coinsGivenUp.push_back(coin);
                m_coinsIgnoredUntil = m_log.Now() + 1.0;
                m_coinSince = -1.0;
                return true;
            }
            m_navigator.WalkTo(coin, 0.0f);
            m_log.Doing("to a coin");
            return true;
        }
    }
    m_coinSince = -1.0;

    // The orb, where the mini-boss fell: seen lying on the floor until it is taken.
    if (m_orbsTaken < Heard("ORB_COLLECT")) {
        m_orbsTaken = Heard("ORB_COLLECT");
        m_log.Progress("orb taken");
    }
    if (orb) {
        m_navigator.WalkTo(*orb, 0.0f);
        m_log.Doing("to the orb");
        return true;
    }
    return false;
}

bool Autopilot::Rest()
{
    const float health = m_sight.Health();
    const float most = m_sight.MaxHealth();
    if (!m_resting && health < kRestBelow * most) {
        m_resting = true;
        m_restBest = health;
        m_log.Say("rests to regenerate");
    }
    if (m_resting && health >= kRestUntil * most)
        m_resting = false;
    if (!m_resting)
        return false;
    m_activity = Activity::Resting;
    // Not where spikes reach: a hit or a push may have left it at their edge.
    const Vector3 eye = m_sight.Eye();
    if (m_sight.HazardDistance(eye, kRestHazardReach) < kRestHazardReach) {
        // At long frames a stride is longer than the reach: the walk on leaves it.
        if (m_sight.LongFrames())
            return false;
        m_navigator.WalkTo(m_sight.SafeCellNear(eye), 1.0f);
    }
    // Health coming back is getting on.
    if (health > m_restBest + 1.0f) {
        m_restBest = health;
        m_log.Progress("resting");
    }
    m_log.Doing("resting");
    return true;
}

void Autopilot::ReturnToTown()
{
    // Standing still while the portal opens.
    if (!m_townRequested || ++m_townWait > static_cast<int>(kTownPortalWait / m_sight.Step())) {
        if (m_wait++ < 2)
            return;
        m_wait = 0;
        m_hands.Tap(GLFW_KEY_T);
        m_townRequested = true;
        m_townWait = 0;
        m_log.Doing("T to town");
    }
}

void Autopilot::Explore(bool bossFloor)
{
    const auto& layout = m_sight.Layout();
    const Vector3 eye = m_sight.Eye();
    // The rooms not yet walked, nearest first.
    int goal = -1;
    float goalDistance = 1e30f;
    // A room once chosen stays the goal until it is reached: two rooms nearly as near would
    // otherwise take turns as the walk goes, and the walk would go nowhere.
    if (m_goalRoom >= 0 && m_goalRoom < static_cast<int>(layout.m_rooms.size()) &&
        m_roomsVisited.count(m_goalRoom) == 0)
        goal = m_goalRoom;
    const bool kept = goal >= 0;
    for (size_t i = 0; !kept && i < layout.m_rooms.size(); ++i) {
        if (m_roomsVisited.count(static_cast<int>(i)) != 0)
            continue;
        const auto& box = layout.m_rooms[i];
        const float d = Flat((box.m_min + box.m_max) * 0.5f, eye);
        if (d < goalDistance) {
            goalDistance = d;
            goal = static_cast<int>(i);
        }
    }
    if (goal >= 0) {
        const auto& box = layout.m_rooms[static_cast<size_t>(goal)];
        const Vector3 centre = m_sight.SafeCellNear((box.m_min + box.m_max) * 0.5f);
        if (goal != m_goalRoom) {
            m_goalRoom = goal;
            m_log.Say("to room " + std::to_string(goal));
        }
        // A room that cannot be reached by the map counts as walked.
        if (m_navigator.FindPath(eye, centre).empty()) {
            m_roomsVisited.insert(goal);
            return;
        }
        if (m_navigator.WalkTo(centre, 4.0f)) {
            m_roomsVisited.insert(goal);
        } else if (m_navigator.SinceNearer() > kGiveUpRoomSeconds) {
            // The walk there has not got nearer for long (a way the map shows open is not):
            // the room is left for the others.
            m_log.Say("gives up room " + std::to_string(goal));
            m_roomsVisited.insert(goal);
            m_roomsGivenUp.push_back(goal);
        }
        return;
    }
    // Every room walked on the boss floor and no orb yet: the rooms given up are tried again
    // (a way that stayed shut in a fight, a walk that went round in circles).
    if (bossFloor && !m_roomsGivenUp.empty() && Heard("ORB_COLLECT") < m_nextDungeon) {
        m_log.Say("tries the rooms it gave up again");
        for (int given : m_roomsGivenUp)
            m_roomsVisited.erase(given);
        m_roomsGivenUp.clear();
        m_navigator.ForgetStrideOrigins();
        return;
    }
    // Every room walked: the stairs.
    if (!bossFloor && layout.m_specialValid) {
        m_navigator.WalkTo(layout.m_specialPosition, 0.0f);
        m_log.Doing("to the stairs");
    }
}

// ---- in town ----

void Autopilot::ShopInTown()
{
    const Vector3 eye = m_sight.Eye();
    // In reach (the shop is the quest giver's collider, 12 around it, seen in front) and in
    // front of his box: straight south of him, then on into him until his box stops the walk,
    // which no length of frame can step over.
    const Vector3 south(kQuestGiver.x, eye.y, 528.0f);
    const bool inReach = Flat(eye, kQuestGiver) < kShopReach && eye.z < kShopFrontZ;
    if (!inReach) {
        m_shopFrames = 0;
        if (m_shopWalkSince < 0.0)
            m_shopWalkSince = m_log.Now();
        // At long frames a stride is longer than the reach is deep, and every try to stop in it
        // may step over it: after a while the shop waits for the next visit.
        if (m_log.Now() - m_shopWalkSince > kShopWalkSeconds) {
            m_log.Say("could not stop in the quest giver's reach: no shop this visit");
            m_shopTried = true;
            m_shopWalkSince = -1.0;
            return;
        }
        const bool lined = std::fabs(eye.x - kQuestGiver.x) < 3.0f && eye.z < 541.0f && eye.z > 500.0f;
        if (m_sight.LongFrames() && !lined) {
            // A stride is longer than the reach is deep: two whole strides land exactly on a
            // spot in line south of him.
            m_navigator.WalkStraight(m_navigator.TwoStridesTo(Vector3(kQuestGiver.x, eye.y, 508.0f)));
            m_log.Doing("to the quest giver");
            return;
        }
        m_navigator.WalkStraight(lined ? Vector3(kQuestGiver.x, eye.y, kQuestGiver.z) : south);
        m_log.Doing("to the quest giver");
        return;
    }
    m_shopWalkSince = -1.0;
    m_hands.LookAt(kQuestGiver);
    if (++m_shopFrames == 3) {
        m_hands.Hold(GLFW_KEY_E, true);
    } else if (m_shopFrames == 5) {
        m_hands.Hold(GLFW_KEY_E, false);
    } else if (m_shopFrames > 10) {
        std::ostringstream where;
        where << "the quest giver's shop did not open at (" << eye.x << ", " << eye.y << ", " << eye.z << ")";
        m_log.Say(where.str());
        m_shopTried = true;
        m_shopFrames = 0;
    }
}

void Autopilot::ToTheAltar()
{
    const Vector3 eye = m_sight.Eye();
    // Dropping into town the player may land on the altar's top, and stand there out of its
    // reach for good: off it first, then into it from the ground.
    if (eye.y > kAltar.y + kBossAltarAloft && Flat(eye, kAltar) < kBossAltarStepOff) {
        m_navigator.WalkStraight(Vector3(kAltar.x, eye.y, kAltar.z - kBossAltarStepOff));
        m_log.Doing("off the altar");
        return;
    }
    // From the south, then on into the altar: the town portal's way back opens just east of
    // it, and a walk through it would be a walk back into the dungeon.
    const Vector3 south(kAltar.x, eye.y, kAltar.z - 25.0f);
    const bool lined = std::fabs(eye.x - kAltar.x) < 4.0f && eye.z < kAltar.z;
    // At long frames, two whole strides to a spot a stride south of it, as to the quest giver.
    if (m_sight.LongFrames() && !lined)
        m_navigator.WalkStraight(m_navigator.TwoStridesTo(Vector3(kAltar.x, eye.y, kAltar.z - m_sight.Stride())));
    else
        m_navigator.WalkStraight(lined ? Vector3(kAltar.x, eye.y, kAltar.z) : south);
    m_log.Doing("to the altar");
}

void Autopilot::WalkToNextPortal()
{
    const Vector3 eye = m_sight.Eye();
    // The next dungeon's portal, around the altar and the quest giver.
    static const Vector3 kWays[3][2] = {
        {Vector3(525.0f, 0.0f, 600.0f), Vector3(500.0f, 0.0f, 700.0f)},
        {Vector3(430.0f, 0.0f, 430.0f), Vector3(300.0f, 0.0f, 300.0f)},
        {Vector3(570.0f, 0.0f, 430.0f), Vector3(700.0f, 0.0f, 300.0f)},
    };
    const auto& way = kWays[std::clamp(m_nextDungeon, 1, 3) - 1];
    Vector3 target = way[1];
    // Near enough to the way point to turn for the portal: within 8, or within one frame's
    // walk at long frames, which would otherwise step to and fro over it.
    if (Flat(eye, way[1]) > Flat(way[0], way[1]) + 5.0f && Flat(eye, way[0]) > std::max(8.0f, m_sight.Stride()))
        target = way[0];
    target.y = eye.y;
    m_navigator.WalkStraight(target);
    m_log.Doing(std::string("to the ") + ColourName(m_nextDungeon) + " portal");
}

// ---- every frame ----

void Autopilot::Decide()
{
    const std::string state = State();
    m_hands.ClearWalk();
    if (state != "GAMEPLAY_STATE") {
        m_activity = Activity::Menus;
        m_hands.Fire(false);
        m_shopFrames = 0;
        DecideMenus(state);
        return;
    }
    auto& app = m_game.App();
    // Invulnerable, by its own key or as it was handed the game: the report says so.
    m_usedInvulnerability = m_usedInvulnerability || m_sight.Status().m_invulnerable;
    if (m_options.invulnerable && !m_sight.Status().m_invulnerable && !m_usedInvulnerability) {
        m_hands.Tap(GLFW_KEY_0);
        m_usedInvulnerability = true;
        m_log.Say("key 0: invulnerable");
        return;
    }
    const auto& level = *app.GetSharedData<ztengine::LevelState>("LevelState");
    const Vector3 eye = m_sight.Eye();
    if (level.m_level >= 1 && level.m_level <= 3) {
        m_shopTried = false;
        m_shopWalkSince = -1.0;
        const bool bossFloor = level.m_floor >= 3;
        FollowFloor(bossFloor);
        // Fight while the doors are shut or anything stands near.
        const auto& spawner = m_sight.Enemies();
        const int enemy = m_sight.NearestEnemy(true);
        const bool near =
            enemy >= 0 && (spawner.m_enemyPositions[static_cast<size_t>(enemy)] - eye).Length() < kFightRange;
        if (level.m_fight == 1 || near) {
            m_activity = Activity::Fighting;
            if (!m_fightWasOn) {
                m_killsAtFightStart = Figures().Kills();
                m_log.SetLastHitAt(m_log.Now());
            }
            m_fightWasOn = true;
            m_townRequested = false;
            if (bossFloor && enemy >= 0) {
                // The picture of the fight: the mini-boss near and in the sights, or whatever
                // the fight looks like half a minute in.
                const Vector3 boss = spawner.m_enemyPositions[static_cast<size_t>(enemy)];
                const bool inSights = ViewHeldStill() && (boss - eye).Length() < 90.0f &&
                                      m_sight.ClearLine(eye, boss) &&
                                      std::fabs(WrapDegrees(BearingTo(eye, boss) - m_sight.Yaw())) < 12.0f;
                if (inSights || ++m_bossSeenFrames == static_cast<int>(30.0 / m_sight.Step()))
                    m_log.Picture("mini-boss-fight");
            }
            Fight(bossFloor);
            // Whatever walks in a fight (a hop, the way to an enemy out of sight) steps nowhere
            // a hazard reaches that it did not stand in already, nor into a shot or an enemy.
            // Walls are the walker's to judge, each by its own rule (a hop's line, the map's
            // way along a pillar): judged again here by another, the way past a pillar's corner
            // to an enemy behind it was refused every frame, and the fight stood still.
            const Vector3 walked = m_hands.Walked();
            const Vector3 ahead = m_footwork.Ahead();
            if ((walked.x != 0.0f || walked.z != 0.0f) && !m_sight.Status().m_invulnerable &&
                (!m_sight.OffHazards(ahead,
                                     m_sight.LongFrames() ? m_footwork.Landing(ahead, walked)
                                                          : ahead + walked * (m_sight.Stride() + kGuardLook),
                                     kGuardHazardReach) ||
                 !m_footwork.StepClear(walked))) {
                m_hands.ClearWalk();
                m_footwork.Stop();
            }
            return;
        }
        m_hands.Fire(false);
        if (m_fightWasOn) {
            m_fightWasOn = false;
            // A room whose doors shut on nobody was not a fight.
            if (Figures().Kills() > m_killsAtFightStart) {
                ++m_roomsCleared;
                m_log.Progress("room cleared");
                if (!bossFloor)
                    m_log.Picture("cleared-room");
            }
        }
        // Shots loosed before the last enemy fell are still in the air: they are stepped out
        // of before any walk to gold or on, which would take no notice of them.
        if (!m_sight.Status().m_invulnerable && (m_footwork.Hopping() || m_footwork.ShotComing())) {
            m_activity = Activity::Dodging;
            if (m_footwork.Wait(KeepAway())) {
                m_log.Doing("out of a shot's way");
                return;
            }
        }
        if (Collect(bossFloor))
            return;
        if (Rest())
            return;
        if (bossFloor && Heard("ORB_COLLECT") >= m_nextDungeon) {
            m_activity = Activity::Returning;
            ReturnToTown();
            return;
        }
        m_activity = Activity::Exploring;
        Explore(bossFloor);
        return;
    }

    const int gold = app.GetSharedData<ztengine::Gold>("Gold")->m_gold;
    m_orbsPlaced = Heard("ORB_ALTAR");
    m_orbsTaken = Heard("ORB_COLLECT");
    m_nextDungeon = m_orbsTaken + 1;
    m_hands.Fire(false);
    if (Heard("FINAL_BOSS_FIGHT_BEGIN") > 0 || m_orbsPlaced >= 3) {
        m_activity = Activity::Altar;
        // The picture of the altar with its three orbs, looked at for a moment as the trap
        // springs.
        if (m_orbsPlaced >= 3 && m_log.PicturesWanted() && !m_log.PictureTaken("altar-three-orbs")) {
            m_hands.LookAt(kAltar + Vector3(0.0f, 8.0f, 0.0f));
            if (++m_altarLookFrames > 20)
                m_log.Picture("altar-three-orbs");
            return;
        }
        FinalFight();
        return;
    }
    // The quest giver sells upgrades while the gold lasts.
    auto* shop = m_game.FindSystem<ztengine::ShrineUISystem>();
    int cheapest = 1 << 30;
    for (int price : shop->m_prices)
        cheapest = std::min(cheapest, price);
    if (!m_shopTried && gold >= cheapest) {
        m_activity = Activity::Shopping;
        ShopInTown();
        return;
    }
    // An orb lying in town is taken on the way.
    if (auto* altar = m_game.FindSystem<ztengine::AltarSystem>()) {
        for (int32_t type = 0; type < 3; ++type) {
            const Vector3 orb = altar->OrbPosition(type);
            if (altar->m_collected[type] || std::fabs(orb.y - eye.y) > 30.0f || Flat(orb, eye) > 300.0f)
                continue;
            m_activity = Activity::Collecting;
            if ((orb - eye).Length() < 30.0f)
                m_log.Picture("orb-taken-in-town");
            m_navigator.WalkStraight(Vector3(orb.x, eye.y, orb.z));
            m_log.Doing("to the orb");
            return;
        }
    }
    if (m_orbsTaken >= 3) {
        m_activity = Activity::Altar;
        ToTheAltar();
        return;
    }
    m_activity = Activity::Exploring;
    WalkToNextPortal();
}

void Autopilot::Frame()
{
    const std::string before = State();
    m_log.SetPlace(FloorName() + ", " + ActivityName(m_activity));
    m_footwork.Watch();
    Decide();
    KeepFromSliding();
    // Goo holds whoever walks in it; a jump lifts the player out, and in the air the keys carry
    // it on.
    if (before == "GAMEPLAY_STATE" && m_hands.WalkingAny()) {
        const auto& level = *m_game.App().GetSharedData<ztengine::LevelState>("LevelState");
        const Vector3 eye = m_sight.Eye();
        if (level.m_level >= 1 && level.m_level <= 3 && m_sight.Cell(CellOf(eye.x), CellOf(eye.z)) == '~' &&
            m_log.Now() - m_lastJumpAt > kGooJumpSeconds) {
            m_hands.Tap(GLFW_KEY_SPACE);
            m_lastJumpAt = m_log.Now();
        }
    }
    m_hands.Press(before == "GAMEPLAY_STATE");
    m_game.RunFrames(1);
    // From a change of level until the new floor is built and its number copied into the level
    // record (the first two frames of play there), the player is on the way in.
    if (const int level = m_game.App().GetSharedData<ztengine::LevelState>("LevelState")->m_level; level != m_playedLevel) {
        m_playedLevel = level;
        m_wayInFrames = level >= 1 && level <= 3 ? 2 : 0;
    } else if (before == "GAMEPLAY_STATE" && m_wayInFrames > 0) {
        --m_wayInFrames;
    }
    m_hands.ReleaseTapped();
    m_log.Count(FloorName(), State(), before == "GAMEPLAY_STATE");
    if (State() != before)
        m_log.Progress("in " + State());
    if (m_options.verbose && std::getenv("AUTOPILOT_TRACE") != nullptr &&
        m_log.Now() >= std::strtod(std::getenv("AUTOPILOT_TRACE"), nullptr))
        Trace();
}

void Autopilot::Trace() const
{
    const Vector3 eye = m_sight.Eye();
    const auto& status = m_sight.Status();
    std::fprintf(stderr,
                 "  trace %.2f %s %s eye (%.1f, %.1f, %.1f) yaw %.1f pitch %.1f keys %d%d%d%d fire %d stamina %.0f "
                 "health %.0f fight %d to (%.1f, %.1f) danger %.1f%s hazard %.1f\n",
                 m_log.Now(), State().c_str(), ActivityName(m_activity), eye.x, eye.y, eye.z, m_sight.Yaw(),
                 m_sight.Pitch(), m_hands.Walking(pilot::kForward), m_hands.Walking(pilot::kLeft),
                 m_hands.Walking(pilot::kBack), m_hands.Walking(pilot::kRight), m_hands.Firing() ? 1 : 0,
                 status.m_stamina, m_sight.Health(),
                 m_game.App().GetSharedData<ztengine::LevelState>("LevelState")->m_fight, m_navigator.Target().x,
                 m_navigator.Target().z, m_footwork.LastDanger(), m_footwork.Hopping() ? " hopping" : "",
                 m_sight.HazardDistance(eye, kTraceHazardRange));
    for (const auto& shot : m_game.App().GetSharedData<ztengine::ProjectilesShared>("ProjectilesShared")->m_records) {
        if (!shot.m_alive || shot.m_kind == 1 || Flat(shot.m_position, eye) > kTraceShotRange)
            continue;
        const Vector3 v = shot.m_body.GetLinearVelocity();
        std::fprintf(stderr, "    shot kind %d at (%.1f, %.1f, %.1f) velocity (%.1f, %.1f, %.1f) size %.1f at %.1f\n",
                     shot.m_kind, shot.m_position.x, shot.m_position.y, shot.m_position.z, v.x, v.y, v.z,
                     shot.m_size, Flat(shot.m_position, eye));
    }
    const auto& spawner = m_sight.Enemies();
    for (size_t i = 0; i < spawner.m_enemyPositions.size(); ++i)
        std::fprintf(stderr, "    enemy (%.0f, %.0f) at %.0f%s\n", spawner.m_enemyPositions[i].x,
                     spawner.m_enemyPositions[i].z, Flat(spawner.m_enemyPositions[i], eye),
                     !m_sight.Standing(i) ? " falling" : "");
}

void Autopilot::KeepFromSliding()
{
    // The coming frame's walk is already pressed; with no key down after it the body stops on
    // the ground, but off it (a bump, a push, a hit) it slides on at a walk's speed through
    // whatever lies ahead. A key down sets the way it goes, so a drift towards a hazard is
    // turned back.
    const auto& level = *m_game.App().GetSharedData<ztengine::LevelState>("LevelState");
    // At long frames the walk is stride by stride, each waited for (see Navigator): a stride's
    // own way is no drift.
    if (State() != "GAMEPLAY_STATE" || level.m_level < 1 || level.m_level > 3 || m_hands.WalkingAny() ||
        m_sight.Status().m_invulnerable || m_sight.LongFrames())
        return;
    // Keys pressed for the last frame still walk this one: that is a step chosen, not a slide,
    // and turning it back would only walk the body to and fro.
    const Vector3 committed = m_hands.Committed();
    if (committed.x != 0.0f || committed.z != 0.0f)
        return;
    const Vector3 ahead = m_footwork.Ahead();
    Vector3 drift = ahead - m_sight.Eye();
    drift.y = 0.0f;
    if (Flat(drift, Vector3()) < kSlideLeast * m_sight.Stride())
        return;
    if (!m_sight.SafeLine(ahead, ahead + drift * kSlideLookFrames, kGuardHalfWidth, kGuardHazardReach))
        m_hands.Move(drift * -1.0f);
}

bool Autopilot::Play(const std::function<bool()>& goal, double maxSeconds)
{
    const double start = m_log.Now();
    m_log.RestartStuckClock();
    while (m_ended.empty()) {
        if (m_game.App().ShouldQuit()) {
            m_ended = m_won ? "won" : "quit";
            break;
        }
        Frame();
        if (goal && goal()) {
            m_hands.LetGo();
            return true;
        }
        if (m_log.SinceProgress() > m_options.stuckSeconds) {
            m_ended = StuckReport();
            m_log.Say(m_ended);
            m_log.Picture("stuck");
            break;
        }
        if (m_log.Now() - start > maxSeconds) {
            m_ended = "time";
            break;
        }
    }
    m_hands.LetGo();
    return false;
}

std::string Autopilot::StuckReport() const
{
    const Vector3 eye = m_sight.Eye();
    std::ostringstream why;
    why << "stuck: no progress for " << m_options.stuckSeconds << " s while " << m_log.LastDoing() << " on "
        << FloorName() << " in " << State() << " at (" << eye.x << ", " << eye.y << ", " << eye.z << ")";
    const auto& spawner = m_sight.Enemies();
    // Whether the player still stands in the room whose doors are shut.
    const auto& layout = m_sight.Layout();
    const auto& level = *m_game.App().GetSharedData<ztengine::LevelState>("LevelState");
    bool inFightRoom = false;
    for (const auto& cell : layout.m_roomCells)
        inFightRoom = inFightRoom || (CellOf(eye.x) == static_cast<int>(cell.m_column) &&
                                      CellOf(eye.z) == static_cast<int>(cell.m_row));
    why << " on '" << m_sight.Cell(CellOf(eye.x), CellOf(eye.z)) << "', fight " << level.m_fight
        << (level.m_fight == 1 ? (inFightRoom ? " (inside its room)" : " (outside its room)") : "");
    why << ", enemies counted " << spawner.m_enemyCount << ", seen " << spawner.m_enemyPositions.size();
    for (size_t i = 0; i < spawner.m_enemyPositions.size(); ++i) {
        const Vector3& p = spawner.m_enemyPositions[i];
        why << (i == 0 ? ": " : "; ") << "(" << p.x << ", " << p.y << ", " << p.z << ") on '"
            << m_sight.Cell(CellOf(p.x), CellOf(p.z)) << "'"
            << (!m_sight.Standing(i) ? " falling" : "")
            << (m_sight.InView(eye, p) ? " in sight" : "") << (m_navigator.FindPath(eye, p).empty() ? " no way" : "");
    }
    // The map around the player ('P').
    if (m_options.verbose) {
        std::ostringstream map;
        for (int r = CellOf(eye.z) - 8; r <= CellOf(eye.z) + 8; ++r) {
            map << "  " << r << "\t";
            for (int c = CellOf(eye.x) - 12; c <= CellOf(eye.x) + 12; ++c)
                map << (c == CellOf(eye.x) && r == CellOf(eye.z) ? 'P' : m_sight.Cell(c, r));
            map << "\n";
        }
        std::fprintf(stderr, "map from column %d:\n%s", CellOf(eye.x) - 12, map.str().c_str());
    }
    return why.str();
}

std::string Autopilot::Report() const
{
    std::ostringstream out;
    for (const auto& [name, figures] : Floors())
        out << "  " << name << ": " << figures.Line() << "\n";
    out << "in all: " << Figures().Line() << ", rooms cleared " << m_roomsCleared << ", orbs taken " << m_orbsTaken
        << ", orbs placed " << Heard("ORB_ALTAR")
        << (m_usedInvulnerability ? ", invulnerable (key 0)" : ", no cheat key")
        << (m_options.setUp.empty() ? "" : ", from a set-up: " + m_options.setUp) << "\n";
    out << "ended: " << (m_ended.empty() ? "playing" : m_ended)
        << (m_options.setUp.empty() ? "" : " (a set-up, not a whole run)") << "\n";
    return out.str();
}

}  // namespace zttest
