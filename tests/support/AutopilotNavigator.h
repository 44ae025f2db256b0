#pragma once
// Navigation: the way over the map to a point, walked by the keys. At short frames the walk
// follows a path of cells, cutting straight to the farthest point in a clear line; at long
// frames (a frame's walk longer than a doorway is wide) it goes stride by stride, each stride
// chosen two strides ahead over the map and waited for before the next. In town, where the map
// says nothing, it walks straight and steps aside from what stops it.
#include <cstdint>
#include <vector>

#include "core/math/Vector3.h"
#include "support/AutopilotHands.h"
#include "support/AutopilotLog.h"
#include "support/AutopilotSight.h"

namespace zttest::pilot {

// No way to the goal from a cell.
constexpr float kNoWay = 1e30f;
// What entering a cell costs beyond its length, in cells: spikes and goo are walked only when
// no other way leads on; ice slides; a berth is kept from walls and hazards where there is room.
constexpr float kHazardCost = 60.0f;
constexpr float kIceCost = 2.0f;
constexpr float kWallBerthCost = 0.15f;
constexpr float kHazardBerthCost = 20.0f;
// Doors open and shut: a way field is searched again after this long.
constexpr double kFieldSeconds = 0.5;

// In town: where the town portal back into the dungeon opens; walks keep clear of it.
extern const ztmath::Vector3 kReturnPortal;

class Navigator {
public:
    Navigator(const Sight& sight, Hands& hands, Logbook& log) : m_sight(sight), m_hands(hands), m_log(log) {}

    // A new floor: no plan of the last one holds.
    void NewFloor();
    // Walks towards a point over the map; true once within `arrive` of it (on the flat).
    bool WalkTo(const ztmath::Vector3& target, float arrive);
    // Walks straight at a point (in town), stepping aside from whatever stops it.
    void WalkStraight(const ztmath::Vector3& target);
    // Where to stride for a spot within two strides to be reached exactly by two whole ones.
    ztmath::Vector3 TwoStridesTo(const ztmath::Vector3& spot) const;
    // The cheapest way over the map's cells from one point to another (empty when none).
    std::vector<ztmath::Vector3> FindPath(const ztmath::Vector3& from, const ztmath::Vector3& to) const;
    // Game seconds since the walk last got nearer to where it goes.
    double SinceNearer() const { return m_log.Now() - m_bestAt; }
    // The strides' memory of where they began is forgotten (a fresh try of old goals).
    void ForgetStrideOrigins() { m_strideOrigins.clear(); }
    const ztmath::Vector3& Target() const { return m_pathTarget; }

private:
    bool WalkPath(const ztmath::Vector3& target);
    // A side step under way (true), keys held for it; and the start of one, to the other side.
    bool Sidestepping();
    void StartSidestep();
    // Strides at long frames: still waiting to see the last one made; whether the last one went
    // nowhere (once per stride, nothing when none was made); and the start of one.
    bool StrideUnderWay();
    std::optional<bool> LastStrideStopped(const ztmath::Vector3& eye);
    void BeginStride(const ztmath::Vector3& eye, float bearing);
    bool StrideTowards(const ztmath::Vector3& target);
    // The way left from a point's cell to the target of the last stride plan, in cells.
    float WayLeft(const ztmath::Vector3& point) const;
    // What stepping into a cell costs on top of its length: hazards, ice, and a berth kept
    // from walls and hazards.
    float EnterCost(int column, int row) const;
    // The one path search: the way left from every cell to the goal cell, over the open cells,
    // cheapest first (kept for a moment and for the same goal).
    const std::vector<float>& WayField(int goalColumn, int goalRow) const;

    const Sight& m_sight;
    Hands& m_hands;
    Logbook& m_log;

    // The path of cells and the point it leads to.
    std::vector<ztmath::Vector3> m_path;
    size_t m_pathIndex = 0;
    ztmath::Vector3 m_pathTarget;
    int m_replan = 0;
    // Getting nearer: the best distance so far to the current target and when.
    float m_bestDistance = 1e30f;
    double m_bestAt = 0.0;
    double m_targetSince = 0.0;
    // Wedged on what the map does not show: where the body stood still and the side step.
    ztmath::Vector3 m_wedgeFrom;
    double m_wedgeAt = 0.0;
    double m_wedgeSeen = -1.0;
    int m_sidestep = 0;
    MoveKey m_sidestepKey = kForward;
    // The way field of the last goal searched.
    mutable std::vector<float> m_field;
    mutable int m_fieldGoal = -1;
    mutable double m_fieldAt = 0.0;
    // The stride planner's goal and strides.
    int m_wayLeftGoal = -1;
    int m_strideWait = 0;
    bool m_strideMade = false;
    ztmath::Vector3 m_strideFrom;
    float m_strideBearing = 0.0f;
    std::vector<float> m_failedBearings;
    float m_strideBias = 0.0f;
    std::vector<ztmath::Vector3> m_strideOrigins;
    // Strides that lead no nearer for a while (strides too long for the room, taking turns
    // between two spots): a few strides at random, from the autopilot's own numbers.
    float m_wayBest = 1e30f;
    double m_wayBestAt = 0.0;
    int m_wander = 0;
    uint32_t m_wanderSeed = 12345u;
};

}  // namespace zttest::pilot
