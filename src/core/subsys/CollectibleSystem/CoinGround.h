#pragma once
// Where a coin may lie. The coins' bounce is strong enough to wedge one into a wall cell, lay it
// on top of a wall or shoot it through one into the solid rock around the rooms, where no player
// can reach it. Such a coin is put back on the floor of the room it was dropped in.
#include <optional>

#include "core/math/Vector3.h"
#include "core/subsys/sharedData/LevelRecords.h"

namespace ztengine {

// A dungeon cell is 10 units; cell (column, row) is centred on (10 column, 10 row).
constexpr float kCoinCellSize = 10.0f;
// The walls stand 68 units high on the floor slab, whose top is at height 0.
constexpr float kDungeonWallTop = 68.0f;
// Below this a coin has fallen out of the dungeon.
constexpr float kDungeonFallLimit = -10.0f;
// The top of the hub's ground body and the walls around its play area (x and z from 100 to 900).
constexpr float kHubGround = 501.0f;
constexpr float kHubFallLimit = 490.0f;
constexpr float kHubLow = 100.0f;
constexpr float kHubHigh = 900.0f;
// A coin put back is set down this high above the floor, and falls the rest.
constexpr float kCoinSetDownHeight = 2.0f;

struct GridCell {
    int column = 0;
    int row = 0;
};

// A cell this many cells out lies outside every grid. A position farther out than that, or not
// a finite number, is taken to be in it (on its own side of the grid), so that no coordinate is
// turned into a number an int cannot hold.
constexpr int kCoinFarCell = 1 << 20;

GridCell CellAt(const ztmath::Vector3& position);

// A player can walk onto the cell: floor, a door, a trap or a spawn mark; not a wall, the solid
// rock, a pillar, a chest, a rock or the stairs down (which end the floor at once).
bool WalkableCell(const LevelLayout& layout, GridCell cell);

// Whether a coin at `position` lies where a player can pick it up in this dungeon. A coin
// outside the walkable cells counts as lost once it rests there, and at once when it is inside
// the wall's height (in the rock itself) or has fallen below the floor.
bool CoinReachableInDungeon(const LevelLayout& layout, const ztmath::Vector3& position, bool atRest);

// The same in the hub: above its ground and inside its walls.
bool CoinReachableInHub(const ztmath::Vector3& position);

// Where a lost coin goes back in a dungeon: the floor cell nearest to `lostAt` among the cells of
// the room (or corridor) that holds `droppedAt`, reached from there without passing a door. None
// when the layout has no floor at all.
std::optional<ztmath::Vector3> CoinPlaceInRoom(const LevelLayout& layout, const ztmath::Vector3& droppedAt,
                                               const ztmath::Vector3& lostAt);

// Where a lost coin goes back in the hub: above the ground where it was dropped, inside the walls.
ztmath::Vector3 CoinPlaceInHub(const ztmath::Vector3& droppedAt);

}  // namespace ztengine
