#pragma once
// What the autopilot sees, as a player sees it on screen: its own eye and view, the map of the
// floor it stands on (the minimap's cells), the enemies (where they are, which way they face,
// whether they still stand), the sparks gathering where enemies are about to come in, an orb
// lying on the floor, and its own health, stamina and stride.
// It reads the game's shared records and never writes them.
#include <optional>
#include <vector>

#include "core/math/Vector3.h"
#include "core/subsys/sharedData/AISpawner/AISpawner.h"
#include "core/subsys/sharedData/LevelRecords.h"
#include "core/subsys/sharedData/PlayerStatus.h"
#include "support/AppFixture.h"


namespace zttest::pilot {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegrees = 180.0f / kPi;
// One map cell is this many units wide.
constexpr float kCellSize = 10.0f;
// Half a walking body's width, with a little room, for lines walked over the map.
constexpr float kBodyHalfWidth = 2.8f;
// Spikes hurt a body this far (from its middle) beyond their cell's edge.
constexpr float kHazardReach = 8.0f;

// Distance on the flat, heights left out.
float Flat(const ztmath::Vector3& a, const ztmath::Vector3& b);
float WrapDegrees(float angle);
// The compass bearing, in degrees, from one point to another as the view's yaw reads it.
float BearingTo(const ztmath::Vector3& from, const ztmath::Vector3& to);
// The map column (or row) a coordinate falls in.
int CellOf(float coordinate);
ztmath::Vector3 CellCentre(int column, int row, float height);
// How far a point lies (on the flat) from a map cell's square; 0 inside it.
float SquareDistance(const ztmath::Vector3& point, int column, int row);

class Sight {
public:
    explicit Sight(AppFixture& game) : m_game(game) {}

    AppFixture& Game() const { return m_game; }
    ztmath::Vector3 Eye() const;
    float Yaw() const;
    float Pitch() const;
    double Step() const { return m_game.Step(); }
    // Frames longer than a thirtieth of a second: one frame's walk is more than a cell.
    bool LongFrames() const { return Step() > 1.0 / 30.0; }
    // One frame's walk.
    float Stride() const;
    float Health() const;
    float MaxHealth() const;
    const ztengine::PlayerStatus& Status() const;
    const ztengine::AISpawner& Enemies() const;
    const ztengine::LevelLayout& Layout() const;

    // The map of the current floor. Outside it every cell reads as empty ground ('.').
    int Rows() const;
    int Columns() const;
    char Cell(int column, int row) const;
    // A fight is on: the room's doors are shut.
    bool DoorsShut() const;
    // Walkable by the map: floor, open doors, pillars' free cells, hazards (not the stairs).
    bool Open(int column, int row) const;
    // Spikes and goo: walkable, but they hurt or hold.
    bool Hazard(int column, int row) const;
    bool HazardNear(const ztmath::Vector3& point, float radius) const;
    // The distance from a point to the nearest hazard cell's square within `radius` (or more).
    float HazardDistance(const ztmath::Vector3& point, float radius) const;
    // A straight walk (`halfWidth` to each side of the line) from one point to another crosses
    // only open cells, and with `avoidHazards` none of spikes or goo either.
    bool ClearLine(const ztmath::Vector3& from, const ztmath::Vector3& to, bool avoidHazards = false,
                   float halfWidth = kBodyHalfWidth) const;
    // Whether a point is seen from another: no wall between them but where the point stands.
    bool InView(const ztmath::Vector3& from, const ztmath::Vector3& to) const;
    // A step from one point to another keeps clear of walls by `wallHalfWidth` and out of the
    // hazards' reach; within the reach of one where it starts, it may only step away from it.
    bool SafeLine(const ztmath::Vector3& from, const ztmath::Vector3& to, float wallHalfWidth,
                  float hazardReach = kHazardReach) const;
    // The hazards' part of that alone.
    bool OffHazards(const ztmath::Vector3& from, const ztmath::Vector3& to, float hazardReach = kHazardReach) const;
    ztmath::Vector3 OpenCellNear(const ztmath::Vector3& point) const;
    // The nearest open cell that is no hazard, nor beside one where there is a choice.
    ztmath::Vector3 SafeCellNear(const ztmath::Vector3& point) const;
    // The room a point stands inside (away from its walls), or -1.
    int RoomOf(const ztmath::Vector3& point) const;

    // Whether an enemy (its index among the spawner's) still stands, not falling.
    bool Standing(size_t enemy) const;
    // The nearest enemy, one in sight before a nearer one behind a wall; -1 when none.
    int NearestEnemy(bool standingOnly) const;
    // Where sparks gather now: an enemy comes in at each such point when they have gathered
    // (two seconds after they first show). One point per place.
    std::vector<ztmath::Vector3> Gathering() const;
    // The orb lying on this floor for the taking, if any.
    std::optional<ztmath::Vector3> OrbLying(const ztmath::Vector3& eye) const;

private:
    bool Unblocked(const ztmath::Vector3& from, const ztmath::Vector3& to, bool avoidHazards, float halfWidth,
                   bool endSeen) const;

    AppFixture& m_game;
    // The game's records, looked up once: they live as long as the game.
    mutable const ztengine::LevelLayout* m_layout = nullptr;
    mutable const ztengine::PlayerStatus* m_status = nullptr;
    mutable const ztengine::AISpawner* m_spawner = nullptr;
};

}  // namespace zttest::pilot
