/*
 * Decides whether a coin still lies where the player can reach it and, if not, where to set it
 * down again, either on a dungeon's character grid or inside the hub's square. A position maps to
 * the cell (round(x / kCoinCellSize), round(z / kCoinCellSize)), and a cell maps back to its
 * centre the same way. Cells are classed by their character: floor cells can take a coin, other
 * walkable cells can only be crossed, and anything off the grid reads as '.', which is neither.
 * Room placement floods the walkable cells around the drop, stopping at '+' cells, and picks the
 * floor cell nearest to where the coin was lost.
 */
#include "core/subsys/CollectibleSystem/CoinGround.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ztengine {

namespace {

// Rows may differ in length, so the column is checked against its own row.
char CellCharacter(const LevelLayout& layout, GridCell cell)
{
    if (cell.row < 0 || cell.row >= static_cast<int>(layout.m_rows.size()))
        return '.';
    const auto& row = layout.m_rows[static_cast<size_t>(cell.row)];
    if (cell.column < 0 || cell.column >= static_cast<int>(row.size()))
        return '.';
    return row[static_cast<size_t>(cell.column)];
}

// Open floor a coin can be set down on: nothing stands there and stepping on it does no harm.
bool FloorCell(const LevelLayout& layout, GridCell cell)
{
    switch (CellCharacter(layout, cell)) {
    case ' ': case ',': case '*': case '!': case 'B': case '?':
        return true;
    default:
        return false;
    }
}

float HorizontalDistanceSquared(GridCell cell, const ztmath::Vector3& p)
{
    // Column maps to x and row maps to z, the inverse of CellAt. y is ignored.
    const float dx = static_cast<float>(cell.column) * kCoinCellSize - p.x;
    const float dz = static_cast<float>(cell.row) * kCoinCellSize - p.z;
    return dx * dx + dz * dz;
}

ztmath::Vector3 SetDownOn(GridCell cell)
{
    return {static_cast<float>(cell.column) * kCoinCellSize, kCoinSetDownHeight,
            static_cast<float>(cell.row) * kCoinCellSize};
}

// The floor cell nearest to `p` anywhere on the grid.
std::optional<GridCell> NearestFloorCell(const LevelLayout& layout, const ztmath::Vector3& p)
{
    std::optional<GridCell> best;
    float bestDistance = 0.0f;
    // Only a strictly smaller distance replaces the best cell, so ties keep the first cell found:
    // the lowest row, then the lowest column. A grid with no floor cell gives nullopt.
    for (int r = 0; r < static_cast<int>(layout.m_rows.size()); ++r)
        for (int c = 0; c < static_cast<int>(layout.m_rows[static_cast<size_t>(r)].size()); ++c) {
            const GridCell cell{c, r};
            if (!FloorCell(layout, cell))
                continue;
            const float d = HorizontalDistanceSquared(cell, p);
            if (!best || d < bestDistance) {
                best = cell;
                bestDistance = d;
            }
        }
    return best;
}

}  // namespace

GridCell CellAt(const ztmath::Vector3& position)
{
    const auto cell = [](float coordinate) {
        // Rounds to the nearest cell, with halves going up: 2.5 cell sizes gives floor(3.0) = 3,
        // and -0.5 gives floor(0.0) = 0.
        const float index = std::floor(coordinate / kCoinCellSize + 0.5f);
        // Indices outside (-kCoinFarCell, kCoinFarCell) are clamped before the int cast, which
        // keeps the cast in range. NaN fails both tests and gives kCoinFarCell.
        if (index > -static_cast<float>(kCoinFarCell) && index < static_cast<float>(kCoinFarCell))
            return static_cast<int>(index);
        return index < 0.0f ? -kCoinFarCell : kCoinFarCell;
    };
    // x gives the column and z gives the row.
    return {cell(position.x), cell(position.z)};
}

bool WalkableCell(const LevelLayout& layout, GridCell cell)
{
    if (FloorCell(layout, cell))
        return true;
    switch (CellCharacter(layout, cell)) {
    case '+': case '-': case ':': case '^': case '~': case 'Z':
        return true;
    default:
        return false;
    }
}

