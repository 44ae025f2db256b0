// The dungeon map generator: its floors over many seeds, template stamping, the walling-up of
// dead-end corridors, determinism, one pinned grid, and floors from the shipped room files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/subsys/DungeonGenerator/DungeonMapGenerator.h"
#include "support/TestSupport.h"
#include "DungeonChecks.h"

using namespace ztengine;
using dungeontest::CheckFloor;
using dungeontest::FloorRules;
using dungeontest::Join;

namespace {

// Reads templates from a string under the source name "test", dropping the returned report, so any
// reader errors are ignored and only the templates that loaded come back.
std::vector<RoomTemplate> Parse(const std::string& text)
{
    std::istringstream in(text);
    std::vector<RoomTemplate> list;
    ReadRoomTemplates(in, "test", list);
    return list;
}

// Small playable templates: floor borders, obstacles as islands, no chests.
std::vector<RoomTemplate> PillarTemplates()
{
    // One 6 x 6 template with a blank border, four X cells inside and one '!' at row 2, column 3.
    return Parse(
        "d,6,6\n"
        "0, , , , , , \n"
        "1, ,X, , ,X, \n"
        "2, , ,!, , , \n"
        "3, , , , , , \n"
        "4, ,X, , ,X, \n"
        "5, , , , , , \n"
        "e\n");
}

std::vector<RoomTemplate> WalledTemplates()
{
    // Two yellow templates in file order, a 6 x 6 and then a 10 x 10. Because the last fitting
    // template wins, rooms of 10 x 10 or more get the second one and smaller rooms get the first.
    std::string text = "d,6,6\n0, , , , , , \n1, ,%, , ,~, \n2, , , , , , \n3, , , , , , \n4, ,:, ,!, , \n"
            "5, , , , , , \ne\n";
    text += "d,10,10\n";
    // Each string is one row of ten cells; the loop below writes each character as its own
    // comma-separated field after the row's index.
    const char* rows[] = {"          ", " ##    ## ", " #      # ", "    !!    ", "   #  #   ",
                          "   #  #   ", "    !!    ", " #      # ", " ##    ## ", "          "};
    for (int r = 0; r < 10; ++r) {
        text += std::to_string(r);
        for (int c = 0; c < 10; ++c)
            text += std::string(",") + rows[r][c];
        text += "\n";
    }
    return Parse(text + "e\n");
}

// The three template lists go to colours 1, 2 and 3 in that order, and the seed is fixed at
// construction. The sizes are set afterwards, so every test using this helper shares them.
DungeonMapGenerator MakeTestGenerator(uint32_t seed)
{
    // Red: pillars; yellow: rocks, stones, goo and walls; blue: no templates, plain rooms.
    DungeonMapGenerator gen(PillarTemplates(), WalledTemplates(), {}, seed);
    gen.SetRoomSizes(6, 14);
    gen.SetCorridorLengths(2, 12);
    gen.SetFixedRoomSize(15, 15);
    return gen;
}

TEST(DungeonMapGenerator, FloorsKeepTheirRulesOverManySeeds)
{
    // 200 seeds, 3 colours and 2 boss settings give 1200 floors. The seed seed * 7919 + colour
    // differs for every seed and colour pair because colour stays below 7919; the two boss
    // settings share a seed.
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        for (int colour = 1; colour <= 3; ++colour) {
            for (bool boss : {false, true}) {
                DungeonMapGenerator gen = MakeTestGenerator(seed * 7919u + colour);
                ASSERT_TRUE(gen.GenerateFloor(colour, boss));
                FloorRules rules;
                rules.bossFloor = boss;
                const auto problems = CheckFloor(gen, rules);
                ASSERT_TRUE(problems.empty())
                    << "seed " << seed << " colour " << colour << " boss " << boss << "\n"
                    << Join(problems) << [&] {
                           std::string g;
                           for (int y = 0; y < DungeonMapGenerator::kHeight; ++y)
                               g += gen.GetRow(y) + "\n";
                           return g;
                       }();
                // The fixed room is a one-shot flag: after a successful floor it is expected to be
                // cleared.
                EXPECT_FALSE(gen.GetUseFixedRoom()) << "the fixed room holds for one layout only";
                // Special tiles list every special cell in reading order.
                const auto& special = gen.GetSpecialTiles();
                // k walks the special list in step with a row-major scan, y outer and x inner. The
                // list must hold each listed tile in that order, at position (x, 0, y). The check
                // after the loop makes sure there are no extra entries.
                std::size_t k = 0;
                for (int y = 0; y < DungeonMapGenerator::kHeight; ++y)
                    for (int x = 0; x < DungeonMapGenerator::kWidth; ++x)
                        if (std::string("#+*vX@=:%$!BZ^~?").find(gen.GetTile(x, y)) !=
                            std::string::npos) {
                            ASSERT_LT(k, special.size());
                            EXPECT_EQ(special[k].type, gen.GetTile(x, y));
                            EXPECT_EQ(special[k].position,
                                      ztmath::Vector3(float(x), 0.0f, float(y)));
                            ++k;
                        }
                EXPECT_EQ(k, special.size());
            }
        }
    }
}

