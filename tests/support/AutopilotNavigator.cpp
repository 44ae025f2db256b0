#include "support/AutopilotNavigator.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <queue>
#include <utility>

namespace zttest::pilot {

using ztmath::Vector3;

const Vector3 kReturnPortal(525.0f, 511.0f, 550.0f);

namespace {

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

// Calls `step(column, row, length)` for each of the eight neighbours of (column, row) a walker
// can step to: inside the grid, passable, and no corner cut past a wall.
template <typename Passable, typename Step>
void ForEachStep(int column, int row, int columns, int rows, const Passable& passable, const Step& step)
{
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
            const int nc = column + dc;
            const int nr = row + dr;
            if ((dr == 0 && dc == 0) || nc < 0 || nr < 0 || nc >= columns || nr >= rows || !passable(nc, nr))
                continue;
            if (dr != 0 && dc != 0 && (!passable(column + dc, row) || !passable(column, row + dr)))
                continue;
            step(nc, nr, (dr != 0 && dc != 0) ? 1.4142f : 1.0f);
        }
}

}  // namespace

void Navigator::NewFloor()
{
    m_path.clear();
    m_pathTarget = Vector3(1e9f, 0.0f, 1e9f);
}

float Navigator::EnterCost(int column, int row) const
{
    float cost = 0.0f;
    if (m_sight.Hazard(column, row))
        cost += kHazardCost;
    else if (m_sight.Cell(column, row) == '^')
        cost += kIceCost;
    // Keep off the walls, and off the cells beside a hazard (spikes reach into them) where
    // there is room.
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
            if (dr == 0 && dc == 0)
                continue;
            if (!m_sight.Open(column + dc, row + dr))
                cost += kWallBerthCost;
            else if (m_sight.Hazard(column + dc, row + dr))
                cost += (dr == 0 || dc == 0) ? kHazardBerthCost : 0.5f * kHazardBerthCost;
        }
    return cost;
}

const std::vector<float>& Navigator::WayField(int goalColumn, int goalRow) const
{
    const int rows = m_sight.Rows();
    const int columns = m_sight.Columns();
    const int goal = goalRow * columns + goalColumn;
    const size_t cells = static_cast<size_t>(rows * columns);
    // Made again when the goal moves to another cell and now and then (doors open and shut).
    if (goal == m_fieldGoal && m_field.size() == cells && m_log.Now() - m_fieldAt < kFieldSeconds)
        return m_field;
    m_fieldGoal = goal;
    m_fieldAt = m_log.Now();
    m_field.assign(cells, kNoWay);
    if (goalColumn < 0 || goalRow < 0 || goalColumn >= columns || goalRow >= rows)
        return m_field;
    auto passable = [&](int c, int r) { return (c == goalColumn && r == goalRow) || m_sight.Open(c, r); };
    std::vector<float> enter(cells, 0.0f);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            enter[static_cast<size_t>(r * columns + c)] = EnterCost(c, r);
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    m_field[static_cast<size_t>(goal)] = 0.0f;
    open.push({0.0f, goal});
    while (!open.empty()) {
        const auto [cost, at] = open.top();
        open.pop();
        if (cost > m_field[static_cast<size_t>(at)])
            continue;
        const int c = at % columns;
        const int r = at / columns;
        // The walker steps from the neighbour into this cell and pays for entering it.
        const float step = enter[static_cast<size_t>(at)];
        ForEachStep(c, r, columns, rows, passable, [&](int nc, int nr, float length) {
            const float next = cost + length + step;
            const size_t ni = static_cast<size_t>(nr * columns + nc);
            if (next < m_field[ni]) {
                m_field[ni] = next;
                open.push({next, nr * columns + nc});
            }
        });
    }
    return m_field;
}