bool CoinReachableInDungeon(const LevelLayout& layout, const ztmath::Vector3& position, bool atRest)
{
    // A non-finite position counts as unreachable.
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
        return false;
    if (position.y < kDungeonFallLimit)
        return false;
    // Over a walkable cell and above the fall limit, the coin counts as reachable whether it is at
    // rest or in flight.
    if (WalkableCell(layout, CellAt(position)))
        return true;
    // Over a wall in flight it may still come down on either side.
    return !atRest && position.y > kDungeonWallTop;
}

bool CoinReachableInHub(const ztmath::Vector3& position)
{
    return std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z) &&
           position.y > kHubFallLimit && position.x > kHubLow && position.x < kHubHigh && position.z > kHubLow &&
           position.z < kHubHigh;
}

std::optional<ztmath::Vector3> CoinPlaceInRoom(const LevelLayout& layout, const ztmath::Vector3& droppedAt,
                                               const ztmath::Vector3& lostAt)
{
    // The room starts at the drop: an enemy pressed against a wall may die with its centre in
    // the wall's cell, and then the room is the floor nearest to it.
    GridCell start = CellAt(droppedAt);
    // A start off the grid, in a non-walkable cell or on '+' moves to the nearest floor cell
    // anywhere on the grid. If the grid has no floor cell, the coin has no place.
    if (!WalkableCell(layout, start) || CellCharacter(layout, start) == '+') {
        const std::optional<GridCell> nearest = NearestFloorCell(layout, droppedAt);
        if (!nearest)
            return std::nullopt;
        start = *nearest;
    }

    // The room: every walkable cell reached from the start without going through a door.
    const int rows = static_cast<int>(layout.m_rows.size());
    // The mark grid spans the longest row. Cells past a shorter row's end read as '.' and are
    // never entered.
    int columns = 0;
    for (const auto& row : layout.m_rows)
        columns = std::max(columns, static_cast<int>(row.size()));
    std::vector<char> seen(static_cast<size_t>(rows * columns), 0);
    std::vector<GridCell> open{start};
    // start is on the grid here, because it is either walkable or a floor cell found by the scan.
    seen[static_cast<size_t>(start.row * columns + start.column)] = 1;
    std::optional<GridCell> best;
    float bestDistance = 0.0f;
    while (!open.empty()) {
        const GridCell cell = open.back();
        open.pop_back();
        if (FloorCell(layout, cell)) {
            const float d = HorizontalDistanceSquared(cell, lostAt);
            // Ties go to the lower row, then the lower column, so the result does not depend on
            // the order the stack visits cells.
            if (!best || d < bestDistance || (d == bestDistance && (cell.row < best->row ||
                                                                    (cell.row == best->row && cell.column < best->column)))) {
                best = cell;
                bestDistance = d;
            }
        }
        const GridCell next[] = {{cell.column + 1, cell.row},
                                 {cell.column - 1, cell.row},
                                 {cell.column, cell.row + 1},
                                 {cell.column, cell.row - 1}};
        // Cells are marked when pushed, so each is pushed at most once and the loop ends after at
        // most rows × columns pops.
        for (const GridCell& n : next) {
            if (n.row < 0 || n.row >= rows || n.column < 0 || n.column >= columns)
                continue;
            char& mark = seen[static_cast<size_t>(n.row * columns + n.column)];
            // '+' cells are walkable but end the room, so the fill never crosses one.
            if (mark != 0 || !WalkableCell(layout, n) || CellCharacter(layout, n) == '+')
                continue;
            mark = 1;
            open.push_back(n);
        }
    }
    if (!best)
        return std::nullopt;
    // Walkable cells that are not floor are crossed but never chosen, so the coin always lands on
    // floor.
    return SetDownOn(*best);
}

ztmath::Vector3 CoinPlaceInHub(const ztmath::Vector3& droppedAt)
{
    // Keeps the coin 10 units inside each edge: an x just below kHubLow becomes kHubLow + 10.
    constexpr float kInside = 10.0f;
    auto inside = [](float v) {
        // A non-finite coordinate goes to the hub's middle.
        return std::isfinite(v) ? std::clamp(v, kHubLow + kInside, kHubHigh - kInside) : (kHubLow + kHubHigh) * 0.5f;
    };
    // The height is always the hub ground plus the set-down height, whatever height the coin was
    // dropped from.
    return {inside(droppedAt.x), kHubGround + kCoinSetDownHeight, inside(droppedAt.z)};
}

}  // namespace ztengine
