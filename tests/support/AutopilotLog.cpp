/*
 * Tallies an autopilot run's figures, per floor and in total, from game events and shared game
 * data read each frame. The Logbook constructor registers handlers with the game, once per
 * application. Some count named enemy and milestone events into a shared HeardCounts; another
 * names each attack that hits the player and records the health it cost. Count, called once per
 * frame after the game steps, turns what changed since the last frame into an AutopilotFigures
 * delta: shots, hits, kills, gold, upgrades, damage by kind, and deaths with their cause. It adds
 * that delta to the current floor and to the total. Say, Doing and Progress print the trace when
 * verbose, and Progress also stamps when progress was last seen.
 */
#include "support/AutopilotLog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "core/MessagingSystem.h"
#include "core/Win32App.h"
#include "core/graphics/framework/Graphics3D.h"
#include "core/subsys/BossSystem/BossSystem.h"
#include "core/subsys/BossSystem/FinalBoss.h"
#include "core/subsys/AI/behaviours/EnemyBehaviour.h"
#include "core/subsys/AI/behaviours/FlyingSkullBehaviours.h"
#include "core/subsys/AI/behaviours/OgreBehaviours.h"
#include "core/subsys/LevelSystem/LevelSystem.h"
#include "core/subsys/ProjectileSystem/ProjectileSystem.h"
#include "core/subsys/sharedData/LevelRecords.h"
#include "core/subsys/sharedData/ProjectilesShared.h"
#include "core/subsys/sharedData/GameStats.h"
#include "core/subsys/sharedData/Gold.h"
#include "core/subsys/sharedData/PlayerRecords.h"
#include "core/subsys/sharedData/PlayerStatus.h"

