// Gold never lost: coins dropped where enemies die against the walls, in the corners, beside the
// pillars and at the shut doors of a real floor (the map generator's rooms, loaded by the level
// system into one 10 x 68 x 10 box per wall cell) end on a cell a player can walk to, at short
// and long frames, however they bounce. Also where a lost coin is put back: on the floor of the
// room it was dropped in, nearest to where it was lost, never behind a door.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/UI/UIElementManager.h"
#include "core/graphics/Graphics2D.h"
#include "core/gui/GuiHarness.h"
#include "core/subsys/CollectibleSystem/CoinGround.h"
#include "core/subsys/CollectibleSystem/CollectibleSystem.h"
#include "core/subsys/DungeonGenerator/DungeonGenerator.h"
#include "core/subsys/LevelSystem/LevelSystem.h"
#include "core/subsys/sharedData/GameStats.h"
#include "core/subsys/sharedData/Gold.h"
#include "platform/CRand.h"
#include "support/AppFixture.h"
#include "support/LevelTestApp.h"
#include "support/TestSupport.h"

namespace {

using ztengine::CoinRecord;
using ztengine::GridCell;
using ztengine::LevelLayout;
using ztmath::Vector3;

// A floor of the red dungeon as the game builds it, with gold coins, and nobody near them.
class CoinFloorApp : public zttest::LevelTestApp {
public:
    CoinFloorApp() : m_workDir(zttest::MakeRuntimeWorkspace("coins-in-rooms")), m_previousDir(std::filesystem::current_path())
    {
        std::filesystem::current_path(m_workDir);
        zttest::CaptureStdout([&] { m_messagingSystem.LoadEventNames((zttest::DataDir() / "EventNames.txt").c_str()); });
        ztengine::UIElementManager::GetInstance().Reset();
        ztengine::UIElementManager::GetInstance().m_refInput = &input;
        m_graphics2DService = &graphics2D;
        AddSharedData<ztengine::Gold>("Gold");
        AddSharedData<ztengine::GoldDropQueue>("GoldDropQueue");
        AddSharedData<ztgame::GameStats>("GameStats")->m_printOnChange = false;
        // The level's models at the sizes of the game's own: a wall cell one box 10 wide, 68 high
        // and 10 deep, a door 10 x 31 x 10, the floor slab 1600 x 4 x 1200, a pillar 6.5 across.
        SizedModel("DRedWall_Model", Vector3(7.7f, 6.8f, 0.834f));
        SizedModel("dungeon_door_model", Vector3(1.0f, 1.0f, 1.0f));
        SizedModel("DRedFloor_Model", Vector3(8.0f, 8.0f, 1.0f));
        SizedModel("DRedCeiling_Model", Vector3(8.0f, 8.0f, 1.0f));
        SizedModel("castlepillar", Vector3(1.0f, 6.0f, 1.0f));
    }
    ~CoinFloorApp() override
    {
        ztengine::UIElementManager::GetInstance().Reset();
        std::error_code ignored;
        std::filesystem::current_path(m_previousDir, ignored);
    }