std::vector<Vector3> Navigator::FindPath(const Vector3& from, const Vector3& to) const
{
    const int rows = m_sight.Rows();
    const int columns = m_sight.Columns();
    std::vector<Vector3> path;
    if (rows == 0 || columns == 0)
        return path;
    const Vector3 start = m_sight.OpenCellNear(from);
    const int gc = CellOf(to.x);
    const int gr = CellOf(to.z);
    int c = CellOf(start.x);
    int r = CellOf(start.z);
    if (c < 0 || r < 0 || c >= columns || r >= rows || gc < 0 || gr < 0 || gc >= columns || gr >= rows)
        return path;
    const std::vector<float>& field = WayField(gc, gr);
    if (field[static_cast<size_t>(r * columns + c)] >= kNoWay)
        return path;
    auto passable = [&](int column, int row) { return (column == gc && row == gr) || m_sight.Open(column, row); };
    // Down the field from the start: each step to the neighbour whose way on is cheapest.
    path.push_back(CellCentre(c, r, from.y));
    for (int guard = rows * columns; (c != gc || r != gr) && guard > 0; --guard) {
        float best = kNoWay;
        int bc = c;
        int br = r;
        ForEachStep(c, r, columns, rows, passable, [&](int nc, int nr, float length) {
            const float way = field[static_cast<size_t>(nr * columns + nc)] + length + EnterCost(nc, nr);
            if (way < best) {
                best = way;
                bc = nc;
                br = nr;
            }
        });
        if (bc == c && br == r)
            return {};
        c = bc;
        r = br;
        path.push_back(CellCentre(c, r, from.y));
    }
    return path;
}

bool Navigator::WalkTo(const Vector3& target, float arrive)
{
    const Vector3 eye = m_sight.Eye();
    if (Flat(eye, target) <= arrive)
        return true;
    // Walking makes progress while it gets nearer to where it goes.
    const float distance = Flat(eye, target);
    if (Flat(target, m_pathTarget) > 1.0f) {
        m_bestDistance = distance;
        m_bestAt = m_log.Now();
        m_targetSince = m_log.Now();
    }
    // Nearer counts only to a goal kept for a while: goals that take turns are no progress.
    if (distance < m_bestDistance - 3.0f && m_log.Now() - m_targetSince > 1.0) {
        m_bestDistance = distance;
        m_bestAt = m_log.Now();
        m_log.Progress("");
    }
    return WalkPath(target);
}

bool Navigator::WalkPath(const Vector3& target)
{
    const Vector3 eye = m_sight.Eye();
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
    if (m_sight.LongFrames())
        return StrideTowards(target);
    // Wedged on a corner the map does not show (a pillar's edge by a gap the body only just
    // fits): a step to one side, then on.
    if (Sidestepping())
        return false;
    // Only a walk that goes on counts: standing to fight or to turn is not being wedged.
    if (Flat(eye, m_wedgeFrom) > 1.0f || m_log.Now() - m_wedgeSeen > 0.1) {
        m_wedgeFrom = eye;
        m_wedgeAt = m_log.Now();
    } else if (m_log.Now() - m_wedgeAt > 1.0) {
        StartSidestep();
        m_wedgeAt = m_log.Now();
    }
    m_wedgeSeen = m_log.Now();
    // The farthest point ahead that can be walked to in a straight line.
    while (m_pathIndex + 1 < m_path.size() && Flat(eye, m_path[m_pathIndex]) < 6.0f)
        ++m_pathIndex;
    size_t aim = m_pathIndex;
    for (size_t i = m_pathIndex + 1; i < m_path.size() && i < m_pathIndex + 10; ++i)
        if (m_sight.SafeLine(eye, m_path[i], kBodyHalfWidth))
            aim = i;
    const Vector3 point = m_path[aim];
    const Vector3 d = point - eye;
    const float bearing = std::atan2(d.x, d.z) * kDegrees;
    m_hands.Turn(bearing, 0.0f);
    // The body walks the view it had when the frame began: near the point, a sharp turn walked
    // at once goes round it (a coin circled for ever at a frame's walk from it), so it is made
    // standing.
    m_hands.Walk(kForward, Flat(eye, point) > 3.0f * m_sight.Stride() || std::fabs(WrapDegrees(bearing - m_sight.Yaw())) < 30.0f);
    return false;
}

void Navigator::WalkStraight(const Vector3& target)
{
    const Vector3 eye = m_sight.Eye();
    const float distance = Flat(eye, target);
    if (Flat(target, m_pathTarget) > 1.0f) {
        m_pathTarget = target;
        m_bestDistance = distance;
        m_bestAt = m_log.Now();
    }
    if (distance < m_bestDistance - 2.0f) {
        m_bestDistance = distance;
        m_bestAt = m_log.Now();
        m_log.Progress("");
    }
    const Vector3 d = target - eye;
    const float bearing = std::atan2(d.x, d.z) * kDegrees;
    if (m_sight.LongFrames()) {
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
        const float stride = m_sight.Stride();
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
        m_hands.Turn(heading, 0.0f);
        if (std::fabs(WrapDegrees(heading - m_sight.Yaw())) < 2.0f)
            BeginStride(eye, heading);
        return;
    }
    m_hands.Turn(bearing, 0.0f);
    if (Sidestepping())
        return;
    // A tree or a rock in the way: a step to one side, then on.
    if (m_log.Now() - m_bestAt > 1.0) {
        StartSidestep();
        m_bestAt = m_log.Now();
    }
    m_hands.Walk(kForward, true);
}

