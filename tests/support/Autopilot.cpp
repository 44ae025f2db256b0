#include "support/Autopilot.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <queue>
#include <sstream>
#include <utility>

#include "core/Win32App.h"
#include "core/graphics/framework/Graphics3D.h"
#include "core/MessagingSystem.h"
#include "core/subsys/AltarSystem/AltarSystem.h"
#include "core/subsys/BossSystem/BossSystem.h"
#include "core/subsys/BossSystem/FinalBoss.h"
#include "core/subsys/CollectibleSystem/CollectibleSystem.h"
#include "core/subsys/DungeonGenerator/DungeonGenerator.h"
#include "core/subsys/DungeonGenerator/DungeonMapGenerator.h"
#include "core/util/Random.h"
#include "core/subsys/FirstPersonCameraSystem/FirstPersonCameraSystem.h"
#include "core/subsys/MiniBossSystem/DungeonMiniBossSystem.h"
#include "core/subsys/ShrineSystem/ShrineUISystem.h"
#include "core/subsys/sharedData/AISpawner/AISpawner.h"
#include "core/subsys/sharedData/BossAltarQueues.h"
#include "core/subsys/sharedData/GameStats.h"
#include "core/subsys/sharedData/Gold.h"
#include "core/subsys/sharedData/LevelRecords.h"
#include "core/subsys/sharedData/PlayerRecords.h"
#include "core/subsys/sharedData/PlayerStatus.h"