    std::filesystem::path m_workDir;
    std::filesystem::path m_previousDir;
    ztengine::Graphics2D graphics2D;
};

// Where enemies die against the room's features: a floor cell's centre pushed 3.5 units towards a
// wall, into a corner, towards a pillar or towards a door, at the height of an enemy's middle.
struct DropPoint {
    Vector3 at;
    const char* against;
};

char At(const LevelLayout& layout, int c, int r)
{
    if (r < 0 || r >= static_cast<int>(layout.m_rows.size()) || c < 0 ||
        c >= static_cast<int>(layout.m_rows[static_cast<size_t>(r)].size()))
        return '.';
    return layout.m_rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
}

std::vector<DropPoint> DropPoints(const LevelLayout& layout)
{
    std::vector<DropPoint> walls, corners, pillars, doors;
    for (int r = 0; r < static_cast<int>(layout.m_rows.size()); ++r)
        for (int c = 0; c < static_cast<int>(layout.m_rows[static_cast<size_t>(r)].size()); ++c) {
            if (At(layout, c, r) != ' ')
                continue;
            const Vector3 centre(10.0f * static_cast<float>(c), 4.0f, 10.0f * static_cast<float>(r));
            const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            int wallsAround = 0;
            Vector3 intoCorner;
            for (const auto& d : dirs) {
                const char next = At(layout, c + d[0], r + d[1]);
                const Vector3 push(3.5f * static_cast<float>(d[0]), 0.0f, 3.5f * static_cast<float>(d[1]));
                if (next == '#') {
                    ++wallsAround;
                    intoCorner = intoCorner + push;
                    walls.push_back({centre + push, "a wall"});
                } else if (next == 'X') {
                    pillars.push_back({centre + push, "a pillar"});
                } else if (next == '+') {
                    doors.push_back({centre + push, "a door"});
                }
            }
            if (wallsAround == 2 && std::fabs(intoCorner.x) > 0.0f && std::fabs(intoCorner.z) > 0.0f)
                corners.push_back({centre + intoCorner, "a corner"});
        }
    // Taken in turn from each kind, so that every kind has its share.
    std::vector<DropPoint> out;
    const std::vector<DropPoint>* kinds[] = {&walls, &corners, &pillars, &doors};
    for (size_t i = 0; out.size() < 4000; ++i) {
        bool any = false;
        for (const auto* kind : kinds)
            if (i < kind->size()) {
                out.push_back((*kind)[i]);
                any = true;
            }
        if (!any)
            break;
    }
    return out;
}

// The cells a player walks to from the up stairs: floor, corridors, doors, openings, traps and
// spawn marks; not walls, rock, pillars, chests, rocks, barrels, crates or the stairs down.
std::vector<std::vector<bool>> Reachable(const LevelLayout& layout)
{
    const int rows = static_cast<int>(layout.m_rows.size());
    const int columns = static_cast<int>(layout.m_rows[0].size());
    auto open = [&](int c, int r) {
        switch (At(layout, c, r)) {
        case ' ': case ',': case '+': case '-': case '*': case '!': case 'B': case ':': case '?': case '^':
        case '~': case 'Z':
            return true;
        default:
            return false;
        }
    };
    std::vector<std::vector<bool>> seen(static_cast<size_t>(rows), std::vector<bool>(static_cast<size_t>(columns)));
    std::vector<GridCell> todo;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (At(layout, c, r) == '*') {
                seen[static_cast<size_t>(r)][static_cast<size_t>(c)] = true;
                todo.push_back({c, r});
            }
    while (!todo.empty()) {
        const GridCell cell = todo.back();
        todo.pop_back();
        for (const auto& d : {GridCell{1, 0}, GridCell{-1, 0}, GridCell{0, 1}, GridCell{0, -1}}) {
            const int c = cell.column + d.column, r = cell.row + d.row;
            if (!open(c, r) || seen[static_cast<size_t>(r)][static_cast<size_t>(c)])
                continue;
            seen[static_cast<size_t>(r)][static_cast<size_t>(c)] = true;
            todo.push_back({c, r});
        }
    }
    return seen;
}

struct Floor {
    Floor()
    {
        ztplatform::Srand(3);
        zttest::CaptureStdout([&] {
            gen.Init();
            level.Init();
            level.SetToCurrentState();
            coins.Init();
        });
        app.Shared<ztengine::LevelState>("LevelState").m_level = 1;
        app.m_physicsEngine.SetGravity(Vector3(0.0f, -98.0f, 0.0f));
        app.m_messagingSystem.SendEventByName("EXIT_OVERWORLD", ztengine::IEvent());
        // The player far outside the floor: no pull brings a coin back, no pickup takes one.
        app.renderer.SetCameraPosition(Vector3(-5000.0f, 500.0f, -5000.0f));
    }