bool Navigator::Sidestepping()
{
    if (m_sidestep <= 0)
        return false;
    --m_sidestep;
    m_hands.Walk(m_sidestepKey, true);
    m_hands.Walk(kForward, true);
    return true;
}

void Navigator::StartSidestep()
{
    // To the other side than the last time, for four tenths of a second.
    m_sidestepKey = m_sidestepKey == kLeft ? kRight : kLeft;
    m_sidestep = std::max(1, static_cast<int>(0.4 / m_sight.Step()));
}

Vector3 Navigator::TwoStridesTo(const Vector3& spot) const
{
    // Any spot within two strides is reached exactly by two whole strides, by the point a stride
    // from both; the turning point is taken on the side away from the portal back into the
    // dungeon.
    const Vector3 eye = m_sight.Eye();
    const float stride = m_sight.Stride();
    const float apart = Flat(eye, spot);
    if (apart >= 2.0f * stride || apart < 0.5f || std::fabs(apart - stride) < 0.5f)
        return Vector3(spot.x, eye.y, spot.z);
    const auto [a, b] = TurningPoints(eye, spot, stride);
    const Vector3 turn = Flat(a, kReturnPortal) > Flat(b, kReturnPortal) ? a : b;
    return Vector3(turn.x, eye.y, turn.z);
}

bool Navigator::StrideUnderWay()
{
    // A key held for a frame walks in the next, and the view shows it a frame after that.
    if (m_strideWait <= 0)
        return false;
    --m_strideWait;
    return true;
}

std::optional<bool> Navigator::LastStrideStopped(const Vector3& eye)
{
    if (!m_strideMade)
        return std::nullopt;
    m_strideMade = false;
    return Flat(eye, m_strideFrom) < 2.0f;
}

void Navigator::BeginStride(const Vector3& eye, float bearing)
{
    m_hands.Walk(kForward, true);
    m_strideWait = 2;
    m_strideMade = true;
    m_strideFrom = eye;
    m_strideBearing = bearing;
}

float Navigator::WayLeft(const Vector3& point) const
{
    const int columns = m_sight.Columns();
    const int c = CellOf(point.x);
    const int r = CellOf(point.z);
    if (c < 0 || r < 0 || c >= columns || static_cast<size_t>(r * columns + c) >= m_field.size())
        return 1e30f;
    return m_field[static_cast<size_t>(r * columns + c)];
}