namespace zttest {

namespace {

using ztmath::Vector3;

constexpr float kPi = 3.14159265358979f;
constexpr float kDegrees = 180.0f / kPi;
// The camera turns by 0.055 degrees per unit of cursor movement.
constexpr float kLookPerUnit = 0.055f;

// What a player hears of the fight, counted: the hit and death events of every enemy kind, and
// the run's milestones.
struct Kind {
    const char* hit;
    const char* died;
    const char* name;
};
const Kind kKinds[] = {
    {"RABBITMAN_GOT_HIT", "RABBITMAN_DIED", "rabbitman"},   {"FSKULL_GOT_HIT", "FSKULL_DIED", "flying skull"},
    {"LKANGA_GOT_HIT", "LKANGA_DIED", "lkanga"},            {"OGRE_GOT_HIT", "OGRE_DIED", "ogre"},
    {"SMAGICIAN_GOT_HIT", "SMAGICIAN_DIED", "skeleton magician"},
    {"MB00_GOT_HIT", "MB00_DIED", "mini-boss skull"},       {"MB01_GOT_HIT", "MB01_DIED", "mini-boss ogre"},
    {"MB02_GOT_HIT", "MB02_DIED", "mini-boss lkanga"},
};
const char* const kMilestones[] = {"MB00_GOT_HIT_INVUL", "DUNGEON_FIGHT_BEGIN", "DUNGEON_FIGHT_END",
                                   "DUNGEON_BOSS_BEGIN", "DUNGEON_BOSS_END", "ORB_COLLECT", "ORB_ALTAR",
                                   "FINAL_BOSS_FIGHT_BEGIN", "FIGHT_BOSS_DEAD", "FIGHT_BOSS_FIGHT_END",
                                   "PLAYER_DEATH", "NEW_DUNGEON_GENERATED", "COIN_COLLECT"};

float Flat(const Vector3& a, const Vector3& b)
{
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// The two points a stride from both `from` and `to` (which lie less than two strides apart, on
// the flat): walked to one of them and on, two whole strides land exactly on `to`.
std::pair<Vector3, Vector3> TurningPoints(const Vector3& from, const Vector3& to, float stride)
{
    const float apart = Flat(from, to);
    const Vector3 middle = (from + to) * 0.5f;
    const Vector3 across(-(to.z - from.z) / apart, 0.0f, (to.x - from.x) / apart);
    const float off = std::sqrt(std::max(0.0f, stride * stride - apart * apart * 0.25f));
    return {middle + across * off, middle - across * off};
}

float WrapDegrees(float angle)
{
    while (angle > 180.0f)
        angle -= 360.0f;
    while (angle < -180.0f)
        angle += 360.0f;
    return angle;
}

const char* ColourName(int level)
{
    switch (level) {
    case 1: return "red";
    case 2: return "green";
    case 3: return "blue";
    default: return "hub";
    }
}

// The hub: the portals' skulls, the altar and the quest giver.
const Vector3 kAltar(500.0f, 500.0f, 550.0f);
const Vector3 kQuestGiver(480.0f, 509.0f, 550.0f);
// Where the town portal back into the dungeon opens.
const Vector3 kReturnPortal(525.0f, 511.0f, 550.0f);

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

int AutopilotFigures::Kills() const
{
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
    deaths += other.deaths;
}

std::string AutopilotFigures::Line() const
{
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
    out << ", gold +" << goldPicked << ", upgrades " << upgrades << ", damage taken " << damageTaken
        << ", deaths " << deaths;
    return out.str();
}

// The event counts outlive the pilot: the game never removes a handler.
struct HeardCounts {
    std::map<std::string, int> counts;
};

namespace {
std::shared_ptr<HeardCounts>& Ears()
{
    static std::shared_ptr<HeardCounts> ears;
    return ears;
}
}  // namespace

Autopilot::Autopilot(AppFixture& game, AutopilotOptions options) : m_game(game), m_options(std::move(options))
{
    // One set of ears per program: the handlers stay registered with the game.
    static ztengine::Win32App* listened = nullptr;
    if (!Ears() || listened != &m_game.App()) {
        Ears() = std::make_shared<HeardCounts>();
        listened = &m_game.App();
        std::weak_ptr<HeardCounts> ears = Ears();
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
    }
    for (const auto& [name, count] : Ears()->counts)
        m_heard[name] = count;
    // The cursor starts where the fixture left it.
    const float* at = m_game.App().GetInput()->GetCursorPosition();
    m_cursorX = at[0];
    m_cursorY = at[1];
}

Autopilot::~Autopilot()
{
    for (auto& [key, down] : m_keys)
        if (down)
            m_game.ReleaseKey(key);
    if (m_fireHeld)
        m_game.ReleaseMouseButton(GLFW_MOUSE_BUTTON_LEFT);
}

int Autopilot::Heard(const std::string& event) const
{
    auto it = m_heard.find(event);
    return it == m_heard.end() ? 0 : it->second;
}

std::string Autopilot::State() const
{
    auto& app = m_game.App();
    return app.GetStateName(app.GetCurrentState());
}

std::string Autopilot::FloorName() const
{
    auto& app = m_game.App();
    const auto& level = *app.GetSharedData<ztengine::LevelState>("LevelState");
    if (level.m_level < 1 || level.m_level > 3)
        return "hub";
    // On the way into a dungeon from town the floor is not built yet: the number is the last
    // dungeon's.
    if (m_wayInFrames > 0)
        return std::string(ColourName(level.m_level)) + " (on the way in)";
    return std::string(ColourName(level.m_level)) + " " + std::to_string(level.m_floor);
}

Vector3 Autopilot::Eye()
{
    return m_game.App().GetGraphics3D()->GetCameraPosition();
}

float Autopilot::Yaw()
{
    return m_game.FindSystem<ztengine::FirstPersonCameraSystem>()->GetYaw();
}

float Autopilot::Pitch()
{
    return m_game.FindSystem<ztengine::FirstPersonCameraSystem>()->GetPitch();
}

void Autopilot::Say(const std::string& what)
{
    if (m_options.verbose)
        std::fprintf(stderr, "[pilot %7.1fs %s] %s\n", m_time, FloorName().c_str(), what.c_str());
}

void Autopilot::Progress(const std::string& what)
{
    m_lastProgress = m_time;
    Doing(what);
}

void Autopilot::Doing(const std::string& what)
{
    if (!what.empty() && what != m_lastDoing) {
        m_lastDoing = what;
        Say(what);
    }
}

void Autopilot::Shot(const std::string& name)
{
    if (!m_options.screenshot || m_shotsTaken.count(name) != 0)
        return;
    m_shotsTaken.insert(name);
    Say("screenshot " + name);
    m_options.screenshot(name);
}

AutopilotFigures& Autopilot::FloorFigures()
{
    const std::string name = m_floorName.empty() ? FloorName() : m_floorName;
    if (m_floors.empty() || m_floors.back().first != name)
        m_floors.emplace_back(name, AutopilotFigures{});
    return m_floors.back().second;
}

// ---- the map ----

char Autopilot::Cell(int column, int row) const
{
    const auto& layout = *m_game.App().GetSharedData<ztengine::LevelLayout>("LevelLayout");
    if (row < 0 || column < 0 || row >= static_cast<int>(layout.m_rows.size()))
        return '.';
    const auto& line = layout.m_rows[static_cast<size_t>(row)];
    if (column >= static_cast<int>(line.size()))
        return '.';
    return line[static_cast<size_t>(column)];
}

bool Autopilot::Open(int column, int row) const
{
    switch (Cell(column, row)) {
    case ' ': case ',': case '+': case '-': case '*': case '!': case 'B': case ':': case '?': case '^':
    case '~': case 'Z':
        return true;
    case 'v':
        // The stairs take the player down at once: walked onto only on purpose.
        return false;
    default:
        return false;
    }
}

namespace {
int ColumnOf(float x) { return static_cast<int>(std::floor(x / 10.0f + 0.5f)); }
}  // namespace

bool Autopilot::ClearLine(const Vector3& from, const Vector3& to) const
{
    Vector3 d = to - from;
    d.y = 0.0f;
    const float length = std::sqrt(d.x * d.x + d.z * d.z);
    if (length < 0.001f)
        return true;
    const Vector3 u(d.x / length, 0.0f, d.z / length);
    const Vector3 side(-u.z, 0.0f, u.x);
    // The cell the line starts in hides nothing: a player can stand where the map says no one
    // can (on a chest's cell whose chest the floor does not have, say).
    const int ownColumn = ColumnOf(from.x);
    const int ownRow = ColumnOf(from.z);
    for (float s = 0.0f; s <= length; s += 2.0f) {
        const Vector3 p = from + u * s;
        for (float offset : {-2.8f, 0.0f, 2.8f}) {
            const Vector3 q = p + side * offset;
            const int column = ColumnOf(q.x);
            const int row = ColumnOf(q.z);
            if ((column != ownColumn || row != ownRow) && !Open(column, row))
                return false;
        }
    }
    return true;
}

Vector3 Autopilot::OpenCellNear(const Vector3& point) const
{
    const int c0 = ColumnOf(point.x);
    const int r0 = ColumnOf(point.z);
    for (int radius = 0; radius < 8; ++radius)
        for (int dr = -radius; dr <= radius; ++dr)
            for (int dc = -radius; dc <= radius; ++dc) {
                if (std::max(std::abs(dr), std::abs(dc)) != radius)
                    continue;
                if (Open(c0 + dc, r0 + dr))
                    return Vector3(10.0f * static_cast<float>(c0 + dc), point.y, 10.0f * static_cast<float>(r0 + dr));
            }
    return point;
}

std::vector<Vector3> Autopilot::FindPath(const Vector3& from, const Vector3& to) const
{
    const auto& layout = *m_game.App().GetSharedData<ztengine::LevelLayout>("LevelLayout");
    const int rows = static_cast<int>(layout.m_rows.size());
    const int columns = rows > 0 ? static_cast<int>(layout.m_rows[0].size()) : 0;
    std::vector<Vector3> path;
    if (rows == 0 || columns == 0)
        return path;
    const Vector3 start = OpenCellNear(from);
    const int sc = ColumnOf(start.x);
    const int sr = ColumnOf(start.z);
    const int gc = ColumnOf(to.x);
    const int gr = ColumnOf(to.z);
    auto index = [&](int c, int r) { return r * columns + c; };
    auto passable = [&](int c, int r) { return (c == gc && r == gr) || Open(c, r); };
    std::vector<float> cost(static_cast<size_t>(rows * columns), 1e30f);
    std::vector<int> previous(static_cast<size_t>(rows * columns), -1);
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    if (sc < 0 || sr < 0 || sc >= columns || sr >= rows)
        return path;
    cost[static_cast<size_t>(index(sc, sr))] = 0.0f;
    open.push({0.0f, index(sc, sr)});
    bool found = false;
    while (!open.empty()) {
        const int at = open.top().second;
        open.pop();
        const int c = at % columns;
        const int r = at / columns;
        if (c == gc && r == gr) {
            found = true;
            break;
        }
        const float here = cost[static_cast<size_t>(at)];
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                if ((dr == 0 && dc == 0))
                    continue;
                const int nc = c + dc;
                const int nr = r + dr;
                if (nc < 0 || nr < 0 || nc >= columns || nr >= rows || !passable(nc, nr))
                    continue;
                // No corner cutting past a wall.
                if (dr != 0 && dc != 0 && (!passable(c + dc, r) || !passable(c, r + dr)))
                    continue;
                float step = (dr != 0 && dc != 0) ? 1.4142f : 1.0f;
                const char ch = Cell(nc, nr);
                if (ch == 'Z')
                    step += 6.0f;  // spikes hurt
                else if (ch == '~')
                    step += 4.0f;  // goo holds the player until it jumps
                else if (ch == '^')
                    step += 2.0f;  // ice slides
                // Keep off the walls where there is room.
                int walls = 0;
                for (int wr = -1; wr <= 1; ++wr)
                    for (int wc = -1; wc <= 1; ++wc)
                        walls += passable(nc + wc, nr + wr) ? 0 : 1;
                step += 0.15f * static_cast<float>(walls);
                const float next = here + step;
                const size_t ni = static_cast<size_t>(index(nc, nr));
                if (next < cost[ni]) {
                    cost[ni] = next;
                    previous[ni] = at;
                    const float h = std::hypot(static_cast<float>(nc - gc), static_cast<float>(nr - gr));
                    open.push({next + h, index(nc, nr)});
                }
            }
    }
    if (!found)
        return path;
    for (int at = index(gc, gr); at != -1; at = previous[static_cast<size_t>(at)])
        path.emplace_back(10.0f * static_cast<float>(at % columns), from.y, 10.0f * static_cast<float>(at / columns));
    std::reverse(path.begin(), path.end());
    return path;
}

int Autopilot::RoomOf(const Vector3& point) const
{
    const auto& layout = *m_game.App().GetSharedData<ztengine::LevelLayout>("LevelLayout");
    for (size_t i = 0; i < layout.m_rooms.size(); ++i) {
        const auto& room = layout.m_rooms[i];
        if (point.x >= room.m_min.x + 5.0f && point.x <= room.m_max.x - 5.0f && point.z >= room.m_min.z + 5.0f &&
            point.z <= room.m_max.z - 5.0f)
            return static_cast<int>(i);
    }
    return -1;
}

// ---- the input ----

void Autopilot::Hold(int key, bool down)
{
    bool& now = m_keys[key];
    if (now == down)
        return;
    now = down;
    if (down)
        m_game.PressKey(key);
    else
        m_game.ReleaseKey(key);
}

void Autopilot::Tap(int key)
{
    if (m_keys[key])
        return;
    m_game.PressKey(key);
    m_keys[key] = true;
    m_tapped.insert(key);
}

void Autopilot::Turn(float yaw, float pitch)
{
    const float dYaw = WrapDegrees(yaw - Yaw());
    const float dPitch = std::clamp(pitch, -80.0f, 80.0f) - Pitch();
    if (std::fabs(dYaw) < 0.01f && std::fabs(dPitch) < 0.01f)
        return;
    // A movement key walks the player as long as it was held, and the walk of a key let go at
    // a frame's start is made in that frame along the view of that frame: at long frames a
    // whole stride. Turned then, the stride would go the new way (back out through a door, say).
    // The turn waits for the frame after the keys are let go.
    if (LongFrames() && std::fabs(dYaw) > 2.0f)
        for (int key : {GLFW_KEY_W, GLFW_KEY_A, GLFW_KEY_S, GLFW_KEY_D})
            if (m_keys[key])
                return;
    m_cursorX += static_cast<double>(-dYaw / kLookPerUnit);
    m_cursorY += static_cast<double>(dPitch / kLookPerUnit);
    m_game.MoveCursor(m_cursorX, m_cursorY);
}

void Autopilot::LookAt(const Vector3& point)
{
    const Vector3 d = point - Eye();
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    Turn(std::atan2(d.x, d.z) * kDegrees, -std::atan2(d.y, flat) * kDegrees);
}

void Autopilot::Move(const Vector3& direction)
{
    // The movement keys push along the view's flat forward F and R = (-F.z, 0, F.x) (D).
    const float yaw = Yaw() / kDegrees;
    const Vector3 f(std::sin(yaw), 0.0f, std::cos(yaw));
    const Vector3 r(-f.z, 0.0f, f.x);
    const float length = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    if (length < 0.001f)
        return;
    const float along = (direction.x * f.x + direction.z * f.z) / length;
    const float across = (direction.x * r.x + direction.z * r.z) / length;
    m_wantKeys[0] = along > 0.38f;
    m_wantKeys[2] = along < -0.38f;
    m_wantKeys[3] = across > 0.38f;
    m_wantKeys[1] = across < -0.38f;
}

void Autopilot::Click(float fromCentreX, float fromCentreY)
{
    auto& app = m_game.App();
    // The menus read the pointer from the window's centre, y up; without a window the centre is
    // the origin.
    double x = fromCentreX;
    double y = -fromCentreY;
    if (app.GetWindow() != nullptr) {
        x += app.m_windowInfo.windowWidth / 2.0;
        y += app.m_windowInfo.windowHeight / 2.0;
    }
    m_cursorX = x;
    m_cursorY = y;
    m_game.MoveCursor(x, y);
    m_game.RunFrames(1);
    Count();
    m_game.PressMouseButton(GLFW_MOUSE_BUTTON_LEFT);
    m_game.RunFrames(2);
    Count();
    Count();
    m_game.ReleaseMouseButton(GLFW_MOUSE_BUTTON_LEFT);
    m_game.RunFrames(1);
    Count();
}

// ---- walking ----

bool Autopilot::WalkTo(const Vector3& target, float arrive)
{
    const Vector3 eye = Eye();
    if (Flat(eye, target) <= arrive)
        return true;
    // Walking makes progress while it gets nearer to where it goes.
    const float distance = Flat(eye, target);
    if (Flat(target, m_pathTarget) > 1.0f) {
        m_bestDistance = distance;
        m_bestAt = m_time;
        m_targetSince = m_time;
    }
    // Nearer counts only to a goal kept for a while: goals that take turns are no progress.
    if (distance < m_bestDistance - 3.0f && m_time - m_targetSince > 1.0) {
        m_bestDistance = distance;
        m_bestAt = m_time;
        Progress("");
    }
    return WalkPath(target, arrive);
}

bool Autopilot::WalkPath(const Vector3& target, float arrive)
{
    const Vector3 eye = Eye();
    if (Flat(target, m_pathTarget) > 1.0f || m_path.empty() || --m_replan <= 0) {
        m_pathTarget = target;
        m_path = FindPath(eye, target);
        m_pathIndex = 0;
        // A fresh plan now and then: doors close and open, and a shove can put the player off it.
        m_replan = 60;
        if (m_path.empty())
            return false;
        m_path.back() = Vector3(target.x, eye.y, target.z);
    }
    // Nowhere to go by the map (a door shut, a target beyond the walls): the player waits.
    if (m_path.empty())
        return false;
    // At long frames every stride is a whole frame's walk, longer than a doorway is wide: the
    // walk goes stride by stride, each to where the way left is shortest.
    // Nearer than a stride too: a stride straight at the target goes on past it, into
    // whatever lies beyond (a pillar's corner, say).
    if (LongFrames())
        return StrideTowards(target);
    // Wedged on a corner the map does not show (a pillar's edge by a gap the body only just
    // fits): a step to one side, then on.
    if (Sidestepping())
        return false;
    // Only a walk that goes on counts: standing to fight or to turn is not being wedged.
    if (Flat(eye, m_wedgeFrom) > 1.0f || m_time - m_wedgeSeen > 0.1) {
        m_wedgeFrom = eye;
        m_wedgeAt = m_time;
    } else if (m_time - m_wedgeAt > 1.0) {
        StartSidestep();
        m_wedgeAt = m_time;
    }
    m_wedgeSeen = m_time;
    // The farthest point ahead that can be walked to in a straight line.
    while (m_pathIndex + 1 < m_path.size() && Flat(eye, m_path[m_pathIndex]) < 6.0f)
        ++m_pathIndex;
    size_t aim = m_pathIndex;
    for (size_t i = m_pathIndex + 1; i < m_path.size() && i < m_pathIndex + 10; ++i)
        if (ClearLine(eye, m_path[i]))
            aim = i;
    const Vector3 point = m_path[aim];
    const Vector3 d = point - eye;
    const float bearing = std::atan2(d.x, d.z) * kDegrees;
    Turn(bearing, 0.0f);
    // The body walks the view it had when the frame began: near the point, a sharp turn walked
    // at once goes round it (a coin circled for ever at a frame's walk from it), so it is made
    // standing.
    m_wantKeys[0] = Flat(eye, point) > 3.0f * Stride() || std::fabs(WrapDegrees(bearing - Yaw())) < 30.0f;
    (void)arrive;
    return false;
}

void Autopilot::WalkStraight(const Vector3& target, bool)
{
    const Vector3 eye = Eye();
    const float distance = Flat(eye, target);
    if (Flat(target, m_pathTarget) > 1.0f) {
        m_pathTarget = target;
        m_bestDistance = distance;
        m_bestAt = m_time;
    }
    if (distance < m_bestDistance - 2.0f) {
        m_bestDistance = distance;
        m_bestAt = m_time;
        Progress("");
    }
    const Vector3 d = target - eye;
    const float bearing = std::atan2(d.x, d.z) * kDegrees;
    if (LongFrames()) {
        // Stride by stride, as in a dungeon (see StrideTowards), and never across the town
        // portal's way back: a stride that would pass it turns aside.
        if (StrideUnderWay())
            return;
        if (const auto stopped = LastStrideStopped(eye)) {
            // Stopped by a tree or a rock: the next strides bear off to one side.
            if (*stopped)
                m_strideBias += 45.0f;
            else if (m_strideBias > 0.0f)
                m_strideBias -= 15.0f;
        }
        const float stride = Stride();
        float heading = bearing + m_strideBias;
        for (float aside : {0.0f, 30.0f, -30.0f, 60.0f, -60.0f, 90.0f, -90.0f, 135.0f, -135.0f}) {
            heading = bearing + m_strideBias + aside;
            const float a = heading / kDegrees;
            const Vector3 end = eye + Vector3(std::sin(a), 0.0f, std::cos(a)) * stride;
            // The nearest point of the stride to the portal.
            const Vector3 along = end - eye;
            const float t = std::clamp(((kReturnPortal.x - eye.x) * along.x + (kReturnPortal.z - eye.z) * along.z) /
                                           std::max(1e-3f, along.x * along.x + along.z * along.z),
                                       0.0f, 1.0f);
            if (Flat(eye + along * t, kReturnPortal) > 15.0f)
                break;
        }
        Turn(heading, 0.0f);
        if (std::fabs(WrapDegrees(heading - Yaw())) < 2.0f)
            BeginStride(eye, heading);
        return;
    }
    Turn(bearing, 0.0f);
    if (Sidestepping())
        return;
    // A tree or a rock in the way: a step to one side, then on.
    if (m_time - m_bestAt > 1.0) {
        StartSidestep();
        m_bestAt = m_time;
    }
    m_wantKeys[0] = true;
}

bool Autopilot::Sidestepping()
{
    if (m_sidestep <= 0)
        return false;
    --m_sidestep;
    m_wantKeys[m_sidestepKey] = true;
    m_wantKeys[0] = true;
    return true;
}

void Autopilot::StartSidestep()
{
    // To the other side than the last time, for four tenths of a second.
    m_sidestepKey = m_sidestepKey == 1 ? 3 : 1;
    m_sidestep = std::max(1, static_cast<int>(0.4 / m_game.Step()));
}

Vector3 Autopilot::TwoStridesTo(const Vector3& spot)
{
    // Any spot within two strides is reached exactly by two whole strides, by the point a stride
    // from both; the turning point is taken on the side away from the portal back into the
    // dungeon.
    const Vector3 eye = Eye();
    const float stride = Stride();
    const float apart = Flat(eye, spot);
    if (apart >= 2.0f * stride || apart < 0.5f || std::fabs(apart - stride) < 0.5f)
        return Vector3(spot.x, eye.y, spot.z);
    const auto [a, b] = TurningPoints(eye, spot, stride);
    const Vector3 turn = Flat(a, kReturnPortal) > Flat(b, kReturnPortal) ? a : b;
    return Vector3(turn.x, eye.y, turn.z);
}

std::optional<Vector3> Autopilot::OrbLying(const Vector3& eye) const
{
    // An orb not taken, on this floor (an orb not yet dropped stands far below the world).
    if (auto* altar = m_game.FindSystem<ztengine::AltarSystem>())
        for (int32_t type = 0; type < 3; ++type) {
            const Vector3 orb = altar->OrbPosition(type);
            if (!altar->m_collected[type] && orb.y >= -500.0f && Flat(orb, eye) <= 1000.0f)
                return orb;
        }
    return std::nullopt;
}

bool Autopilot::StrideUnderWay()
{
    // A key held for a frame walks in the next, and the view shows it a frame after that.
    if (m_strideWait <= 0)
        return false;
    --m_strideWait;
    return true;
}

std::optional<bool> Autopilot::LastStrideStopped(const Vector3& eye)
{
    if (!m_strideMade)
        return std::nullopt;
    m_strideMade = false;
    return Flat(eye, m_strideFrom) < 2.0f;
}

void Autopilot::BeginStride(const Vector3& eye, float bearing)
{
    m_wantKeys[0] = true;
    m_strideWait = 2;
    m_strideMade = true;
    m_strideFrom = eye;
    m_strideBearing = bearing;
}

bool Autopilot::ViewHeldStill()
{
    const Vector3 eye = Eye();
    const bool still = std::fabs(WrapDegrees(Yaw() - m_lastViewYaw)) < 0.5f && Flat(eye, m_lastViewEye) < 0.5f;
    m_lastViewYaw = Yaw();
    m_lastViewEye = eye;
    return still;
}

bool Autopilot::LongFrames() const
{
    return m_game.Step() > 1.0 / 30.0;
}

float Autopilot::Stride() const
{
    const auto& status = *m_game.App().GetSharedData<ztengine::PlayerStatus>("PlayerStatus");
    return status.m_playerMoveSpeed * static_cast<float>(m_game.Step());
}

float Autopilot::WayLeft(const Vector3& point) const
{
    const auto& layout = *m_game.App().GetSharedData<ztengine::LevelLayout>("LevelLayout");
    const int columns = layout.m_rows.empty() ? 0 : static_cast<int>(layout.m_rows[0].size());
    const int c = ColumnOf(point.x);
    const int r = ColumnOf(point.z);
    if (c < 0 || r < 0 || c >= columns || static_cast<size_t>(r * columns + c) >= m_wayLeft.size())
        return 1e30f;
    return m_wayLeft[static_cast<size_t>(r * columns + c)];
}

bool Autopilot::StrideTowards(const Vector3& target)
{
    const auto& layout = *m_game.App().GetSharedData<ztengine::LevelLayout>("LevelLayout");
    const int rows = static_cast<int>(layout.m_rows.size());
    const int columns = rows > 0 ? static_cast<int>(layout.m_rows[0].size()) : 0;
    const Vector3 eye = Eye();
    if (rows == 0 || columns == 0)
        return false;
    // A key held for a frame walks in the next, and the view shows it a frame after that: the
    // next stride is chosen once the last one is seen done.
    if (StrideUnderWay())
        return false;
    // A stride that went nowhere (wedged in a corner, on a body the map does not show): that
    // heading is left out here, and after a few such strides the next is jumped.
    if (const auto stopped = LastStrideStopped(eye); stopped && *stopped)
        m_failedBearings.push_back(m_strideBearing);
    if (!m_failedBearings.empty() && Flat(eye, m_strideFrom) > 5.0f)
        m_failedBearings.clear();
    // The way left from every cell to the target's, over the open cells, as the path is found;
    // made again when the target moves to another cell and now and then (doors open and shut).
    const int goal = ColumnOf(target.z) * columns + ColumnOf(target.x);
    if (goal != m_wayLeftGoal) {
        m_wayBest = 1e30f;
        m_wayBestAt = m_time;
    }
    if (goal != m_wayLeftGoal || m_wayLeftAge-- <= 0 || m_wayLeft.size() != static_cast<size_t>(rows * columns)) {
        m_wayLeftGoal = goal;
        m_wayLeftAge = 30;
        m_wayLeft.assign(static_cast<size_t>(rows * columns), 1e30f);
        const int gc = ColumnOf(target.x);
        const int gr = ColumnOf(target.z);
        if (gc < 0 || gr < 0 || gc >= columns || gr >= rows)
            return false;
        auto passable = [&](int c, int r) { return (c == gc && r == gr) || Open(c, r); };
        using Entry = std::pair<float, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
        m_wayLeft[static_cast<size_t>(goal)] = 0.0f;
        open.push({0.0f, goal});
        while (!open.empty()) {
            const auto [cost, at] = open.top();
            open.pop();
            if (cost > m_wayLeft[static_cast<size_t>(at)])
                continue;
            const int c = at % columns;
            const int r = at / columns;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    const int nc = c + dc;
                    const int nr = r + dr;
                    if ((dr == 0 && dc == 0) || nc < 0 || nr < 0 || nc >= columns || nr >= rows || !passable(nc, nr))
                        continue;
                    if (dr != 0 && dc != 0 && (!passable(c + dc, r) || !passable(c, r + dr)))
                        continue;
                    float step = (dr != 0 && dc != 0) ? 1.4142f : 1.0f;
                    const char ch = Cell(nc, nr);
                    step += ch == 'Z' ? 6.0f : ch == '~' ? 4.0f : ch == '^' ? 2.0f : 0.0f;
                    const size_t ni = static_cast<size_t>(nr * columns + nc);
                    if (cost + step < m_wayLeft[ni]) {
                        m_wayLeft[ni] = cost + step;
                        open.push({cost + step, nr * columns + nc});
                    }
                }
        }
    }
    // Every heading round the compass: where a stride that way ends (short of the first wall
    // on the way, where the game stops the body), and how much way is left from there or after
    // one stride more (a doorway is passed straight through only from in line with it, and
    // the stride to get in line may lead no nearer).
    std::vector<char> open(static_cast<size_t>(rows * columns));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            open[static_cast<size_t>(r * columns + c)] = Open(c, r) ? 1 : 0;
    const float stride = Stride();
    const float radius = 2.5f;
    // The cell a stride starts in does not stop it, open or not (a barrel pushed aside, say).
    // Pressed against a pillar (the map counts its whole cell, the pillar is narrower, so the
    // body can rest inside the cell's edge), `pressed` lets the body's flanks start in the
    // cells it already touches, so that it may walk off along the pillar or away from it.
    auto landing = [&](const Vector3& from, float bearing, bool pressed = false) {
        const float a = bearing / kDegrees;
        const Vector3 u(std::sin(a), 0.0f, std::cos(a));
        const Vector3 side(-u.z, 0.0f, u.x);
        const int ownColumn = ColumnOf(from.x);
        const int ownRow = ColumnOf(from.z);
        auto touched = [&](int c, int r) {
            for (float dx : {-radius, 0.0f, radius})
                for (float dz : {-radius, 0.0f, radius})
                    if (ColumnOf(from.x + dx) == c && ColumnOf(from.z + dz) == r)
                        return true;
            return false;
        };
        auto free = [&](const Vector3& q, bool flank) {
            const int c = ColumnOf(q.x);
            const int r = ColumnOf(q.z);
            if ((c == ownColumn && r == ownRow) || (flank && pressed && touched(c, r)))
                return true;
            return c >= 0 && r >= 0 && c < columns && r < rows && open[static_cast<size_t>(r * columns + c)] != 0;
        };
        Vector3 end = from;
        for (float d = 1.0f; d <= stride; d += 1.0f) {
            const Vector3 p = from + u * d;
            if (!free(p + u * radius, false) || !free(p + side * radius, true) || !free(p - side * radius, true))
                break;
            end = p;
        }
        return end;
    };
    float bestScore = 1e30f;
    float bestBearing = 0.0f;
    const float here = WayLeft(eye);
    if (here < m_wayBest - 0.5f) {
        m_wayBest = here;
        m_wayBestAt = m_time;
    } else if (m_time - m_wayBestAt > 12.0 && m_wander == 0) {
        m_wander = 4;
        m_wayBestAt = m_time;
        Say("no nearer for 12 s: a few strides at random");
    }
    if (m_wander > 0) {
        std::vector<float> ways;
        for (int i = 0; i < 120; ++i)
            if (Flat(landing(eye, static_cast<float>(i) * 3.0f, true), eye) > 8.0f)
                ways.push_back(static_cast<float>(i) * 3.0f);
        if (!ways.empty()) {
            m_wanderSeed = m_wanderSeed * 1664525u + 1013904223u;
            bestBearing = ways[(m_wanderSeed >> 8) % ways.size()];
            bestScore = 0.0f;
        }
    }
    for (const bool pressed : {false, true}) {
        if (bestScore < 1e29f)
            break;
        for (int i = 0; i < 120; ++i) {
            const float bearing = static_cast<float>(i) * 3.0f;
            if (std::any_of(m_failedBearings.begin(), m_failedBearings.end(),
                            [bearing](float failed) { return std::fabs(WrapDegrees(bearing - failed)) < 25.0f; }))
                continue;
            const Vector3 first = landing(eye, bearing, pressed);
            if (Flat(first, eye) < 1.0f)
                continue;
            float left = WayLeft(first);
            if (left > 0.0f)
                for (int j = 0; j < 60; ++j)
                    left = std::min(left, 0.5f + WayLeft(landing(first, static_cast<float>(j) * 6.0f)));
            float score = 10.0f * left + 0.5f * WayLeft(first) + 0.1f * Flat(first, target);
            // Back to where the last strides began is no way on: two spots would take turns.
            for (const Vector3& before : m_strideOrigins)
                if (Flat(first, before) < 8.0f)
                    score += 40.0f;
            if (score < bestScore) {
                bestScore = score;
                bestBearing = bearing;
            }
        }
    }
    // A doorway on the way ahead is passed in one stride only from a spot in line with it: that
    // spot, reached exactly by two whole strides (by the point a stride from both), is worth
    // what the stride through the doorway reaches.
    // The way ahead begins at the point of the planned path nearest the player.
    size_t nearest = 0;
    for (size_t k = 1; k < m_path.size(); ++k)
        if (Flat(eye, m_path[k]) < Flat(eye, m_path[nearest]))
            nearest = k;
    for (size_t i = std::max<size_t>(nearest, 1); i + 1 < m_path.size() && i < nearest + 12; ++i) {
        if (Cell(ColumnOf(m_path[i].x), ColumnOf(m_path[i].z)) != '+')
            continue;
        Vector3 axis = m_path[i + 1] - m_path[i - 1];
        axis.y = 0.0f;
        const float axisLength = std::sqrt(axis.x * axis.x + axis.z * axis.z);
        if (axisLength < 1.0f)
            break;
        axis = axis * (1.0f / axisLength);
        const float axisBearing = std::atan2(axis.x, axis.z) * kDegrees;
        // Not only a spot worked out below will do: the player in line with the doorway, short
        // of it by less than a stride, goes through from where it stands.
        const Vector3 door(m_path[i].x, eye.y, m_path[i].z);
        auto inLine = [&](const Vector3& from) {
            const Vector3 rel = door - from;
            const float along = rel.x * axis.x + rel.z * axis.z;
            const float lateral = std::fabs(rel.x * axis.z - rel.z * axis.x);
            return along > 3.0f && along < stride - 8.0f && lateral < 2.0f &&
                   Flat(landing(from, axisBearing), from) > along + 8.0f;
        };
        auto consider = [&](float score, float bearing) {
            if (score < bestScore) {
                bestScore = score;
                bestBearing = bearing;
            }
        };
        if (inLine(eye))
            consider(10.0f * WayLeft(landing(eye, axisBearing)), axisBearing);
        // The spot in line a little over a cell back gives the stride a run-up; with a pillar
        // or a wall beside that spot it may be reached only from nearer the doorway or further.
        for (const float back : {14.0f, 10.0f, 18.0f}) {
            const Vector3 spot = door - axis * back;
            const Vector3 through = landing(spot, axisBearing);
            const float apart = Flat(eye, spot);
            if (Flat(through, spot) < stride * 0.5f || apart > 2.0f * stride)
                continue;
            std::vector<Vector3> ways;
            if (apart < 2.0f) {
                ways.push_back(eye + axis * stride);  // in line now: through
            } else if (std::fabs(apart - stride) < 1.0f) {
                ways.push_back(spot);
            } else {
                const auto [a, b] = TurningPoints(eye, spot, stride);
                ways.push_back(a);
                ways.push_back(b);
            }
            for (const Vector3& way : ways) {
                const float bearing = std::atan2(way.x - eye.x, way.z - eye.z) * kDegrees;
                const Vector3 first = landing(eye, bearing);
                // Reached whole: the stride is not cut short by a wall on the way.
                if (Flat(first, way) > 1.5f)
                    continue;
                // From the spot itself, or from the turning point on to the spot, then through.
                const bool onward = apart >= 2.0f && std::fabs(apart - stride) >= 1.0f;
                if (onward &&
                    Flat(landing(first, std::atan2(spot.x - first.x, spot.z - first.z) * kDegrees), spot) > 1.5f)
                    continue;
                consider(10.0f * (WayLeft(through) + (apart < 2.0f ? 0.0f : onward ? 1.0f : 0.5f)) +
                             0.5f * WayLeft(first) + (back == 14.0f ? 0.0f : 1.0f),
                         bearing);
            }
        }
        break;
    }
    if (bestScore >= 1e29f) {
        // Every heading tried: try them all again.
        m_failedBearings.clear();
        return false;
    }
    Turn(bestBearing, 0.0f);
    // The body walks the view it had when the frame began: the stride waits for the turn.
    if (std::fabs(WrapDegrees(bestBearing - Yaw())) < 2.0f) {
        if (m_wander > 0)
            --m_wander;
        BeginStride(eye, bestBearing);
        m_strideOrigins.push_back(eye);
        if (m_strideOrigins.size() > 6)
            m_strideOrigins.erase(m_strideOrigins.begin());
        if (m_failedBearings.size() >= 3)
            Tap(GLFW_KEY_SPACE);
    }
    return false;
}

// ---- deciding ----

int Autopilot::NearestEnemy(bool standingOnly)
{
    const auto& spawner = *m_game.App().GetSharedData<ztengine::AISpawner>("AISpawner");
    const Vector3 eye = Eye();
    int best = -1;
    float bestScore = 1e30f;
    for (size_t i = 0; i < spawner.m_enemyPositions.size(); ++i) {
        if (standingOnly && i < spawner.m_enemyStanding.size() && spawner.m_enemyStanding[i] == 0)
            continue;
        const Vector3& p = spawner.m_enemyPositions[i];
        float score = (p - eye).Length();
        // One in sight comes before a nearer one behind a wall.
        if (!ClearLine(eye, p))
            score += 200.0f;
        if (score < bestScore) {
            bestScore = score;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void Autopilot::Fight(bool bossFloor)
{
    auto& app = m_game.App();
    const auto& spawner = *app.GetSharedData<ztengine::AISpawner>("AISpawner");
    const auto& status = *app.GetSharedData<ztengine::PlayerStatus>("PlayerStatus");
    const int target = NearestEnemy(true);
    const Vector3 eye = Eye();
    if (target < 0) {
        // The wave is still coming, or only the falling are left.
        m_fire = false;
        return;
    }
    const Vector3 enemy = spawner.m_enemyPositions[static_cast<size_t>(target)];
    const float distance = (enemy - eye).Length();
    // Near at hand the map's cells say little (a pillar's corner): shoot.
    const bool inSight = distance < 30.0f || ClearLine(eye, enemy);
    Vector3 facing = target < static_cast<int>(spawner.m_enemyFacings.size())
                         ? spawner.m_enemyFacings[static_cast<size_t>(target)]
                         : Vector3(0.0f, 0.0f, 1.0f);
    facing.y = 0.0f;
    const float facingLength = std::sqrt(facing.x * facing.x + facing.z * facing.z);
    if (facingLength > 0.001f)
        facing = facing * (1.0f / facingLength);

    // Out of sight, or shot at for long without a hit (something the map does not show stands
    // in the way, or the aim is off at this range): closer, by the map.
    const bool missing = m_time - m_lastHitAt > 8.0 && m_time - m_lastHitAt < 14.0;
    if (!inSight || (missing && distance > 20.0f)) {
        m_fire = false;
        WalkTo(enemy, 0.0f);
        return;
    }
    if (m_time - m_lastHitAt >= 14.0)
        m_lastHitAt = m_time;
    LookAt(enemy + Vector3(0.0f, 2.5f, 0.0f));

    bool mayFire = true;
    if (bossFloor && m_shieldSeen) {
        // The shielded skull is hurt only from behind: stand behind it, shoot along its facing.
        Vector3 toEnemy = enemy - eye;
        toEnemy.y = 0.0f;
        const float flat = std::sqrt(toEnemy.x * toEnemy.x + toEnemy.z * toEnemy.z);
        const float behind = flat > 0.001f ? (toEnemy.x * facing.x + toEnemy.z * facing.z) / flat : 0.0f;
        mayFire = behind > 0.6f;
        Vector3 spot = enemy - facing * 45.0f;
        spot.y = eye.y;
        if (!Open(ColumnOf(spot.x), ColumnOf(spot.z)))
            spot = OpenCellNear(spot);
        if (Flat(eye, spot) > 8.0f)
            Move(spot - eye);
        Doing("behind the mini-boss");
    } else if (distance < 25.0f) {
        // Too close: back off where there is floor behind.
        Vector3 away = eye - enemy;
        away.y = 0.0f;
        const Vector3 step = eye + away * (12.0f / std::max(0.001f, Flat(eye, enemy)));
        if (ClearLine(eye, step))
            Move(away);
        else
            Move(Vector3(-away.z, 0.0f, away.x));
    } else if (distance > 160.0f) {
        Move(enemy - eye);
    }
    // At long frames a step is a stride, and the view turns only once the keys are let go (see
    // Turn): one frame in three steps, the others aim.
    if (LongFrames() && m_total.frames % 3 != 0)
        for (bool& want : m_wantKeys)
            want = false;
    // Fire while stamina lasts; let it recover to a third before firing again.
    const float cost = status.m_staminaCostPerAttack;
    if (status.m_stamina < cost)
        m_fire = false;
    else if (!m_fire && status.m_stamina >= std::max(cost, status.m_maxStamina / 3.0f))
        m_fire = true;
    if (!mayFire)
        m_fire = false;
}

void Autopilot::DecideMenus(const std::string& state)
{
    auto& app = m_game.App();
    if (state == "MAIN_MENU_STATE") {
        if (m_won) {
            Tap(GLFW_KEY_ESCAPE);
            return;
        }
        if (++m_wait < 5)
            return;
        m_wait = 0;
        Say("Play");
        Click(-500.0f, -25.0f);
        return;
    }
    if (state == "CINEMATIC_INTRO_STATE") {
        if (++m_wait % 4 == 0)
            Tap(GLFW_KEY_SPACE);
        return;
    }
    if (state == "PAUSE_MENU_STATE") {
        if (++m_wait % 4 == 0)
            Tap(GLFW_KEY_ESCAPE);
        return;
    }
    if (state == "BOSS_DEATH_STATE") {
        // Space held hurries the credits.
        Hold(GLFW_KEY_SPACE, true);
        Doing("the boss's end");
        return;
    }
    if (state == "END_GAME_STATE") {
        Hold(GLFW_KEY_SPACE, false);
        const auto& stats = *app.GetSharedData<ztgame::GameStats>("GameStats");
        m_won = m_won || stats.m_gameWon;
        if (++m_wait % 20 == 0)
            Tap(GLFW_KEY_SPACE);
        Doing("the statistics");
        return;
    }
    if (state == "LOSE_STATE") {
        m_ended = "lost";
        return;
    }
    if (state == "SHRINE_UI_STATE") {
        auto* shop = m_game.FindSystem<ztengine::ShrineUISystem>();
        const int gold = app.GetSharedData<ztengine::Gold>("Gold")->m_gold;
        // The buttons stand in the screen's places in another order than the prices' list:
        // the faster fire sits at the third place, the health regeneration at the fourth.
        static constexpr int kPlaceOfButton[] = {0, 1, 3, 2, 4, 5};
        // More projectiles first, then a faster fire, then the rest. A purchase is progress when
        // it is counted (see Count), not when it is clicked: a click that buys nothing must
        // not keep the run from being found stuck.
        for (int button : {0, 2, 1, 4, 5, 3}) {
            const int price = shop->m_prices[static_cast<size_t>(button)];
            if (price <= gold) {
                const auto& at = shop->m_positions[static_cast<size_t>(kPlaceOfButton[button])];
                Say("buys upgrade " + std::to_string(button) + " for " + std::to_string(price));
                Click(at.x, at.y);
                return;
            }
        }
        const auto& back = shop->m_positions[ztengine::ShrineUISystem::kBackPosition];
        Click(back.x, back.y);
        return;
    }
    // Fades, loading, the death sequence: nothing to do but wait.
}

void Autopilot::DecideDungeon()
{
    auto& app = m_game.App();
    const auto& level = *app.GetSharedData<ztengine::LevelState>("LevelState");
    const auto& layout = *app.GetSharedData<ztengine::LevelLayout>("LevelLayout");
    const auto& spawner = *app.GetSharedData<ztengine::AISpawner>("AISpawner");
    const Vector3 eye = Eye();
    const bool bossFloor = level.m_floor >= 3;

    // A new floor: nothing of it walked yet.
    const int64_t serial = Heard("NEW_DUNGEON_GENERATED") * 8 + level.m_level;
    if (serial != m_floorSerial) {
        m_floorSerial = serial;
        m_roomsVisited.clear();
        m_roomsGivenUp.clear();
        m_enteredRoom = -1;
        m_goalRoom = -1;
        m_path.clear();
        m_pathTarget = Vector3(1e9f, 0.0f, 1e9f);
        m_shieldSeen = false;
        m_blockedBefore = Heard("MB00_GOT_HIT_INVUL");
        m_townRequested = false;
        m_bossSeenFrames = 0;
        Progress("new floor " + FloorName());
    }
    // Only this floor's mini-boss: the shielded one of an earlier floor says nothing of it.
    if (Heard("MB00_GOT_HIT_INVUL") > m_blockedBefore && !m_shieldSeen && bossFloor) {
        m_shieldSeen = true;
        Say("the mini-boss blocks shots from the front: it is hurt from behind");
    }
    const int room = RoomOf(eye);
    if (room >= 0 && m_roomsVisited.insert(room).second) {
        m_enteredRoom = room;
        m_enteredAt = m_time;
        Progress("in room " + std::to_string(room));
    }

    // Fight while the doors are shut or anything stands near.
    const int enemy = NearestEnemy(true);
    const bool near = enemy >= 0 && (spawner.m_enemyPositions[static_cast<size_t>(enemy)] - eye).Length() < 150.0f;
    if (level.m_fight == 1 || near) {
        if (!m_fightWasOn) {
            m_killsAtFightStart = m_total.Kills();
            m_lastHitAt = m_time;
        }
        m_fightWasOn = true;
        m_townRequested = false;
        if (bossFloor && enemy >= 0) {
            // The picture of the fight: the mini-boss near and in the sights, or whatever the
            // fight looks like half a minute in.
            const Vector3 boss = spawner.m_enemyPositions[static_cast<size_t>(enemy)];
            const float bearing = std::atan2(boss.x - eye.x, boss.z - eye.z) * kDegrees;
            const bool inSights = ViewHeldStill() && (boss - eye).Length() < 90.0f && ClearLine(eye, boss) &&
                                  std::fabs(WrapDegrees(bearing - Yaw())) < 12.0f;
            if (inSights || ++m_bossSeenFrames == static_cast<int>(30.0 / m_game.Step()))
                Shot("mini-boss-fight");
        }
        Fight(bossFloor);
        return;
    }
    m_fire = false;
    if (m_fightWasOn) {
        m_fightWasOn = false;
        // A room whose doors shut on nobody was not a fight.
        if (m_total.Kills() > m_killsAtFightStart) {
            ++m_roomsCleared;
            Progress("room cleared");
            if (!bossFloor)
                Shot("cleared-room");
        }
    }

    // The picture of the orb about to be taken: near, ahead and the view held still (at long
    // frames a stride away), whether it is walked to or gold lying by it is.
    const bool still = ViewHeldStill();
    // For that picture the orb is gone for before the gold lying by it: the gold flying at the
    // player would fill the picture.
    const std::optional<Vector3> orb = bossFloor ? OrbLying(eye) : std::nullopt;
    const bool orbPictureDue = orb && m_options.screenshot && m_shotsTaken.count("orb-taken") == 0;
    if (orbPictureDue && still && (*orb - eye).Length() < std::max(40.0f, 1.3f * Stride()) &&
        std::fabs(WrapDegrees(std::atan2(orb->x - eye.x, orb->z - eye.z) * kDegrees - Yaw())) < 10.0f)
        Shot("orb-taken");

    // A room just entered is walked into, not left at its threshold: its doors shut a moment
    // after the player crosses into it, and a player who turned straight back would stand in
    // the doorway as they do.
    if (m_enteredRoom >= 0 && m_time - m_enteredAt < 0.5 && m_enteredRoom < static_cast<int>(layout.m_rooms.size())) {
        const auto& box = layout.m_rooms[static_cast<size_t>(m_enteredRoom)];
        if (!WalkTo(OpenCellNear((box.m_min + box.m_max) * 0.5f), 10.0f))
            return;
    }
    m_enteredRoom = -1;

    // Gold lying about, unless it could not be reached for a while.
    auto* coins = m_game.FindSystem<ztengine::CollectibleSystem>();
    if (coins != nullptr && m_time > m_coinsIgnoredUntil && !orbPictureDue) {
        // Gold within sight is gone after; once set out for, a coin stays the aim further off,
        // since a way round a wall may lead away from it before it leads to it.
        float best = m_coinSince >= 0.0 ? 400.0f : 150.0f;
        Vector3 coin;
        bool any = false;
        for (uint32_t i = 0; i < static_cast<uint32_t>(coins->m_coins.m_nodes.size()); ++i) {
            if (!coins->m_coins.IsValidIndex(i))
                continue;
            const Vector3 p = coins->m_coins.At(i).m_body.GetPosition();
            const bool givenUp = std::any_of(m_coinsGivenUp.begin(), m_coinsGivenUp.end(),
                                             [&p](const Vector3& q) { return (p - q).Length() < 2.0f; });
            if (givenUp)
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
                m_coinSince = m_time;
            if (m_time - m_coinSince > 12.0) {
                char where[200];
                std::snprintf(where, sizeof where,
                              "gives up a coin out of reach at (%.1f, %.1f, %.1f) on '%c', eye (%.1f, %.1f, %.1f) on '%c'%s",
                              coin.x, coin.y, coin.z, Cell(ColumnOf(coin.x), ColumnOf(coin.z)), eye.x, eye.y, eye.z,
                              Cell(ColumnOf(eye.x), ColumnOf(eye.z)), FindPath(eye, coin).empty() ? ", no way" : "");
                Say(where);
                m_coinsGivenUp.push_back(coin);
                m_coinsIgnoredUntil = m_time + 1.0;
                m_coinSince = -1.0;
                return;
            }
            WalkTo(coin, 0.0f);
            Doing("to a coin");
            return;
        }
    }
    m_coinSince = -1.0;

    // The orb, where the mini-boss fell: seen lying on the floor until it is taken.
    if (m_orbsTaken < Heard("ORB_COLLECT")) {
        m_orbsTaken = Heard("ORB_COLLECT");
        Progress("orb taken");
    }
    if (orb) {
        WalkTo(*orb, 0.0f);
        Doing("to the orb");
        return;
    }
    // The orb taken: back to town, standing still while the portal opens.
    if (bossFloor && Heard("ORB_COLLECT") >= m_nextDungeon) {
        if (!m_townRequested || ++m_townWait > static_cast<int>(4.0 / m_game.Step())) {
            if (m_wait++ < 2)
                return;
            m_wait = 0;
            Tap(GLFW_KEY_T);
            m_townRequested = true;
            m_townWait = 0;
            Doing("T to town");
        }
        return;
    }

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
        const Vector3 centre = (box.m_min + box.m_max) * 0.5f;
        const float d = Flat(centre, eye);
        if (d < goalDistance) {
            goalDistance = d;
            goal = static_cast<int>(i);
        }
    }
    if (goal >= 0) {
        const auto& box = layout.m_rooms[static_cast<size_t>(goal)];
        Vector3 centre = (box.m_min + box.m_max) * 0.5f;
        centre = OpenCellNear(centre);
        if (goal != m_goalRoom) {
            m_goalRoom = goal;
            Say("to room " + std::to_string(goal));
        }
        // A room that cannot be reached by the map counts as walked.
        if (FindPath(eye, centre).empty()) {
            m_roomsVisited.insert(goal);
            return;
        }
        if (WalkTo(centre, 4.0f))
            m_roomsVisited.insert(goal);
        else if (m_time - m_bestAt > 40.0) {
            // The walk there has not got nearer for long (a way the map shows open is not):
            // the room is left for the others.
            Say("gives up room " + std::to_string(goal));
            m_roomsVisited.insert(goal);
            m_roomsGivenUp.push_back(goal);
        }
        return;
    }
    // Every room walked on the boss floor and no orb yet: the rooms given up are tried again
    // (a way that stayed shut in a fight, a walk that went round in circles).
    if (bossFloor && !m_roomsGivenUp.empty() && Heard("ORB_COLLECT") < m_nextDungeon) {
        Say("tries the rooms it gave up again");
        for (int given : m_roomsGivenUp)
            m_roomsVisited.erase(given);
        m_roomsGivenUp.clear();
        m_strideOrigins.clear();
        return;
    }
    // Every room walked: the stairs.
    if (!bossFloor && layout.m_specialValid) {
        WalkTo(layout.m_specialPosition, 0.0f);
        Doing("to the stairs");
        return;
    }
}

void Autopilot::DecideHub()
{
    auto& app = m_game.App();
    const Vector3 eye = Eye();
    const int gold = app.GetSharedData<ztengine::Gold>("Gold")->m_gold;
    m_orbsPlaced = Heard("ORB_ALTAR");
    m_orbsTaken = Heard("ORB_COLLECT");
    m_nextDungeon = m_orbsTaken + 1;
    m_fire = false;
    if (Heard("FINAL_BOSS_FIGHT_BEGIN") > 0 || m_orbsPlaced >= 3) {
        // The picture of the altar with its three orbs: from a few steps back, looking at it.
        // The picture of the altar with its three orbs, looked at for a moment as the trap
        // springs.
        if (m_orbsPlaced >= 3 && m_options.screenshot && m_shotsTaken.count("altar-three-orbs") == 0) {
            LookAt(kAltar + Vector3(0.0f, 8.0f, 0.0f));
            if (++m_altarLookFrames > 20)
                Shot("altar-three-orbs");
            return;
        }
        DecideFinalFight();
        return;
    }
    // The quest giver sells upgrades while the gold lasts.
    auto* shop = m_game.FindSystem<ztengine::ShrineUISystem>();
    int cheapest = 1 << 30;
    for (int price : shop->m_prices)
        cheapest = std::min(cheapest, price);
    if (!m_shopTried && gold >= cheapest) {
        // In reach (the shop is the quest giver's collider, 12 around it, seen in front) and in
        // front of his box: straight south of him, then on into him until his box stops the
        // walk, which no length of frame can step over.
        const Vector3 south(kQuestGiver.x, eye.y, 528.0f);
        const bool inReach = Flat(eye, kQuestGiver) < 12.0f && eye.z < 542.0f;
        if (!inReach) {
            m_shopFrames = 0;
            if (m_shopWalkSince < 0.0)
                m_shopWalkSince = m_time;
            // At long frames a stride is longer than the reach is deep, and every try to stop
            // in it may step over it: after a while the shop waits for the next visit.
            if (m_time - m_shopWalkSince > 20.0) {
                Say("could not stop in the quest giver's reach: no shop this visit");
                m_shopTried = true;
                m_shopWalkSince = -1.0;
                return;
            }
            const bool lined = std::fabs(eye.x - kQuestGiver.x) < 3.0f && eye.z < 541.0f && eye.z > 500.0f;
            if (LongFrames() && !lined) {
                // A stride is longer than the reach is deep: two whole strides land exactly on
                // a spot in line south of him.
                WalkStraight(TwoStridesTo(Vector3(kQuestGiver.x, eye.y, 508.0f)), true);
                Doing("to the quest giver");
                return;
            }
            WalkStraight(lined ? Vector3(kQuestGiver.x, eye.y, kQuestGiver.z) : south, true);
            Doing("to the quest giver");
            return;
        }
        m_shopWalkSince = -1.0;
        LookAt(kQuestGiver);
        if (++m_shopFrames == 3) {
            m_game.PressKey(GLFW_KEY_E);
            m_keys[GLFW_KEY_E] = true;
        } else if (m_shopFrames == 5) {
            Hold(GLFW_KEY_E, false);
        } else if (m_shopFrames > 10) {
            std::ostringstream where;
            where << "the quest giver's shop did not open at (" << eye.x << ", " << eye.y << ", " << eye.z << ")";
            Say(where.str());
            m_shopTried = true;
            m_shopFrames = 0;
        }
        return;
    }
    // An orb lying in town is taken on the way.
    if (auto* altar = m_game.FindSystem<ztengine::AltarSystem>()) {
        for (int32_t type = 0; type < 3; ++type) {
            const Vector3 orb = altar->OrbPosition(type);
            if (altar->m_collected[type] || std::fabs(orb.y - eye.y) > 30.0f || Flat(orb, eye) > 300.0f)
                continue;
            if ((orb - eye).Length() < 30.0f)
                Shot("orb-taken-in-town");
            WalkStraight(Vector3(orb.x, eye.y, orb.z), true);
            Doing("to the orb");
            return;
        }
    }
    // With three orbs, the altar.
    if (m_orbsTaken >= 3) {
        // From the south, then on into the altar: the town portal's way back opens just east
        // of it, at (525, 550), and a walk through it would be a walk back into the dungeon.
        const Vector3 south(kAltar.x, eye.y, kAltar.z - 25.0f);
        const bool lined = std::fabs(eye.x - kAltar.x) < 4.0f && eye.z < kAltar.z;
        // At long frames, two whole strides to a spot a stride south of it, as to the quest giver.
        if (LongFrames() && !lined)
            WalkStraight(TwoStridesTo(Vector3(kAltar.x, eye.y, kAltar.z - Stride())), true);
        else
            WalkStraight(lined ? Vector3(kAltar.x, eye.y, kAltar.z) : south, true);
        Doing("to the altar");
        return;
    }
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
    const float stride = app.GetSharedData<ztengine::PlayerStatus>("PlayerStatus")->m_playerMoveSpeed *
                         static_cast<float>(m_game.Step());
    if (Flat(eye, way[1]) > Flat(way[0], way[1]) + 5.0f && Flat(eye, way[0]) > std::max(8.0f, stride))
        target = way[0];
    target.y = eye.y;
    WalkStraight(target, true);
    Doing(std::string("to the ") + ColourName(m_nextDungeon) + " portal");
}

void Autopilot::DecideFinalFight()
{
    auto& app = m_game.App();
    const auto& status = *app.GetSharedData<ztengine::PlayerStatus>("PlayerStatus");
    const Vector3 boss = app.GetSharedData<ztengine::BossSystemQueue>("BossSystemQueue")->m_bossPosition;
    const Vector3 eye = Eye();
    if (Heard("FINAL_BOSS_FIGHT_BEGIN") == 0) {
        // The trap: the boss comes out. Step back from it and watch.
        LookAt(boss + Vector3(0.0f, 10.0f, 0.0f));
        if (Flat(eye, boss) < 70.0f)
            Move(eye - boss);
        return;
    }
    if (++m_finalFrames == static_cast<int>(10.0 / m_game.Step()))
        Shot("final-fight");
    LookAt(boss + Vector3(0.0f, 8.0f, 0.0f));
    // Circle it at a distance, always facing it.
    const float d = Flat(eye, boss);
    Vector3 toBoss = boss - eye;
    toBoss.y = 0.0f;
    Vector3 around(-toBoss.z, 0.0f, toBoss.x);
    if (m_strafeFrames-- <= 0) {
        m_strafeFrames = static_cast<int>(3.0 / m_game.Step());
        m_strafeKey = m_strafeKey == 1 ? -1 : 1;
    }
    Vector3 move = around * static_cast<float>(m_strafeKey);
    if (d > 110.0f)
        move = move + toBoss;
    else if (d < 70.0f)
        move = move - toBoss;
    // Only now and then: a walk at full speed would carry the player out of the ring.
    if (m_finalFrames % 6 == 0)
        Move(move);
    const float cost = status.m_staminaCostPerAttack;
    if (status.m_stamina < cost)
        m_fire = false;
    else if (!m_fire && status.m_stamina >= std::max(cost, status.m_maxStamina / 3.0f))
        m_fire = true;
    Doing("the final fight");
}

void Autopilot::Decide()
{
    const std::string state = State();
    for (bool& want : m_wantKeys)
        want = false;
    if (state != "GAMEPLAY_STATE") {
        m_fire = false;
        m_shopFrames = 0;
        DecideMenus(state);
        return;
    }
    auto& app = m_game.App();
    auto& status = *app.GetSharedData<ztengine::PlayerStatus>("PlayerStatus");
    if (m_options.invulnerable && !status.m_invulnerable && !m_usedInvulnerability) {
        Tap(GLFW_KEY_0);
        m_usedInvulnerability = true;
        Say("key 0: invulnerable");
        return;
    }
    const auto& level = *app.GetSharedData<ztengine::LevelState>("LevelState");
    if (level.m_level >= 1 && level.m_level <= 3) {
        m_shopTried = false;
        m_shopWalkSince = -1.0;
        DecideDungeon();
    } else {
        DecideHub();
    }
}

void Autopilot::Count()
{
    auto& app = m_game.App();
    m_time += m_game.Step();
    const std::string state = State();
    if (state == "GAMEPLAY_STATE")
        m_floorName = FloorName();
    AutopilotFigures& floor = FloorFigures();
    AutopilotFigures delta;
    delta.seconds = m_game.Step();
    delta.frames = 1;
    const auto& status = *app.GetSharedData<ztengine::PlayerStatus>("PlayerStatus");
    if (status.m_attackedThisFrame && state == "GAMEPLAY_STATE")
        delta.shots = status.m_weaponProjectileCount;
    const float health = app.GetSharedData<ztengine::PlayerHealth>("PlayerHealth")->m_currentHealth;
    // Health lost in play; the menus set it back for the next game, which is no damage.
    if (m_lastHealth >= 0.0f && health < m_lastHealth && state == "GAMEPLAY_STATE")
        delta.damageTaken = m_lastHealth - health;
    m_lastHealth = health;
    const int gold = app.GetSharedData<ztengine::Gold>("Gold")->m_gold;
    const auto& stats = *app.GetSharedData<ztgame::GameStats>("GameStats");
    const int upgrades = static_cast<int>(stats.m_personalUpgrades);
    if (m_lastUpgrades >= 0 && upgrades > m_lastUpgrades) {
        delta.upgrades = upgrades - m_lastUpgrades;
        Progress("upgrade bought");
    }
    m_lastUpgrades = upgrades;
    if (m_lastGold >= 0 && gold != m_lastGold)
        Progress("");
    m_lastGold = gold;
    // The final boss says nothing when hit; its health bar shows each hit's 10.
    if (auto* bosses = m_game.FindSystem<ztengine::BossSystem>(); bosses != nullptr && bosses->m_boss) {
        const float bossHealth = bosses->m_boss->m_health;
        if (m_lastBossHealth > 0.0f && bossHealth < m_lastBossHealth) {
            delta.hits += static_cast<int>(std::lround((m_lastBossHealth - bossHealth) / 10.0f));
            Progress("");
        }
        m_lastBossHealth = bossHealth;
    }
    for (const auto& [name, count] : Ears()->counts) {
        int& seen = m_heard[name];
        if (count == seen)
            continue;
        const int more = count - seen;
        seen = count;
        Progress("");
        for (const Kind& kind : kKinds) {
            if (name == kind.hit) {
                delta.hits += more;
                m_lastHitAt = m_time;
            }
            if (name == kind.died)
                delta.kills[kind.name] += more;
        }
        if (name == "MB00_GOT_HIT_INVUL")
            delta.blocked += more;
        if (name == "COIN_COLLECT")
            delta.goldPicked += more;
        if (name == "PLAYER_DEATH")
            delta.deaths += more;
        if (name == "FIGHT_BOSS_DEAD")
            delta.kills["final boss"] += more;
        if (name == "ORB_ALTAR")
            m_orbsPlaced = count;
    }
    floor.Add(delta);
    m_total.Add(delta);
    if (m_options.verbose && std::getenv("AUTOPILOT_TRACE") != nullptr &&
        m_time >= std::strtod(std::getenv("AUTOPILOT_TRACE"), nullptr)) {
        const Vector3 eye = Eye();
        std::fprintf(stderr, "  trace %.2f %s eye (%.1f, %.1f, %.1f) yaw %.1f pitch %.1f keys %d%d%d%d fire %d stamina %.0f fight %d to (%.1f, %.1f)\n", m_time,
                     state.c_str(), eye.x, eye.y, eye.z, Yaw(), Pitch(), m_wantKeys[0], m_wantKeys[1], m_wantKeys[2],
                     m_wantKeys[3], m_fire ? 1 : 0, status.m_stamina, app.GetSharedData<ztengine::LevelState>("LevelState")->m_fight,
                     m_pathTarget.x, m_pathTarget.z);
    }
}

void Autopilot::Frame()
{
    const std::string before = State();
    Decide();
    // Goo holds whoever walks in it; a jump lifts the player out, and in the air the keys carry
    // it on.
    if (before == "GAMEPLAY_STATE" && (m_wantKeys[0] || m_wantKeys[1] || m_wantKeys[2] || m_wantKeys[3])) {
        const auto& level = *m_game.App().GetSharedData<ztengine::LevelState>("LevelState");
        const Vector3 eye = Eye();
        if (level.m_level >= 1 && level.m_level <= 3 && Cell(ColumnOf(eye.x), ColumnOf(eye.z)) == '~' &&
            m_time - m_lastJumpAt > 0.5) {
            Tap(GLFW_KEY_SPACE);
            m_lastJumpAt = m_time;
        }
    }
    static const int kMoveKeys[4] = {GLFW_KEY_W, GLFW_KEY_A, GLFW_KEY_S, GLFW_KEY_D};
    for (int i = 0; i < 4; ++i)
        Hold(kMoveKeys[i], m_wantKeys[i]);
    const bool fire = m_fire && before == "GAMEPLAY_STATE";
    if (fire != m_fireHeld) {
        m_fireHeld = fire;
        if (fire)
            m_game.PressMouseButton(GLFW_MOUSE_BUTTON_LEFT);
        else
            m_game.ReleaseMouseButton(GLFW_MOUSE_BUTTON_LEFT);
    }
    m_game.RunFrames(1);
    // From a change of level until the new floor is built and its number copied into the level
    // record (the first two frames of play there), the player is on the way in.
    if (const int level = m_game.App().GetSharedData<ztengine::LevelState>("LevelState")->m_level; level != m_playedLevel) {
        m_playedLevel = level;
        m_wayInFrames = level >= 1 && level <= 3 ? 2 : 0;
    } else if (before == "GAMEPLAY_STATE" && m_wayInFrames > 0) {
        --m_wayInFrames;
    }
    // A tapped key goes up after one frame down.
    for (int key : m_tapped)
        Hold(key, false);
    m_tapped.clear();
    Count();
    if (State() != before)
        Progress("in " + State());
}

bool Autopilot::Play(const std::function<bool()>& goal, double maxSeconds)
{
    const double start = m_time;
    m_lastProgress = m_time;
    while (m_ended.empty()) {
        if (m_game.App().ShouldQuit()) {
            m_ended = m_won ? "won" : "quit";
            break;
        }
        Frame();
        if (goal && goal()) {
            LetGo();
            return true;
        }
        if (m_time - m_lastProgress > m_options.stuckSeconds) {
            const Vector3 eye = Eye();
            std::ostringstream why;
            why << "stuck: no progress for " << m_options.stuckSeconds << " s while " << m_lastDoing << " on "
                << FloorName() << " in " << State() << " at (" << eye.x << ", " << eye.y << ", " << eye.z << ")";
            const auto& spawner = *m_game.App().GetSharedData<ztengine::AISpawner>("AISpawner");
            // Whether the player still stands in the room whose doors are shut.
            const auto& layout = *m_game.App().GetSharedData<ztengine::LevelLayout>("LevelLayout");
            const auto& level = *m_game.App().GetSharedData<ztengine::LevelState>("LevelState");
            bool inFightRoom = false;
            for (const auto& cell : layout.m_roomCells)
                inFightRoom = inFightRoom || (ColumnOf(eye.x) == static_cast<int>(cell.m_column) &&
                                              ColumnOf(eye.z) == static_cast<int>(cell.m_row));
            why << " on '" << Cell(ColumnOf(eye.x), ColumnOf(eye.z)) << "', fight " << level.m_fight
                << (level.m_fight == 1 ? (inFightRoom ? " (inside its room)" : " (outside its room)") : "");
            why << ", enemies counted " << spawner.m_enemyCount << ", seen " << spawner.m_enemyPositions.size();
            for (size_t i = 0; i < spawner.m_enemyPositions.size(); ++i) {
                const Vector3& p = spawner.m_enemyPositions[i];
                why << (i == 0 ? ": " : "; ") << "(" << p.x << ", " << p.y << ", " << p.z << ") on '"
                    << Cell(ColumnOf(p.x), ColumnOf(p.z)) << "'"
                    << (i < spawner.m_enemyStanding.size() && spawner.m_enemyStanding[i] == 0 ? " falling" : "")
                    << (ClearLine(eye, p) ? " in sight" : "") << (FindPath(eye, p).empty() ? " no way" : "");
            }
            m_ended = why.str();
            Say(m_ended);
            // The map around the player ('P'), for whoever reads why.
            if (m_options.verbose) {
                std::ostringstream map;
                for (int r = ColumnOf(eye.z) - 8; r <= ColumnOf(eye.z) + 8; ++r) {
                    map << "  " << r << "\t";
                    for (int c = ColumnOf(eye.x) - 12; c <= ColumnOf(eye.x) + 12; ++c)
                        map << (c == ColumnOf(eye.x) && r == ColumnOf(eye.z) ? 'P' : Cell(c, r));
                    map << "\n";
                }
                std::fprintf(stderr, "map from column %d:\n%s", ColumnOf(eye.x) - 12, map.str().c_str());
            }
            Shot("stuck");
            break;
        }
        if (m_time - start > maxSeconds) {
            m_ended = "time";
            break;
        }
    }
    LetGo();
    return false;
}

void Autopilot::LetGo()
{
    for (auto& [key, down] : m_keys)
        if (down) {
            m_game.ReleaseKey(key);
            down = false;
        }
    m_tapped.clear();
    if (m_fireHeld) {
        m_game.ReleaseMouseButton(GLFW_MOUSE_BUTTON_LEFT);
        m_fireHeld = false;
    }
    m_fire = false;
    m_game.RunFrames(1);
}

std::string Autopilot::Report() const
{
    std::ostringstream out;
    for (const auto& [name, figures] : m_floors)
        out << "  " << name << ": " << figures.Line() << "\n";
    out << "in all: " << m_total.Line() << ", rooms cleared " << m_roomsCleared << ", orbs taken " << m_orbsTaken
        << ", orbs placed " << m_orbsPlaced << (m_usedInvulnerability ? ", invulnerable (key 0)" : ", no cheat key")
        << "\n";
    out << "ended: " << (m_ended.empty() ? "playing" : m_ended) << "\n";
    return out.str();
}

}  // namespace zttest