namespace zttest {

int AutopilotFigures::Kills() const
{
    // Sums the per-kind kill counts; an empty map gives 0.
    int n = 0;
    for (const auto& [kind, count] : kills)
        n += count;
    return n;
}

void AutopilotFigures::Add(const AutopilotFigures& other)
{
    seconds += other.seconds;
    frames += other.frames;
    shots += other.shots;
    hits += other.hits;
    blocked += other.blocked;
    for (const auto& [kind, count] : other.kills)
        kills[kind] += count;
    goldPicked += other.goldPicked;
    upgrades += other.upgrades;
    damageTaken += other.damageTaken;
    for (const auto& [kind, damage] : other.damageBy)
        damageBy[kind] += damage;
    deaths += other.deaths;
    for (const auto& [kind, count] : other.killedBy)
        killedBy[kind] += count;
}

std::string AutopilotFigures::Line() const
{
    // Fixed notation with one decimal applies to the seconds and the float damage figures. Kind
    // lists appear only when non-empty, in the map's key order.
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(1);
    out << seconds << " s, " << frames << " frames, " << shots << " shots, " << hits << " hits";
    if (blocked > 0)
        out << " (+" << blocked << " blocked)";
    out << ", kills " << Kills();
    if (!kills.empty()) {
        out << " (";
        bool first = true;
        for (const auto& [kind, count] : kills) {
            out << (first ? "" : ", ") << kind << " " << count;
            first = false;
        }
        out << ")";
    }
    out << ", gold +" << goldPicked << ", upgrades " << upgrades << ", damage taken " << damageTaken;
    if (!damageBy.empty()) {
        out << " (";
        bool first = true;
        for (const auto& [kind, damage] : damageBy) {
            out << (first ? "" : ", ") << kind << " " << damage;
            first = false;
        }
        out << ")";
    }
    out << ", deaths " << deaths;
    for (const auto& [kind, count] : killedBy)
        out << (kind == killedBy.begin()->first ? " (killed by " : ", ") << kind << " " << count;
    if (!killedBy.empty())
        out << ")";
    return out.str();
}

namespace pilot {

namespace {

// What a player hears of the fight, counted: the hit and death events of every enemy kind, and
// the run's milestones.
struct Kind {
    const char* hit;
    const char* died;
    const char* name;
};
// Count treats each kind's hit event as one hit landed and its died event as one kill under the
// kind's name.
const Kind kKinds[] = {
    {"RABBITMAN_GOT_HIT", "RABBITMAN_DIED", "rabbitman"},   {"FSKULL_GOT_HIT", "FSKULL_DIED", "flying skull"},
    {"LKANGA_GOT_HIT", "LKANGA_DIED", "lkanga"},            {"OGRE_GOT_HIT", "OGRE_DIED", "ogre"},
    {"SMAGICIAN_GOT_HIT", "SMAGICIAN_DIED", "skeleton magician"},
    {"MB00_GOT_HIT", "MB00_DIED", "mini-boss skull"},       {"MB01_GOT_HIT", "MB01_DIED", "mini-boss ogre"},
    {"MB02_GOT_HIT", "MB02_DIED", "mini-boss lkanga"},
};
// All of these are counted, but only some change the figures in Count (blocked hits, coins,
// deaths, the final boss's death); the rest mark progress.
const char* const kMilestones[] = {"MB00_GOT_HIT_INVUL", "DUNGEON_FIGHT_BEGIN", "DUNGEON_FIGHT_END",
                                   "DUNGEON_BOSS_BEGIN", "DUNGEON_BOSS_END", "ORB_COLLECT", "ORB_ALTAR",
                                   "FINAL_BOSS_FIGHT_BEGIN", "FIGHT_BOSS_DEAD", "FIGHT_BOSS_FIGHT_END",
                                   "PLAYER_DEATH", "NEW_DUNGEON_GENERATED", "COIN_COLLECT"};
// Each hit on the final boss takes this much off its health bar.
constexpr float kFinalBossHealthPerHit = 10.0f;

}  // namespace

// A hit on the player, as the game told it.
struct TakenHit {
    std::string kind;
    float damage = 0.0f;
};

// The event counts outlive the pilot: the game never removes a handler.
struct HeardCounts {
    // Each handler holds a weak_ptr to this, so handlers left on an older application stop
    // counting once it is replaced and released.
    std::map<std::string, int> counts;
    // Hits on the player since the last frame was counted, and the health after the last one.
    std::vector<TakenHit> hits;
    // A negative mark means no health has been seen yet; a hit then keeps the cost NameHit gave
    // it.
    float healthMark = -1.0f;
};

namespace {

const char* ShotName(int32_t type, bool inTown)
{
    // On level 0 every enemy shot is credited to the final boss, whatever its type.
    if (inTown)
        return "final boss shot";
    switch (type) {
    case 0: return "rabbitman or magician shot";
    case 2: return "lkanga shot";
    case 3: return "skull shot";
    case 4: return "ogre shot";
    case 5: return "lkanga mini-boss shot";
    default: return "other shot";
    }
}

// Which attack a "PLAYER_GOT_HIT" came from, by the record it carries, and what it costs: a
// shot's record is the projectile system's last hit, the spikes' lies in the level system, a
// blow's is the striking enemy's own.
TakenHit NameHit(ztengine::Win32App& app, const ztengine::ProjectileSystem* shots,
                 const ztengine::LevelSystem* level, const void* data)
{
    const auto& health = *app.GetSharedData<ztengine::PlayerHealth>("PlayerHealth");
    const bool inTown = app.GetSharedData<ztengine::LevelState>("LevelState")->m_level == 0;
    // The event's data is matched by address, so only a pointer to this very record counts as a
    // shot.
    if (shots != nullptr && data == &shots->LastHit()) {
        // The shot just stopped on the player: the enemy projectile nearest the hit.
        const auto& records = app.GetSharedData<ztengine::ProjectilesShared>("ProjectilesShared")->m_records;
        const ztengine::ProjectileRecord* best = nullptr;
        float bestDistance = 1e30f;
        for (const auto& record : records) {
            // Candidates are alive records whose kind is not 1 and whose life is not above zero;
            // the nearest to the hit point wins.
            if (!record.m_alive || record.m_kind == 1 || record.m_life > 0.0f)
                continue;
            const float d = (record.m_position - shots->LastHit().m_point).Length();
            if (d < bestDistance) {
                bestDistance = d;
                best = &record;
            }
        }
        // No candidate: the hit is named as a plain shot costing nothing.
        if (best == nullptr)
            return {"shot", 0.0f};
        return {ShotName(best->m_kind, inTown), static_cast<float>(best->m_damage)};
    }
    if (level != nullptr) {
        // A record lying anywhere inside the LevelSystem object's bytes is taken as the spikes'.
        // Their cost is a quarter of max health, so 25 of 100.
        const auto* begin = reinterpret_cast<const char*>(level);
        const auto* at = static_cast<const char*>(data);
        if (at >= begin && at < begin + sizeof(ztengine::LevelSystem))
            return {"spikes", 0.25f * health.m_maxHealth};
    }
    const auto& entities = app.m_entityWorld.GetEntities();
    // Otherwise every valid entity's components are searched for the enemy whose own hit record
    // was sent. The ogre test comes before the skull test, and any other enemy counts as a plain
    // blow.
    for (uint32_t i = 0; i < static_cast<uint32_t>(entities.m_nodes.size()); ++i) {
        if (!entities.IsValidIndex(i))
            continue;
        for (const auto& entry : entities.At(i)->m_components) {
            const auto* enemy = dynamic_cast<const ztengine::EnemyBehaviour*>(entry.m_component);
            if (enemy == nullptr || data != &enemy->m_hitRecord)
                continue;
            if (const auto* ogre = dynamic_cast<const ztengine::BehaviourOgreComponent*>(enemy))
                return {"ogre charge", ogre->m_chargeDamage};
            if (dynamic_cast<const ztengine::BehaviourFlyingSkullComponent*>(enemy) != nullptr)
                return {"skull bite", enemy->m_tuning.attackDamage};
            return {"enemy blow", enemy->m_tuning.attackDamage};
        }
    }
    // No owner was found for the record.
    return {"other", 0.0f};
}

}  // namespace

namespace {
std::shared_ptr<HeardCounts>& Ears()
{
    // A function-local static keeps the ears alive between Logbooks.
    static std::shared_ptr<HeardCounts> ears;
    return ears;
}
}  // namespace

Logbook::Logbook(AppFixture& game, bool verbose, std::function<void(const std::string&)> picture)
    : m_game(game), m_verbose(verbose), m_picture(std::move(picture))
{
    // One set of ears per program: the handlers stay registered with the game.
    static ztengine::Win32App* listened = nullptr;
    // New ears and handlers are made only when none exist or the application differs; a later
    // Logbook on the same application registers nothing.
    if (!Ears() || listened != &m_game.App()) {
        Ears() = std::make_shared<HeardCounts>();
        listened = &m_game.App();
        std::weak_ptr<HeardCounts> ears = Ears();
        // The name is a pointer into the static tables, so copying it into the handler keeps it
        // valid.
        auto listen = [&](const char* name) {
            m_game.App().m_messagingSystem.RegisterHandler(name, [ears, name](const ztengine::IEvent&) {
                if (auto heard = ears.lock())
                    ++heard->counts[name];
            });
        };
        for (const Kind& kind : kKinds) {
            listen(kind.hit);
            listen(kind.died);
        }
        for (const char* name : kMilestones)
            listen(name);
        ztengine::Win32App* app = &m_game.App();
        const ztengine::ProjectileSystem* shots = m_game.FindSystem<ztengine::ProjectileSystem>();
        const ztengine::LevelSystem* level = m_game.FindSystem<ztengine::LevelSystem>();
        app->m_messagingSystem.RegisterHandler("PLAYER_GOT_HIT", [ears, app, shots, level](const ztengine::IEvent& event) {
            auto heard = ears.lock();
            if (!heard)
                return;
            TakenHit hit = NameHit(*app, shots, level, event.m_data);
            // Health lost by this hit, unless the player cannot lose any: then what the attack
            // would have cost.
            const float health = app->GetSharedData<ztengine::PlayerHealth>("PlayerHealth")->m_currentHealth;
            // While the player can be hurt and an earlier health is known, the cost is the health
            // lost. For example, a mark of 80 and a health of 55 gives 25; a rise clamps to 0.
            if (!app->GetSharedData<ztengine::PlayerStatus>("PlayerStatus")->m_invulnerable && heard->healthMark >= 0.0f)
                hit.damage = std::max(0.0f, heard->healthMark - health);
            heard->healthMark = health;
            heard->hits.push_back(hit);
        });
    }
    m_ears = Ears();
    // Counts heard before this Logbook become its baseline, so only later events change its
    // figures.
    for (const auto& [name, count] : m_ears->counts)
        m_heard[name] = count;
}

void Logbook::Say(const std::string& what) const
{
    if (m_verbose)
        std::fprintf(stderr, "[pilot %7.1fs %s] %s\n", m_time, m_place.c_str(), what.c_str());
}

void Logbook::Progress(const std::string& what)
{
    // An empty message only stamps the time, because Doing ignores empty text.
    m_lastProgress = m_time;
    Doing(what);
}

void Logbook::Doing(const std::string& what)
{
    // A message repeated from the last one is not printed again.
    if (!what.empty() && what != m_lastDoing) {
        m_lastDoing = what;
        Say(what);
    }
}

void Logbook::Picture(const std::string& name)
{
    // Each picture name is taken at most once; with no callback nothing is taken.
    if (!m_picture || m_picturesTaken.count(name) != 0)
        return;
    m_picturesTaken.insert(name);
    Say("screenshot " + name);
    m_picture(name);
}

int Logbook::Heard(const std::string& event) const
{
    auto it = m_heard.find(event);
    return it == m_heard.end() ? 0 : it->second;
}

void Logbook::Count(const std::string& floorName, const std::string& state, bool wasInPlay)
{
    auto& app = m_game.App();
    m_time += m_game.Step();
    // The floor's name follows gameplay only, so menus count towards the floor last played. A name
    // differing from the last entry's starts a new entry, even one seen before.
    if (state == "GAMEPLAY_STATE")
        m_floorName = floorName;
    const std::string name = m_floorName.empty() ? floorName : m_floorName;
    if (m_floors.empty() || m_floors.back().first != name)
        m_floors.emplace_back(name, AutopilotFigures{});
    AutopilotFigures& floor = m_floors.back().second;
    AutopilotFigures delta;
    delta.seconds = m_game.Step();
    delta.frames = 1;
    const auto& status = *app.GetSharedData<ztengine::PlayerStatus>("PlayerStatus");
    if (status.m_attackedThisFrame && state == "GAMEPLAY_STATE")
        delta.shots = status.m_weaponProjectileCount;
    const float health = app.GetSharedData<ztengine::PlayerHealth>("PlayerHealth")->m_currentHealth;
    // Health lost in play (the killing blow ends the frame outside it); the menus set it back
    // for the next game, which is no damage.
    const bool inPlay = state == "GAMEPLAY_STATE" || wasInPlay;
    float told = 0.0f;
    // Hits outside play are dropped here, yet the list is still cleared below.
    for (const TakenHit& hit : m_ears->hits) {
        if (!inPlay)
            continue;
        delta.damageBy[hit.kind] += hit.damage;
        told += hit.damage;
        m_lastBlow = hit.kind;
        const auto eye = app.GetGraphics3D()->GetCameraPosition();
        char line[160];
        std::snprintf(line, sizeof line, "hit by %s, %.0f, at (%.1f, %.1f)", hit.kind.c_str(), hit.damage, eye.x, eye.z);
        Say(line);
    }
    m_ears->hits.clear();
    // The mark restarts at this frame's health, so the next hit's loss is measured from here.
    m_ears->healthMark = health;
    if (status.m_invulnerable) {
        // No health is lost while invulnerable, so the attacks' told costs stand in for it.
        delta.damageTaken = told;
    } else if (m_lastHealth >= 0.0f && health < m_lastHealth && inPlay) {
        delta.damageTaken = m_lastHealth - health;
        // What no event told: the spikes' lesser hurt of a touch soon after the last.
        const float untold = delta.damageTaken - told;
        if (untold > 0.05f) {
            delta.damageBy["spikes"] += untold;
            m_lastBlow = "spikes";
            Say("hurt by spikes, " + std::to_string(static_cast<int>(std::lround(untold))));
        }
    }
    m_lastHealth = health;
    const int gold = app.GetSharedData<ztengine::Gold>("Gold")->m_gold;
    const auto& stats = *app.GetSharedData<ztgame::GameStats>("GameStats");
    const int upgrades = static_cast<int>(stats.m_personalUpgrades);
    // While the last value is negative, the first frame only records the baseline; the same guard
    // holds for gold.
    if (m_lastUpgrades >= 0 && upgrades > m_lastUpgrades) {
        delta.upgrades = upgrades - m_lastUpgrades;
        Progress("upgrade bought");
    }
    m_lastUpgrades = upgrades;
    // Gold changes only mark progress; the gold picked up is counted from COIN_COLLECT events.
    if (m_lastGold >= 0 && gold != m_lastGold)
        Progress("");
    m_lastGold = gold;
    // The final boss says nothing when hit; its health bar shows each hit.
    if (auto* bosses = m_game.FindSystem<ztengine::BossSystem>(); bosses != nullptr && bosses->m_boss) {
        const float bossHealth = bosses->m_boss->m_health;
        if (m_lastBossHealth > 0.0f && bossHealth < m_lastBossHealth) {
            // A drop of 30 health counts as lround(30 / 10) = 3 hits. The first frame with a boss
            // only records its health.
            delta.hits += static_cast<int>(std::lround((m_lastBossHealth - bossHealth) / kFinalBossHealthPerHit));
            Progress("");
        }
        m_lastBossHealth = bossHealth;
    }
    for (const auto& [event, count] : m_ears->counts) {
        int& seen = m_heard[event];
        if (count == seen)
            continue;
        // Only the growth since the count last seen is added, and the seen count is brought up to
        // date.
        const int more = count - seen;
        seen = count;
        Progress("");
        for (const Kind& kind : kKinds) {
            if (event == kind.hit) {
                delta.hits += more;
                m_lastHitAt = m_time;
            }
            if (event == kind.died)
                delta.kills[kind.name] += more;
        }
        if (event == "MB00_GOT_HIT_INVUL")
            delta.blocked += more;
        if (event == "COIN_COLLECT")
            delta.goldPicked += more;
        if (event == "PLAYER_DEATH") {
            delta.deaths += more;
            // Each death is credited to the last blow named, or to "?" when no blow was seen.
            delta.killedBy[m_lastBlow.empty() ? "?" : m_lastBlow] += more;
        }
        if (event == "FIGHT_BOSS_DEAD")
            delta.kills["final boss"] += more;
    }
    floor.Add(delta);
    m_total.Add(delta);
}

}  // namespace pilot
}  // namespace zttest