TEST(DungeonMapGenerator, FirstRoomSitsBelowTheCentre)
{
    // With the fixed room on, room 0 is expected to be 15 x 15 at (32, 20). Its columns 32..46
    // centre on column 39, and its rows 20..34 are the "below" in the test name.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        DungeonMapGenerator gen = MakeTestGenerator(seed);
        gen.SetUseFixedRoom(true);
        gen.Reset();
        const int result = gen.Generate(1);
        ASSERT_GE(gen.GetRoomCount(), 1);
        const MapRect first = gen.GetRoom(0);
        EXPECT_EQ(first.x, 32);
        EXPECT_EQ(first.y, 20);
        EXPECT_EQ(first.width, 15);
        EXPECT_EQ(first.height, 15);
        // Only a layout that succeeds is expected to clear the fixed-room flag, so failed attempts
        // are not checked.
        if (result == DungeonMapGenerator::kSuccess) {
            EXPECT_FALSE(gen.GetUseFixedRoom());
        }
    }
}

TEST(DungeonMapGenerator, StampsTheLastFittingTemplateAtTheTopLeft)
{
    // a 3 x 3, b 4 x 3, c 3 x 4, all filled with their letter.
    auto filled = [](char ch, int w, int h) {
        std::string t = "d," + std::to_string(w) + "," + std::to_string(h) + "\n";
        for (int r = 0; r < h; ++r) {
            t += "0";
            for (int c = 0; c < w; ++c)
                t += std::string(",") + ch;
            t += "\n";
        }
        return t + "e\n";
    };
    // The templates are in order a, b, c, and the last one that fits both width and height is
    // stamped.
    const auto templates = Parse(filled('a', 3, 3) + filled('b', 4, 3) + filled('c', 3, 4));
    struct Case {
        int width, height;
        char expected;  // the template letter, or 0 for none
        int stampW, stampH;
    };
    // Worked cases: 3 x 3 fits only a. 5 x 3 fits a and b but not c, which is 4 high, so b wins. 3
    // x 5 fits a and c but not b, which is 4 wide, so c wins. 4 x 4 and 6 x 6 fit all three, so c
    // wins. 2 x 9 and 9 x 2 fit none, and the rect stays all ','.
    const Case cases[] = {
        {3, 3, 'a', 3, 3}, {5, 3, 'b', 4, 3}, {4, 4, 'c', 3, 4}, {6, 6, 'c', 3, 4},
        {3, 5, 'c', 3, 4}, {2, 9, 0, 0, 0},   {9, 2, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        DungeonMapGenerator gen(templates, {}, {}, 1);
        gen.SetColour(1);
        const MapRect rect{10, 5, c.width, c.height};
        // The fill character ',' marks every interior cell the stamp does not cover.
        ASSERT_TRUE(gen.PlaceRect(rect, ','));
        // The scan covers the rect plus a one-cell ring around it, and every ring cell must be
        // '#'.
        for (int y = rect.y - 1; y <= rect.y + rect.height; ++y) {
            for (int x = rect.x - 1; x <= rect.x + rect.width; ++x) {
                const int i = y - rect.y;
                const int j = x - rect.x;
                char want = '#';
                if (i >= 0 && i < rect.height && j >= 0 && j < rect.width)
                    want = (c.expected && i < c.stampH && j < c.stampW) ? c.expected : ',';
                ASSERT_EQ(gen.GetTile(x, y), want) << x << "," << y;
            }
        }
        // (9, 3) lies one row above the ring, whose top row is y = 4. It must still hold the
        // untouched '.' background.
        EXPECT_EQ(gen.GetTile(9, 3), '.') << "nothing outside the ring";
    }
}

TEST(DungeonMapGenerator, PlaceRectRefusesTheEdgeAndAnythingButSolid)
{
    DungeonMapGenerator gen({}, {}, {}, 1);
    // Each rect's ring would leave the grid: x = 0 or y = 0 puts the ring at -1, x = 75 puts it at
    // column 79, and y = 35 puts it at row 39.
    const MapRect refused[] = {{0, 5, 4, 4}, {5, 0, 4, 4}, {75, 5, 4, 4}, {5, 35, 4, 4}};
    for (const MapRect& r : refused)
        EXPECT_FALSE(gen.PlaceRect(r, ' ')) << r.x << "," << r.y;
    // The ring of {74, 34, 4, 4} reaches column 78 and row 38, the last cell the test allows.
    EXPECT_TRUE(gen.PlaceRect({74, 34, 4, 4}, ' ')) << "the ring may touch the last cell";
    EXPECT_EQ(gen.GetTile(78, 38), '#');
    // Its interior, columns 72..74 and rows 32..34, shares cell (74, 34) with the room placed just
    // before.
    EXPECT_FALSE(gen.PlaceRect({72, 32, 3, 3}, ' ')) << "overlaps a placed interior";
    // Its ring may overlap the other's wall: walls are shared and written again.
    EXPECT_TRUE(gen.PlaceRect({69, 34, 4, 4}, ' '));
    EXPECT_EQ(gen.GetTile(73, 35), '#');
    EXPECT_EQ(gen.GetTile(74, 35), ' ');
}

// A room with a door into a chain of 2 x 2 corridors joined by openings, laid out by hand.
DungeonMapGenerator Chain(int corridors)
{
    // The room's interior is columns 2..6, so its right wall is column 7. Corridor k covers
    // columns 8+3k..9+3k in rows 10..11, and its left wall at 7+3k is shared with the room (k = 0)
    // or with corridor k-1.
    DungeonMapGenerator gen({}, {}, {}, 1);
    const MapRect room{2, 10, 5, 4};
    gen.PlaceRect(room, ' ');
    gen.AddRoom(room);
    for (int k = 0; k < corridors; ++k) {
        const MapRect c{8 + 3 * k, 10, 2, 2};
        gen.PlaceRect(c, ',');
        gen.AddCorridor(c);
        // Only the first opening, through the room wall, is a door '+'. The others are '-'
        // openings between neighbouring corridors, all in row 10.
        gen.SetTile(7 + 3 * k, 10, k == 0 ? '+' : '-');
    }
    return gen;
}

// Each pass seals the corridor at the far end of the chain. With ten corridors every opening ends
// as '#'; with eleven, the corridor next to the room keeps its door.
TEST(DungeonMapGenerator, DeadEndCorridorsAreWalledUpOnePerPass)
{
    {
        SCOPED_TRACE("ten corridors: all sealed");
        DungeonMapGenerator gen = Chain(10);
        gen.CleanUpDoors();
        for (int k = 0; k < 10; ++k)
            EXPECT_EQ(gen.GetTile(7 + 3 * k, 10), '#') << "opening " << k;
        // After sealing, the visible map keeps the room's ' ' but shows the cut-off corridor cells
        // as '.'.
        gen.BuildVisibleMap();
        EXPECT_EQ(gen.GetVisibleTile(4, 11), ' ') << "the room stays";
        EXPECT_EQ(gen.GetVisibleTile(8, 10), '.') << "a sealed corridor goes";
    }
    {
        SCOPED_TRACE("eleven corridors: the first keeps its door");
        DungeonMapGenerator gen = Chain(11);
        gen.CleanUpDoors();
        EXPECT_EQ(gen.GetTile(7, 10), '+');
        for (int k = 1; k < 11; ++k)
            EXPECT_EQ(gen.GetTile(7 + 3 * k, 10), '#') << "opening " << k;
        gen.BuildVisibleMap();
        EXPECT_EQ(gen.GetVisibleTile(8, 10), ',') << "the connected corridor stays";
        EXPECT_EQ(gen.GetVisibleTile(11, 10), '.') << "the sealed one goes";
        // Column 10 is both corridor 0's right wall and corridor 1's sealed opening, so it stays
        // visible with the kept corridor.
        EXPECT_EQ(gen.GetVisibleTile(10, 10), '#') << "its shared wall stays with the first";
    }
    {
        // A second room to the right, with a door at column 10, turns corridor 0 into a link
        // between two rooms. Neither of its doors is sealed.
        SCOPED_TRACE("a corridor joining two rooms stays");
        DungeonMapGenerator gen = Chain(1);
        const MapRect other{11, 10, 4, 4};
        gen.PlaceRect(other, ' ');
        gen.AddRoom(other);
        gen.SetTile(10, 10, '+');
        gen.CleanUpDoors();
        EXPECT_EQ(gen.GetTile(7, 10), '+');
        EXPECT_EQ(gen.GetTile(10, 10), '+');
    }
}

TEST(DungeonMapGenerator, WithoutTemplatesRoomsAreFloorAndCorridorsCorridor)
{
    DungeonMapGenerator gen({}, {}, {}, 5);
    // With no templates for any colour, the interior is the fill character alone: ' ' for a room,
    // ',' for a corridor.
    EXPECT_TRUE(gen.PlaceRect({10, 10, 6, 6}, ' '));
    EXPECT_TRUE(gen.PlaceRect({20, 10, 2, 8}, ','));
    for (int y = 10; y < 16; ++y)
        for (int x = 10; x < 16; ++x)
            ASSERT_EQ(gen.GetTile(x, y), ' ');
    for (int y = 10; y < 18; ++y)
        for (int x = 20; x < 22; ++x)
            ASSERT_EQ(gen.GetTile(x, y), ',');
}

TEST(DungeonMapGenerator, SameSeedSameFloorAndRowsCopied)
{
    for (int colour = 1; colour <= 3; ++colour) {
        DungeonMapGenerator a = MakeTestGenerator(42);
        DungeonMapGenerator b = MakeTestGenerator(42);
        DungeonMapGenerator c = MakeTestGenerator(43);
        ASSERT_TRUE(a.GenerateFloor(colour, false));
        ASSERT_TRUE(b.GenerateFloor(colour, false));
        ASSERT_TRUE(c.GenerateFloor(colour, false));
        // The same seed must give identical tiles, and the neighbouring seed 43 must give a
        // different grid.
        EXPECT_EQ(a.GetTiles(), b.GetTiles());
        EXPECT_NE(a.GetTiles(), c.GetTiles());
        // Reseeding replays the sequence.
        a.Seed(43);
        ASSERT_TRUE(a.GenerateFloor(colour, false));
        EXPECT_EQ(a.GetTiles(), c.GetTiles());

        // The one junk row checks that CopyRows replaces the contents, leaving exactly 39 rows,
        // rather than appending.
        std::vector<std::vector<char>> rows{{'x'}};
        a.CopyRows(rows);
        ASSERT_EQ(rows.size(), 39u);
        for (int y = 0; y < 39; ++y)
            ASSERT_EQ(std::string(rows[y].begin(), rows[y].end()), a.GetRow(y));
        // Print must write each row followed by a newline and nothing else to stdout.
        const std::string printed = zttest::CaptureStdout([&] { a.Print(); });
        std::string expected;
        for (int y = 0; y < 39; ++y)
            expected += a.GetRow(y) + "\n";
        EXPECT_EQ(printed, expected);
    }
}

// One floor pinned cell for cell: the portable distributions give it on every toolchain. Any
// change to the order or number of random draws changes it; regenerate it only on purpose.
TEST(DungeonMapGenerator, PinnedFloor)
{
    const char* const expected[DungeonMapGenerator::kHeight] = {
#include "PinnedFloor.inc"
    };
    DungeonMapGenerator gen = MakeTestGenerator(20240601);
    // Portable distributions make the random draws independent of the standard library's
    // distribution code, which is what lets the pinned grid hold on every toolchain.
    gen.SetDistributions(DungeonMapGenerator::Distributions::Portable);
    ASSERT_TRUE(gen.GenerateFloor(2, false));
    // Both sides are formatted as quoted C string literals with trailing commas, the same form as
    // the initializer in PinnedFloor.inc, so a failing diff lines up with that file's rows.
    std::string got, want;
    for (int y = 0; y < DungeonMapGenerator::kHeight; ++y) {
        got += "\"" + gen.GetRow(y) + "\",\n";
        want += std::string("\"") + expected[y] + "\",\n";
    }
    EXPECT_EQ(got, want);
}

TEST(DungeonMapGenerator, GivesUpWhenNoAttemptCanSucceed)
{
    // Templates without a single floor cell leave no place for stairs.
    std::string text = "d,6,6\n";
    for (int r = 0; r < 6; ++r)
        text += "0,X,X,X,X,X,X\n";
    // Every cell is X, so any room that receives this template has no floor cell left for stairs.
    DungeonMapGenerator gen(Parse(text + "e\n"), {}, {}, 3);
    gen.SetRoomSizes(6, 6);
    // The attempt cap bounds the retries, so the call returns false and prints its message instead
    // of looping.
    gen.SetMaxGenerateAttempts(50);
    bool ok = true;
    const std::string out = zttest::CaptureStdout([&] { ok = gen.GenerateFloor(1, false); });
    EXPECT_FALSE(ok);
    EXPECT_NE(out.find("Unable to generate a dungeon floor"), std::string::npos) << out;
}

TEST(DungeonMapGenerator, FixedRoomAloneEndsTheAttemptInsteadOfLooping)
{
    // Corridors only after the first room: no room but the fixed one can take the stairs.
    DungeonMapGenerator gen({}, {}, {}, 9);
    gen.SetFixedRoomSize(15, 15);
    gen.SetUseFixedRoom(true);
    // A 60 x 60 room cannot fit in a 39-row grid, so the fixed room is the only room ever placed.
    // Generate must report kNoUpStairs instead of retrying forever.
    gen.SetRoomSizes(60, 60);  // every further room is too large to place
    gen.Reset();
    int result = 0;
    const std::string out = zttest::CaptureStdout([&] { result = gen.Generate(1); });
    EXPECT_EQ(result, DungeonMapGenerator::kNoUpStairs);
    EXPECT_EQ(gen.GetRoomCount(), 1);
    EXPECT_NE(out.find("other than the fixed room"), std::string::npos) << out;
}

TEST(DungeonMapGenerator, FreeRoomAccessIsGuarded)
{
    DungeonMapGenerator gen({}, {}, {}, 1);
    // On an empty list GetFreeRoom returns a zero-width rect instead of reading out of range.
    const MapRect none = gen.GetFreeRoom(0);
    EXPECT_EQ(none.width, 0);
    gen.AddRoom({1, 2, 6, 6});
    gen.AddRoom({20, 2, 7, 6});
    // Index 5 past the two free rooms is clamped to the last one, at x = 20.
    EXPECT_EQ(gen.GetFreeRoom(5).x, 20) << "past the end gives the last";
    gen.RemoveFreeRoom(0);
    // Removing index 9 is ignored, so only the removal of index 0 counts and two free rooms become
    // one.
    gen.RemoveFreeRoom(9);
    EXPECT_EQ(gen.GetFreeRoomCount(), 1);
    EXPECT_EQ(gen.GetRoomCount(), 2) << "the room list keeps every room";
}

// ---- The shipped room files ----

TEST(ShippedRoomFiles, FloorsOfEveryColourArePlayable)
{
    DungeonMapGenerator* loaded = nullptr;
    // The constructor prints while loading, so it runs inside the capture. The raw pointer exists
    // only to get the object out of the lambda and is handed to the unique_ptr on the next line.
    zttest::CaptureStdout([&] { loaded = new DungeonMapGenerator(zttest::DataDir().string() + "/levels/"); });
    std::unique_ptr<DungeonMapGenerator> gen(loaded);
    gen->SetRoomSizes(6, 14);
    gen->SetCorridorLengths(2, 12);
    gen->SetFixedRoomSize(15, 15);
    for (int colour = 1; colour <= 3; ++colour) {
        for (uint32_t i = 0; i < 100; ++i) {
            // i = 2, 5, 8, ... are boss floors. Among the three saved floors, i = 0 and 1 are
            // plain and i = 2 is a boss floor.
            const bool boss = i % 3 == 2;  // every third floor is a boss floor
            // Each colour's seeds 1000c..1000c+99 never overlap another colour's, and reseeding
            // the one generator replays from a known start.
            gen->Seed(1000u * colour + i);
            ASSERT_TRUE(gen->GenerateFloor(colour, boss));
            FloorRules rules;
            rules.bossFloor = boss;
            // On a boss floor the check expects exactly one boss cell, matching the single 'B'
            // required of the shipped boss template.
            rules.bossCells = boss ? 1 : 0;
            const auto problems = CheckFloor(*gen, rules);
            ASSERT_TRUE(problems.empty()) << "colour " << colour << " floor " << i << "\n"
                                          << Join(problems);
            if (i < 3) {
                // One plain and one boss floor of each colour to look at.
                const auto dir = zttest::ArtefactDir();
                // The directory is created each time, and each saved file holds the grid one row
                // per line.
                std::filesystem::create_directories(dir);
                std::ofstream out(dir / ("dungeon-colour" + std::to_string(colour) + "-floor" +
                                         std::to_string(i + 1) + ".txt"));
                for (int y = 0; y < DungeonMapGenerator::kHeight; ++y)
                    out << gen->GetRow(y) << "\n";
            }
        }
    }
}

}  // namespace