bool Navigator::StrideTowards(const Vector3& target)
{
    const int rows = m_sight.Rows();
    const int columns = m_sight.Columns();
    const Vector3 eye = m_sight.Eye();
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
    // The way left from every cell to the target's, over the open cells, as the path is found.
    const int goal = CellOf(target.z) * columns + CellOf(target.x);
    if (goal != m_wayLeftGoal) {
        m_wayLeftGoal = goal;
        m_wayBest = 1e30f;
        m_wayBestAt = m_log.Now();
    }
    if (CellOf(target.x) < 0 || CellOf(target.z) < 0 || CellOf(target.x) >= columns || CellOf(target.z) >= rows)
        return false;
    WayField(CellOf(target.x), CellOf(target.z));
    // Every heading round the compass: where a stride that way ends (short of the first wall
    // on the way, where the game stops the body), and how much way is left from there or after
    // one stride more (a doorway is passed straight through only from in line with it, and
    // the stride to get in line may lead no nearer).
    // 0 closed, 1 open, 2 a hazard: strides keep off hazards while any other stride will do.
    std::vector<char> open(static_cast<size_t>(rows * columns));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            open[static_cast<size_t>(r * columns + c)] = !m_sight.Open(c, r) ? 0 : m_sight.Hazard(c, r) ? 2 : 1;
    bool avoidHazards = true;
    const float stride = m_sight.Stride();
    const float radius = 2.5f;
    // The cell a stride starts in does not stop it, open or not (a barrel pushed aside, say).
    // Pressed against a pillar (the map counts its whole cell, the pillar is narrower, so the
    // body can rest inside the cell's edge), `pressed` lets the body's flanks start in the
    // cells it already touches, so that it may walk off along the pillar or away from it.
    auto landing = [&](const Vector3& from, float bearing, bool pressed = false) {
        const float a = bearing / kDegrees;
        const Vector3 u(std::sin(a), 0.0f, std::cos(a));
        const Vector3 side(-u.z, 0.0f, u.x);
        const int ownColumn = CellOf(from.x);
        const int ownRow = CellOf(from.z);
        auto touched = [&](int c, int r) {
            for (float dx : {-radius, 0.0f, radius})
                for (float dz : {-radius, 0.0f, radius})
                    if (CellOf(from.x + dx) == c && CellOf(from.z + dz) == r)
                        return true;
            return false;
        };
        auto free = [&](const Vector3& q, bool flank) {
            const int c = CellOf(q.x);
            const int r = CellOf(q.z);
            if ((c == ownColumn && r == ownRow) || (flank && pressed && touched(c, r)))
                return true;
            if (c < 0 || r < 0 || c >= columns || r >= rows)
                return false;
            const char cell = open[static_cast<size_t>(r * columns + c)];
            return cell == 1 || (cell == 2 && !avoidHazards);
        };
        // How near a point comes to a hazard's square, when one lies within reach.
        auto hazardNear = [&](const Vector3& q) {
            const int c = CellOf(q.x);
            const int r = CellOf(q.z);
            bool any = false;
            for (int dr = -1; dr <= 1 && !any; ++dr)
                for (int dc = -1; dc <= 1 && !any; ++dc)
                    any = c + dc >= 0 && r + dr >= 0 && c + dc < columns && r + dr < rows &&
                          open[static_cast<size_t>((r + dr) * columns + c + dc)] == 2;
            return any ? m_sight.HazardDistance(q, kHazardReach) : kHazardReach;
        };
        const float startNear = avoidHazards ? hazardNear(from) : kHazardReach;
        Vector3 end = from;
        for (float d = 1.0f; d <= stride; d += 1.0f) {
            const Vector3 p = from + u * d;
            if (!free(p + u * radius, false) || !free(p + side * radius, true) || !free(p - side * radius, true))
                break;
            // A wall stops the body, spikes do not: a stride that would pass within their reach
            // (coming nearer than it starts) is no stride while others will do.
            if (avoidHazards) {
                const float near = hazardNear(p);
                if (near < kHazardReach && near < startNear - 0.25f)
                    return from;
            }
            end = p;
        }
        return end;
    };
    float bestScore = 1e30f;
    float bestBearing = 0.0f;
    const float here = WayLeft(eye);
    if (here < m_wayBest - 0.5f) {
        m_wayBest = here;
        m_wayBestAt = m_log.Now();
    } else if (m_log.Now() - m_wayBestAt > 12.0 && m_wander == 0) {
        m_wander = 4;
        m_wayBestAt = m_log.Now();
        m_log.Say("no nearer for 12 s: a few strides at random");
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
    for (const auto& [avoid, pressed] : {std::pair{true, false}, std::pair{true, true}, std::pair{false, false},
                                        std::pair{false, true}}) {
        if (bestScore < 1e29f)
            break;
        avoidHazards = avoid;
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
    avoidHazards = true;
    // A doorway on the way ahead is passed in one stride only from a spot in line with it: that
    // spot, reached exactly by two whole strides (by the point a stride from both), is worth
    // what the stride through the doorway reaches.
    // The way ahead begins at the point of the planned path nearest the player.
    size_t nearest = 0;
    for (size_t k = 1; k < m_path.size(); ++k)
        if (Flat(eye, m_path[k]) < Flat(eye, m_path[nearest]))
            nearest = k;
    for (size_t i = std::max<size_t>(nearest, 1); i + 1 < m_path.size() && i < nearest + 12; ++i) {
        if (m_sight.Cell(CellOf(m_path[i].x), CellOf(m_path[i].z)) != '+')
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
    m_hands.Turn(bestBearing, 0.0f);
    // The body walks the view it had when the frame began: the stride waits for the turn.
    if (std::fabs(WrapDegrees(bestBearing - m_sight.Yaw())) < 2.0f) {
        if (m_wander > 0)
            --m_wander;
        BeginStride(eye, bestBearing);
        m_strideOrigins.push_back(eye);
        if (m_strideOrigins.size() > 6)
            m_strideOrigins.erase(m_strideOrigins.begin());
        if (m_failedBearings.size() >= 3)
            m_hands.Tap(GLFW_KEY_SPACE);
    }
    return false;
}

}  // namespace zttest::pilot