    const LevelLayout& Layout() { return app.Shared<LevelLayout>("LevelLayout"); }

    std::vector<CoinRecord*> Live()
    {
        std::vector<CoinRecord*> live;
        for (uint32_t i = coins.m_coins.m_head; i != ztengine::kInvalidIndex; i = coins.m_coins.Next(i))
            live.push_back(&coins.m_coins.At(i));
        return live;
    }

    void Frame(float dt)
    {
        app.m_physicsEngine.Update(dt);
        coins.Update(dt);
    }

    zttest::GuiHarness gui;
    CoinFloorApp app;
    ztengine::DungeonGenerator gen{&app};
    ztengine::LevelSystem level{&app};
    ztengine::CollectibleSystem coins{&app};
};

TEST(CoinsInRooms, ThousandsOfCoinsDroppedAgainstWallsCornersPillarsAndDoorsStayWithinReach)
{
    Floor floor;
    const LevelLayout& layout = floor.Layout();
    ASSERT_TRUE(layout.m_valid);
    const std::vector<std::vector<bool>> reachable = Reachable(layout);
    const std::vector<DropPoint> points = DropPoints(layout);
    ASSERT_GE(points.size(), 250u);
    for (const char* kind : {"a wall", "a corner", "a pillar", "a door"}) {
        int n = 0;
        for (const DropPoint& p : points)
            n += std::string(p.against) == kind ? 1 : 0;
        EXPECT_GT(n, 0) << "no drop point against " << kind << " on this floor";
    }

    constexpr int kCoins = 1000;
    constexpr int kBatch = 100;
    constexpr float kSettle = 6.0f;  // seconds a batch bounces and comes to rest
    for (float dt : {1.0f / 60.0f, 0.1f}) {
        ztplatform::Srand(17);
        const uint32_t returnedBefore = floor.coins.m_coinsReturned;
        int lost = 0;
        std::map<std::string, int> lostOn;  // by the cell's character, or "fallen"
        for (int first = 0; first < kCoins; first += kBatch) {
            // A batch of coins from spots of their own, as many from one spot as the enemies drop
            // (1, 2 or 5): coins dropped together start inside one another and fly apart.
            std::vector<Vector3> dropped;
            for (size_t spot = static_cast<size_t>(first); static_cast<int>(dropped.size()) < kBatch; ++spot) {
                const Vector3 at = points[spot % points.size()].at;
                const int amounts[] = {1, 2, 5, 1};
                for (int n = 0; n < amounts[spot % 4] && static_cast<int>(dropped.size()) < kBatch; ++n) {
                    dropped.push_back(at);
                    floor.app.m_messagingSystem.SendEventByName("DROP_COIN", ztengine::IEvent(1, &at));
                }
            }
            for (int f = 0; f < static_cast<int>(kSettle / dt + 0.5f); ++f)
                floor.Frame(dt);
            const std::vector<CoinRecord*> live = floor.Live();
            ASSERT_EQ(live.size(), static_cast<size_t>(kBatch));
            for (size_t i = 0; i < live.size(); ++i) {
                const Vector3 p = live[i]->m_body.GetPosition();
                const GridCell cell = ztengine::CellAt(p);
                const bool onGrid = cell.row >= 0 && cell.row < static_cast<int>(reachable.size()) && cell.column >= 0 &&
                                    cell.column < static_cast<int>(reachable[0].size());
                const bool walkable = onGrid && reachable[static_cast<size_t>(cell.row)][static_cast<size_t>(cell.column)];
                // Lying on the floor or bouncing low over it.
                if (!walkable || p.y < -0.5f || p.y > 20.0f) {
                    ++lostOn[p.y < -0.5f ? std::string("fallen") : std::string(1, At(layout, cell.column, cell.row))];
                    if (++lost <= 10)
                        ADD_FAILURE() << "dt " << dt << ": a coin dropped at (" << dropped[i].x << ", " << dropped[i].z
                                      << ") lies at (" << p.x << ", " << p.y << ", " << p.z << "), cell '"
                                      << At(layout, cell.column, cell.row) << "'";
                }
            }
            floor.coins.ClearCoins();
            floor.app.m_physicsEngine.Update(dt);
        }
        std::string tally;
        for (const auto& [where, n] : lostOn)
            tally += " '" + where + "' " + std::to_string(n);
        EXPECT_EQ(lost, 0) << "dt " << dt << ", lost on:" << tally;
        std::printf("[ coins ] dt %.4f: %d coins, %u put back on the floor of their room\n", static_cast<double>(dt),
                    kCoins, floor.coins.m_coinsReturned - returnedBefore);
    }
}

// A hand-drawn floor: a room (columns 10 to 19, rows 5 to 12) with a pillar and a door to a
// corridor, and the rock around them.
LevelLayout DrawnFloor()
{
    zttest::GridPainter painter;
    painter.Room(10, 5, 10, 8, true);
    painter.Put(14, 8, 'X');
    painter.Corridor(9, 21, 30);
    painter.Put(12, 11, '$');
    LevelLayout layout;
    for (const std::string& row : painter.Done().rows)
        layout.m_rows.emplace_back(row.begin(), row.end());
    layout.m_valid = true;
    return layout;
}

TEST(CoinsInRooms, ALostCoinGoesBackOnTheNearestFloorCellOfItsRoom)
{
    const LevelLayout layout = DrawnFloor();
    const struct {
        const char* what;
        Vector3 dropped, lost, expected;
    } cases[] = {
        {"inside the wall beside the drop", {190.0f, 4.0f, 90.0f}, {203.0f, 1.0f, 80.0f}, {190.0f, 2.0f, 80.0f}},
        {"in the rock far behind a wall", {100.0f, 4.0f, 50.0f}, {60.0f, 0.2f, 20.0f}, {100.0f, 2.0f, 50.0f}},
        {"fallen through the floor", {150.0f, 4.0f, 100.0f}, {151.0f, -7306.0f, 102.0f}, {150.0f, 2.0f, 100.0f}},
        // Four cells lie as near: the first row, then the first column, wins.
        {"on the pillar", {130.0f, 4.0f, 80.0f}, {140.0f, 30.0f, 80.0f}, {140.0f, 2.0f, 70.0f}},
        {"on the chest", {120.0f, 4.0f, 100.0f}, {120.0f, 5.0f, 110.0f}, {120.0f, 2.0f, 100.0f}},
        // Lost on the corridor's side of the door: it stays in its room.
        {"past the door", {180.0f, 4.0f, 90.0f}, {240.0f, 0.2f, 100.0f}, {190.0f, 2.0f, 100.0f}},
        // Dropped by an enemy inside the wall's cell: the room is the floor nearest to it.
        {"dropped inside a wall", {203.0f, 4.0f, 70.0f}, {205.0f, 0.2f, 70.0f}, {190.0f, 2.0f, 70.0f}},
        // Dropped in the corridor: it goes back there, not into the room behind the door.
        {"dropped in the corridor", {250.0f, 4.0f, 90.0f}, {250.0f, 0.2f, 100.0f}, {250.0f, 2.0f, 90.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ztengine::CoinReachableInDungeon(layout, c.lost, true));
        const auto place = ztengine::CoinPlaceInRoom(layout, c.dropped, c.lost);
        ASSERT_TRUE(place.has_value());
        EXPECT_EQ(*place, c.expected);
        EXPECT_TRUE(ztengine::CoinReachableInDungeon(layout, *place, true));
    }

    // Where a coin may stay. In flight over a wall it may still come down inside; resting on the
    // wall's top it is lost; a door's cell, open after the fight, can be walked to.
    const struct {
        Vector3 at;
        bool atRest, reachable;
    } spots[] = {
        {{150.0f, 0.2f, 90.0f}, true, true},    {{150.0f, 0.2f, 40.0f}, false, false},
        {{150.0f, 80.0f, 40.0f}, false, true},  {{150.0f, 68.2f, 40.0f}, true, false},
        {{200.0f, 0.2f, 90.0f}, true, true},    {{150.0f, -20.0f, 90.0f}, false, false},
        {{150.0f, NAN, 90.0f}, false, false},   {{-20.0f, 0.2f, 90.0f}, true, false},
    };
    for (const auto& s : spots)
        EXPECT_EQ(ztengine::CoinReachableInDungeon(layout, s.at, s.atRest), s.reachable)
            << s.at.x << ", " << s.at.y << ", " << s.at.z;

    // A floor without any floor cell has nowhere to put a coin.
    LevelLayout rock;
    rock.m_rows.assign(3, ztengine::CountedVector<char>(3, '#'));
    EXPECT_FALSE(ztengine::CoinPlaceInRoom(rock, Vector3(10.0f, 0.0f, 10.0f), Vector3(10.0f, 0.0f, 10.0f)).has_value());
}

// A coin flung far beyond the grid, or with a position that is no number at all, lies in a cell
// outside every grid on its own side, is lost, and is put back on the floor of its room.
TEST(CoinsInRooms, AFarOrNonFinitePositionLiesOutsideTheGridAndIsPutBack)
{
    constexpr int far = ztengine::kCoinFarCell;
    const float inf = INFINITY;
    const struct {
        Vector3 at;
        int column, row;
    } cells[] = {
        {{3.0e10f, 0.2f, -3.0e10f}, far, -far},
        {{2.2e10f, 0.2f, -2.2e10f}, far, -far},  // just past what an int holds, in cells
        {{-1.0e38f, 0.2f, 1.0e38f}, -far, far},
        {{inf, 0.2f, -inf}, far, -far},
        {{NAN, 0.2f, NAN}, far, far},
        // Up to the far cell a coordinate keeps its own cell.
        {{1.0e7f, 0.2f, -1.0e7f}, 1000000, -1000000},
        {{-4.0f, 0.2f, 5.0f}, 0, 1},
    };
    const LevelLayout layout = DrawnFloor();
    for (const auto& c : cells) {
        SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.z);
        const GridCell cell = ztengine::CellAt(c.at);
        EXPECT_EQ(cell.column, c.column);
        EXPECT_EQ(cell.row, c.row);
        if (std::abs(c.column) < far)
            continue;
        EXPECT_FALSE(ztengine::CoinReachableInDungeon(layout, c.at, true));
        EXPECT_FALSE(ztengine::CoinReachableInHub(c.at));
        // Lost there, whether the enemy dropped it there too or in a room.
        for (const Vector3& dropped : {c.at, Vector3(150.0f, 4.0f, 90.0f)}) {
            const auto place = ztengine::CoinPlaceInRoom(layout, dropped, c.at);
            ASSERT_TRUE(place.has_value());
            EXPECT_TRUE(ztengine::CoinReachableInDungeon(layout, *place, true));
        }
        EXPECT_TRUE(ztengine::CoinReachableInHub(ztengine::CoinPlaceInHub(c.at)));
    }
}

TEST(CoinsInRooms, ACoinLostInTheHubComesBackOnItsGroundInsideTheWalls)
{
    EXPECT_TRUE(ztengine::CoinReachableInHub(Vector3(500.0f, 502.0f, 600.0f)));
    EXPECT_FALSE(ztengine::CoinReachableInHub(Vector3(500.0f, 400.0f, 600.0f)));
    EXPECT_FALSE(ztengine::CoinReachableInHub(Vector3(950.0f, 502.0f, 600.0f)));
    EXPECT_EQ(ztengine::CoinPlaceInHub(Vector3(420.0f, 511.0f, 505.0f)), Vector3(420.0f, 503.0f, 505.0f));
    EXPECT_EQ(ztengine::CoinPlaceInHub(Vector3(950.0f, 511.0f, 40.0f)), Vector3(890.0f, 503.0f, 110.0f));
}

}  // namespace
