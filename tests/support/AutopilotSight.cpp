/*
 * Reads what a player could see from the running game and turns it into map terms. Positions
 * become cells by rounding, so cell (c, r) is a square kCellSize wide centred on (c·kCellSize,
 * r·kCellSize). The cell characters decide walkability and hazards, and the line, hazard and
 * nearest-cell tests are built from them. The layout, status and spawner records are each looked
 * up once, on first use, and the pointer is kept in the mutable fields; health, level state and
 * the camera, altar and spawner systems are looked up on every call.
 */
#include "support/AutopilotSight.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/Win32App.h"
#include "core/graphics/framework/Graphics3D.h"
#include "core/subsys/AI/AISpawnerSystem.h"
#include "core/subsys/AltarSystem/AltarSystem.h"
#include "core/subsys/FirstPersonCameraSystem/FirstPersonCameraSystem.h"
#include "core/subsys/sharedData/PlayerRecords.h"

namespace zttest::pilot {

using ztmath::Vector3;

float Flat(const Vector3& a, const Vector3& b)
{
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Brings any angle into [-180, 180] by whole turns, so 370 becomes 10 and -190 becomes 170; 180
// and -180 are left as they are.
float WrapDegrees(float angle)
{
    while (angle > 180.0f)
        angle -= 360.0f;
    while (angle < -180.0f)
        angle += 360.0f;
    return angle;
}

// The x difference goes first in atan2, so a bearing of 0 points along +z and 90 along +x; from
// the origin to (1, 0, 0) reads 90.
float BearingTo(const Vector3& from, const Vector3& to)
{
    return std::atan2(to.x - from.x, to.z - from.z) * kDegrees;
}

// The +0.5 before the floor rounds to the nearest cell centre, and floor keeps negative values
// right: 14.9 gives cell 1 and 15 gives 2, while -4.9 gives 0 and -5.1 gives -1.
int CellOf(float coordinate)
{
    return static_cast<int>(std::floor(coordinate / kCellSize + 0.5f));
}

// Each axis measures how far the point lies past the square's half width and clamps that at zero.
// For the point (23, 0, 0) and cell (1, 0), dx is |23 - 10| - 5 = 8 and dz clamps to 0, so the
// distance is 8.
float SquareDistance(const Vector3& point, int column, int row)
{
    const float dx = std::max(0.0f, std::fabs(point.x - kCellSize * static_cast<float>(column)) - 0.5f * kCellSize);
    const float dz = std::max(0.0f, std::fabs(point.z - kCellSize * static_cast<float>(row)) - 0.5f * kCellSize);
    return std::sqrt(dx * dx + dz * dz);
}

Vector3 CellCentre(int column, int row, float height)
{
    return Vector3(kCellSize * static_cast<float>(column), height, kCellSize * static_cast<float>(row));
}

Vector3 Sight::Eye() const
{
    return m_game.App().GetGraphics3D()->GetCameraPosition();
}

float Sight::Yaw() const
{
    return m_game.FindSystem<ztengine::FirstPersonCameraSystem>()->GetYaw();
}

float Sight::Pitch() const
{
    return m_game.FindSystem<ztengine::FirstPersonCameraSystem>()->GetPitch();
}

// The pointer is taken from the shared data on the first call and reused after that; the reference
// is only as good as that first lookup.
const ztengine::PlayerStatus& Sight::Status() const
{
    if (m_status == nullptr)
        m_status = m_game.App().GetSharedData<ztengine::PlayerStatus>("PlayerStatus");
    return *m_status;
}

const ztengine::AISpawner& Sight::Enemies() const
{
    if (m_spawner == nullptr)
        m_spawner = m_game.App().GetSharedData<ztengine::AISpawner>("AISpawner");
    return *m_spawner;
}

const ztengine::LevelLayout& Sight::Layout() const
{
    if (m_layout == nullptr)
        m_layout = m_game.App().GetSharedData<ztengine::LevelLayout>("LevelLayout");
    return *m_layout;
}

// One frame's walk is the move speed times the frame step, so a speed of 300 at a step of 1/20
// gives 15 units, more than the 10-unit cell.
float Sight::Stride() const
{
    return Status().m_playerMoveSpeed * static_cast<float>(Step());
}

float Sight::Health() const
{
    return m_game.App().GetSharedData<ztengine::PlayerHealth>("PlayerHealth")->m_currentHealth;
}

float Sight::MaxHealth() const
{
    return m_game.App().GetSharedData<ztengine::PlayerHealth>("PlayerHealth")->m_maxHealth;
}

int Sight::Rows() const
{
    return static_cast<int>(Layout().m_rows.size());
}

int Sight::Columns() const
{
    const auto& rows = Layout().m_rows;
    // The width comes from the first row only; Cell checks each row's own length, so ragged rows
    // still read safely.
    return rows.empty() ? 0 : static_cast<int>(rows[0].size());
}

// Negative indices and anything past a row's end read as '.'. Open does not list '.', so the edge
// of the map and everything beyond it count as blocked.
char Sight::Cell(int column, int row) const
{
    const auto& layout = Layout();
    if (row < 0 || column < 0 || row >= static_cast<int>(layout.m_rows.size()))
        return '.';
    const auto& line = layout.m_rows[static_cast<size_t>(row)];
    if (column >= static_cast<int>(line.size()))
        return '.';
    return line[static_cast<size_t>(column)];
}

bool Sight::DoorsShut() const
{
    return m_game.App().GetSharedData<ztengine::LevelState>("LevelState")->m_fight != 0;
}

bool Sight::Open(int column, int row) const
{
    switch (Cell(column, row)) {
    case '+':
        // A room's doors stand shut while its fight is on.
        return !DoorsShut();
    case ' ': case ',': case '-': case '*': case '!': case 'B': case ':': case '?': case '^':
    case '~': case 'Z':
        return true;
    case 'v':
        // The stairs take the player down at once: walked onto only on purpose.
        return false;
    // Walls, '.', and any character not listed above.
    default:
        return false;
    }
}

bool Sight::Hazard(int column, int row) const
{
    const char cell = Cell(column, row);
    return cell == 'Z' || cell == '~';
}

// Tests nine sample points: the point itself and its offsets by ±radius on each axis and on the
// diagonals.
bool Sight::HazardNear(const Vector3& point, float radius) const
{
    for (float dx : {-radius, 0.0f, radius})
        for (float dz : {-radius, 0.0f, radius})
            if (Hazard(CellOf(point.x + dx), CellOf(point.z + dz)))
                return true;
    return false;
}

bool Sight::InView(const Vector3& from, const Vector3& to) const
{
    return Unblocked(from, to, false, kBodyHalfWidth, true);
}

bool Sight::ClearLine(const Vector3& from, const Vector3& to, bool avoidHazards, float halfWidth) const
{
    return Unblocked(from, to, avoidHazards, halfWidth, false);
}

// Samples run every 2 units from the start along the middle of the line and along both sides,
// `side` being the flat perpendicular. A 7-unit line is tested at 0, 2, 4 and 6. A line shorter
// than 0.001 counts as clear.
bool Sight::Unblocked(const Vector3& from, const Vector3& to, bool avoidHazards, float halfWidth, bool endSeen) const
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
    const int ownColumn = CellOf(from.x);
    const int ownRow = CellOf(from.z);
    // Nor, for a look, the cell it ends in: an enemy standing on a rock's or a chest's cell is
    // seen standing there.
    const int endColumn = CellOf(to.x);
    const int endRow = CellOf(to.z);
    const auto blocked = [&](const Vector3& q) {
        const int column = CellOf(q.x);
        const int row = CellOf(q.z);
        if ((column == ownColumn && row == ownRow) || (endSeen && column == endColumn && row == endRow))
            return false;
        return !Open(column, row) || (avoidHazards && Hazard(column, row));
    };
    // A side already against a wall where the line starts (a body pressed to it) does not bar a
    // walk along or away from it; its middle must still be clear.
    const bool leftTouches = blocked(from - side * halfWidth);
    const bool rightTouches = blocked(from + side * halfWidth);
    for (float s = 0.0f; s <= length; s += 2.0f) {
        const Vector3 p = from + u * s;
        if (blocked(p) || (!leftTouches && blocked(p - side * halfWidth)) ||
            (!rightTouches && blocked(p + side * halfWidth)))
            return false;
    }
    return true;
}

float Sight::HazardDistance(const Vector3& point, float radius) const
{
    float nearest = radius;
    // The scan covers ceil(radius / kCellSize) + 1 cells to each side. A radius of 8 gives 2,
    // which is a 5×5 block of cells. When no hazard lies nearer, the result is `radius` itself.
    const int cells = static_cast<int>(std::ceil(radius / kCellSize)) + 1;
    for (int row = CellOf(point.z) - cells; row <= CellOf(point.z) + cells; ++row)
        for (int column = CellOf(point.x) - cells; column <= CellOf(point.x) + cells; ++column)
            if (Hazard(column, row))
                nearest = std::min(nearest, SquareDistance(point, column, row));
    return nearest;
}

bool Sight::SafeLine(const Vector3& from, const Vector3& to, float wallHalfWidth, float hazardReach) const
{
    return ClearLine(from, to, false, wallHalfWidth) && OffHazards(from, to, hazardReach);
}

// Samples every unit from s = 1, so the starting point itself is never judged.
bool Sight::OffHazards(const Vector3& from, const Vector3& to, float hazardReach) const
{
    Vector3 d = to - from;
    d.y = 0.0f;
    const float length = std::sqrt(d.x * d.x + d.z * d.z);
    if (length < 0.001f)
        return true;
    const Vector3 u(d.x / length, 0.0f, d.z / length);
    const auto away = SquareDistance;
    const int cells = static_cast<int>(std::ceil(hazardReach / kCellSize)) + 1;
    // Within a hazard's reach only where the step began there, and never nearer to it.
    for (float s = 1.0f; s <= length; s += 1.0f) {
        const Vector3 p = from + u * s;
        for (int row = CellOf(p.z) - cells; row <= CellOf(p.z) + cells; ++row)
            for (int column = CellOf(p.x) - cells; column <= CellOf(p.x) + cells; ++column) {
                if (!Hazard(column, row))
                    continue;
                const float there = away(p, column, row);
                if (there >= hazardReach)
                    continue;
                const float before = away(from, column, row);
                // A point inside the reach fails when the start lay outside it, or when it is more
                // than 0.25 nearer than the start was. Starting 3 from spikes, a sample at 2.9
                // passes, but one at 2.5 fails because it is below 2.75.
                if (before >= hazardReach || there < before - 0.25f)
                    return false;
            }
    }
    return true;
}

// Searches square rings of growing radius, 0 to 7. Within a ring the lowest row offset wins first,
// then the lowest column offset. The centre it returns keeps the point's height. With nothing open
// within seven rings, the point comes back unchanged.
Vector3 Sight::OpenCellNear(const Vector3& point) const
{
    const int c0 = CellOf(point.x);
    const int r0 = CellOf(point.z);
    for (int radius = 0; radius < 8; ++radius)
        for (int dr = -radius; dr <= radius; ++dr)
            for (int dc = -radius; dc <= radius; ++dc) {
                if (std::max(std::abs(dr), std::abs(dc)) != radius)
                    continue;
                if (Open(c0 + dc, r0 + dr))
                    return CellCentre(c0 + dc, r0 + dr, point.y);
            }
    return point;
}

Vector3 Sight::SafeCellNear(const Vector3& point) const
{
    const int c0 = CellOf(point.x);
    const int r0 = CellOf(point.z);
    // The first pass also turns down cells with a hazard within one cell of their centre. The
    // second pass drops that demand. If both fail, OpenCellNear may still return a hazard cell.
    for (const bool berth : {true, false})
        for (int radius = 0; radius < 8; ++radius)
            for (int dr = -radius; dr <= radius; ++dr)
                for (int dc = -radius; dc <= radius; ++dc) {
                    if (std::max(std::abs(dr), std::abs(dc)) != radius)
                        continue;
                    const Vector3 centre = CellCentre(c0 + dc, r0 + dr, point.y);
                    if (Open(c0 + dc, r0 + dr) && !Hazard(c0 + dc, r0 + dr) &&
                        (!berth || !HazardNear(centre, kCellSize)))
                        return centre;
                }
    return OpenCellNear(point);
}

int Sight::RoomOf(const Vector3& point) const
{
    const auto& layout = Layout();
    for (size_t i = 0; i < layout.m_rooms.size(); ++i) {
        const auto& room = layout.m_rooms[i];
        // A room counts only 5 units in from each of its walls, and the first room in the list
        // that matches wins. A point within 5 of a wall, as in a doorway, gets -1.
        if (point.x >= room.m_min.x + 5.0f && point.x <= room.m_max.x - 5.0f && point.z >= room.m_min.z + 5.0f &&
            point.z <= room.m_max.z - 5.0f)
            return static_cast<int>(i);
    }
    return -1;
}

bool Sight::Standing(size_t enemy) const
{
    const auto& standing = Enemies().m_enemyStanding;
    // Indices beyond the standing list count as standing.
    return enemy >= standing.size() || standing[enemy] != 0;
}

int Sight::NearestEnemy(bool standingOnly) const
{
    const auto& spawner = Enemies();
    const Vector3 eye = Eye();
    int best = -1;
    float bestScore = 1e30f;
    for (size_t i = 0; i < spawner.m_enemyPositions.size(); ++i) {
        if (standingOnly && !Standing(i))
            continue;
        const Vector3& p = spawner.m_enemyPositions[i];
        // The score uses the full 3D distance. A hidden enemy 150 away scores 350, so one in view
        // 300 away is chosen ahead of it.
        float score = (p - eye).Length();
        // One in sight comes before a nearer one behind a wall.
        if (!InView(eye, p))
            score += 200.0f;
        if (score < bestScore) {
            bestScore = score;
            best = static_cast<int>(i);
        }
    }
    return best;
}

std::vector<Vector3> Sight::Gathering() const
{
    // Each coming enemy's sparks fly in to one point and out again; points this near are one.
    constexpr float kSamePlace = 3.0f;
    std::vector<Vector3> points;
    // When the spawner system is absent, the list comes back empty. The first spark seen at a
    // place gives that place's point, and later sparks within 3 units of it are dropped.
    if (const auto* spawns = m_game.FindSystem<ztengine::AISpawnerSystem>())
        for (const auto& spark : spawns->GetParticles()) {
            const bool known = std::any_of(points.begin(), points.end(),
                                           [&spark](const Vector3& p) { return Flat(p, spark.m_target) < kSamePlace; });
            if (!known)
                points.push_back(spark.m_target);
        }
    return points;
}

std::optional<Vector3> Sight::OrbLying(const Vector3& eye) const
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

}  // namespace zttest::pilot
