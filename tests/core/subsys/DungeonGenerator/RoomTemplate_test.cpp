// Reading room template files, and the three shipped files checked against the rules a playable
// floor needs from its templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "core/subsys/DungeonGenerator/DungeonMapGenerator.h"
#include "core/subsys/DungeonGenerator/RoomTemplate.h"
#include "support/TestSupport.h"

using namespace ztengine;

namespace {

// width and height are floats because a template's size is stored as a float vector and compared
// exactly against size.x and size.z.
struct ExpectedTemplate {
    float width;
    float height;
    std::string cells;  // row-major, Rows() x Columns()
};

struct ReaderCase {
    const char* name;
    std::string text;
    std::vector<ExpectedTemplate> templates;
    int errors;
    // errors is the exact number of reported errors; errorText only has to appear inside the first
    // one.
    const char* errorText;  // part of the first error, or nullptr
};

// Concatenates cells in row-major order, so any cell the reader never wrote shows up as a '\0'
// byte.
std::string Cells(const RoomTemplate& t)
{
    std::string s;
    for (int r = 0; r < t.Rows(); ++r)
        for (int c = 0; c < t.Columns(); ++c)
            s += t.Cell(r, c);
    return s;
}

// A row line of `count` cells, each `cell`.
std::string Row(int count, char cell)
{
    std::string line = "0";
    for (int c = 0; c < count; ++c)
        line += std::string(",") + cell;
    return line + "\n";
}

std::string Oversized()
{
    // 17 x 16 needs 272 cells; 16 x 16 is exactly the buffer and must still load.
    std::string text = "d,17,16\n";
    for (int r = 0; r < 16; ++r)
        text += Row(16, '#');
    text += "e\nd,16,16\n";
    for (int r = 0; r < 16; ++r)
        text += Row(16, '#');
    return text + "e\nT\n";
}

// One row of the table: a failed check ends the row only, and the next row is still read.
void CheckReaderCase(const ReaderCase& c)
{
    std::istringstream in(c.text);
    std::vector<RoomTemplate> list;
    RoomFileReport report;
    const std::string out = zttest::CaptureStdout([&] { report = ReadRoomTemplates(in, "rooms.dat", list); });
    // Only a case that expects no errors requires silent stdout, because errors may also print.
    if (c.errors == 0) {
        EXPECT_EQ(out, "");
    }
    EXPECT_EQ(list.size(), c.templates.size());
    EXPECT_EQ(report.templatesRead, static_cast<int>(c.templates.size()));
    // Comparing up to the shorter length keeps a mismatched count from indexing past either list.
    for (std::size_t i = 0; i < std::min(list.size(), c.templates.size()); ++i) {
        EXPECT_EQ(list[i].size.x, c.templates[i].width);
        EXPECT_EQ(list[i].size.y, 0.0f);
        EXPECT_EQ(list[i].size.z, c.templates[i].height);
        EXPECT_EQ(Cells(list[i]), c.templates[i].cells);
    }
    // ASSERT, not EXPECT, so a case with no errors never reaches errors[0].
    ASSERT_EQ(static_cast<int>(report.errors.size()), c.errors);
    if (c.errorText) {
        EXPECT_NE(report.errors[0].find(c.errorText), std::string::npos) << report.errors[0];
    }
}

TEST(RoomTemplateReader, TableOfFiles)
{
    using std::string;
    // z is a one-byte string holding '\0', the value of a cell the reader never wrote.
    const string z(1, '\0');
    // The cell buffer is shared across templates. An 'e' line builds a template from its start and
    // rewinds it, but does not clear it. After a 2 x 2 "abcd", a 3 x 2 template given only "xyz"
    // therefore reads "xyz" followed by the left-over 'd' and then two zeros. Rows read before a
    // missing 'e' stay in the buffer, so the next template that ends properly reads them first.
    const std::vector<ReaderCase> cases = {
        {"three by two", "d,3,2\n0,#,#,#\n1,!, ,#\ne\nT\n", {{3, 2, "###! #"}}, 0, nullptr},
        {"empty field gives zero", "d,3,1\n0,,X,#\ne\n", {{3, 1, z + "X#"}}, 0, nullptr},
        {"only the first character of a field", "d,2,1\n0,#abc,Xyz\ne\n", {{2, 1, "#X"}}, 0,
         nullptr},
        {"lines after T are ignored", "d,1,1\n0,#\ne\nT\nd,1,1\n0,X\ne\n", {{1, 1, "#"}}, 0,
         nullptr},
        {"a file without T is read to its end", "d,1,1\n0,#\ne\nd,1,1\n0,X\ne",
         {{1, 1, "#"}, {1, 1, "X"}}, 0, nullptr},
        // The second template gives one row of three; its other cells are what the first left.
        {"a larger template inherits the buffer", "d,2,2\n0,a,b\n1,c,d\ne\nd,3,2\n0,x,y,z\ne\n",
         {{2, 2, "abcd"}, {3, 2, "xyzd" + z + z}}, 0, nullptr},
        {"the buffer starts with a blank", "d,2,1\ne\n", {{2, 1, " " + z}}, 0, nullptr},
        // Only an 'e' line builds a template and takes the buffer back to its start.
        {"a template without its end line is left out unsaid", "d,1,1\n0,#\ne\nd,3,2\n1,#,#,#\n",
         {{1, 1, "#"}}, 0, nullptr},
        {"rows of a template without its end line open the next",
         "d,3,2\n1,!,!,!\n2,!,!,!\nd,3,1\n1,#,#,#\ne\n", {{3, 1, "!!!"}}, 0, nullptr},
        {"an empty file gives nothing and says nothing", "", {}, 0, nullptr},
        {"CR LF lines", "d,3,2\r\n0,#,#,#\r\n1,!, ,#\r\ne\r\nT\r\n", {{3, 2, "###! #"}}, 0,
         nullptr},
        {"a fractional size counts one more column", "d,1.5,1\n0,a,b\ne\n", {{1.5f, 1, "ab"}}, 0,
         nullptr},
        {"a non-numeric width is reported and its template left out",
         "d,3,2\n0,#,#,#\n1,#,#,#\ne\nd,wide,2\n0,X\ne\nd,1,1\n0,Z\ne\n",
         {{3, 2, "######"}, {1, 1, "Z"}}, 1, "rooms.dat:5:"},
        // A size is the number its field starts with, as the standard conversion reads it.
        {"a number followed by text is that number", "d,3x,2\n0,a,b,c\ne\n", {{3, 2, "abc" + z + z + z}}, 0,
         nullptr},
        {"12abc is 12, blanks before a number skipped", "d,12abc, 1 \n" + Row(12, '#') + "e\n",
         {{12, 1, string(12, '#')}}, 0, nullptr},
        {"a fraction with its exponent and trailing text", "d,2.5e0cm,1e0\n0,a,b,c\ne\n", {{2.5f, 1, "abc"}}, 0,
         nullptr},
        {"a width of infinity is an oversized template", "d,inf,1\n0,a\ne\nd,1,1\n0,b\ne\n", {{1, 1, "b"}}, 1,
         "more than 256"},
        // Every byte is a cell, those of no meaning to the dungeon and non-ASCII ones too.
        {"non-ASCII and unknown cells are kept", "d,4,1\n0,\xc3\xa9,\xff,k,\x7f\ne\n",
         {{4, 1, "\xc3\xffk\x7f"}}, 0, nullptr},
        {"a missing height is reported", "d,3\ne\n", {}, 1, "rooms.dat:1:"},
        {"an oversized template is refused, a full one read", Oversized(),
         {{16, 16, string(256, '#')}}, 1, "rooms.dat:1:"},
        {"rows past the buffer are cut, not written", "d,1,1\n" + Row(300, 'q') + "e\n", {{1, 1, "q"}}, 1,
         "more than 256"},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        CheckReaderCase(c);
    }
}

// A cell the dungeon has no use for reaches the grid as it is.
TEST(RoomTemplateReader, UnknownAndNonAsciiCellsAreStampedIntoTheGrid)
{
    // A 3 x 1 template in a 4 x 2 room: '\xe9', 'k' and '#' are stamped as they are, and the rest
    // keeps the ' ' fill.
    std::istringstream in("d,3,1\n0,\xe9,k,#\ne\n");
    std::vector<RoomTemplate> list;
    ReadRoomTemplates(in, "rooms.dat", list);
    DungeonMapGenerator gen(list, {}, {}, 1);
    gen.SetColour(1);
    ASSERT_TRUE(gen.PlaceRect({10, 5, 4, 2}, ' '));
    EXPECT_EQ(gen.GetTile(10, 5), '\xe9');
    EXPECT_EQ(gen.GetTile(11, 5), 'k');
    EXPECT_EQ(gen.GetTile(12, 5), '#');
    EXPECT_EQ(gen.GetTile(13, 5), ' ');
    EXPECT_EQ(gen.GetTile(10, 6), ' ');
}

TEST(RoomTemplateReader, CellsCarryTheirPositions)
{
    std::istringstream in("d,3,2\n0,a,b,c\n1,d,e,f\ne\n");
    std::vector<RoomTemplate> list;
    ReadRoomTemplates(in, "rooms.dat", list);
    ASSERT_EQ(list.size(), 1u);
    ASSERT_EQ(list[0].cells.size(), 6u);
    // cells[5] is row 1, column 2. The column becomes x and the row becomes z, giving (2, 0, 1),
    // with unit scale.
    const MapObject& f = list[0].cells[5];
    EXPECT_EQ(f.type, 'f');
    EXPECT_EQ(f.position, ztmath::Vector3(2, 0, 1));
    EXPECT_EQ(f.scale, ztmath::Vector3(1, 1, 1));
}

TEST(RoomTemplateReader, FilesByColourAndMissingFiles)
{
    const auto dir = zttest::MakeTempDir("rooms");
    // Only the yellow file exists. The constructor prints each colour's file name, red, yellow
    // then blue, and adds an "Unable to open" line for each one missing.
    std::ofstream(dir / "YellowRooms.dat") << "d,1,1\n0,%\ne\nT\n";
    DungeonMapGenerator* gen = nullptr;
    const std::string out = zttest::CaptureStdout(
        [&] { gen = new DungeonMapGenerator(dir.string() + "/"); });
    std::unique_ptr<DungeonMapGenerator> owner(gen);
    EXPECT_EQ(out,
              "RedRooms.dat\nUnable to open RedRooms.dat\n"
              "YellowRooms.dat\n"
              "BlueRooms.dat\nUnable to open BlueRooms.dat\n");
    EXPECT_TRUE(gen->GetTemplates(1).empty());
    ASSERT_EQ(gen->GetTemplates(2).size(), 1u);
    EXPECT_EQ(gen->GetTemplates(2)[0].Cell(0, 0), '%');
    EXPECT_TRUE(gen->GetTemplates(3).empty());
    // Any other colour uses the red list.
    EXPECT_EQ(&gen->GetTemplates(0), &gen->GetTemplates(1));
    EXPECT_EQ(&gen->GetTemplates(7), &gen->GetTemplates(1));
}

// ---- The shipped files ----

bool Walkable(char c)
{
    // The cells the checks below treat as passable.
    return std::string(" !B?:").find(c) != std::string::npos;
}

// Flood fill from the first walkable cell in reading order, with an explicit stack. The cell at
// (skipRow, skipColumn) is treated as blocked, and -1, -1 skips nothing. Returns true when every
// open cell is reached, and also when there is none, since 0 equals 0.
bool Connected(const RoomTemplate& t, int skipRow, int skipColumn)
{
    const int rows = t.Rows();
    const int columns = t.Columns();
    std::vector<char> seen(static_cast<std::size_t>(rows * columns), 0);
    std::vector<std::pair<int, int>> stack;
    int open = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (Walkable(t.Cell(r, c)) && !(r == skipRow && c == skipColumn)) {
                ++open;
                // Only the first open cell seeds the stack; the rest must be reached from it.
                if (stack.empty()) {
                    stack.emplace_back(r, c);
                    seen[static_cast<std::size_t>(r * columns + c)] = 1;
                }
            }
    int reached = 0;
    while (!stack.empty()) {
        const auto [r, c] = stack.back();
        stack.pop_back();
        ++reached;
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& s : steps) {
            const int nr = r + s[0];
            const int nc = c + s[1];
            if (nr < 0 || nr >= rows || nc < 0 || nc >= columns || (nr == skipRow && nc == skipColumn))
                continue;
            auto& mark = seen[static_cast<std::size_t>(nr * columns + nc)];
            if (mark || !Walkable(t.Cell(nr, nc)))
                continue;
            mark = 1;
            stack.emplace_back(nr, nc);
        }
    }
    return reached == open;
}

// The template a room of that size receives: the last one that fits.
int Chosen(const std::vector<RoomTemplate>& list, int width, int height)
{
    int chosen = -1;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].size.x <= width && list[i].size.z <= height)
            chosen = static_cast<int>(i);
    return chosen;
}

TEST(ShippedRoomFiles, EveryTemplateKeepsTheFloorPlayable)
{
    struct Theme {
        int colour;
        std::string mustUse;  // each of these appears somewhere in the file
    };
    const Theme themes[] = {{1, "XZ"}, {2, "%:~"}, {3, "^"}};
    const std::string known = " #!BX@=%:Z^~?";
    for (const Theme& theme : themes) {
        const std::string name = DungeonMapGenerator::RoomFileName(theme.colour);
        SCOPED_TRACE(name);
        std::ifstream in(zttest::DataDir().string() + "/levels/" + name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        std::vector<RoomTemplate> list;
        const RoomFileReport report = ReadRoomTemplates(in, name, list);
        EXPECT_TRUE(report.errors.empty());
        ASSERT_GE(list.size(), 2u);

        std::string used;
        std::set<int> chosenSomewhere;
        // The sizes this test treats as ordinary rooms: widths 6..9 with heights 6..11, and widths
        // 10..14 with heights 10..14.
        for (int w = 6; w <= 14; ++w)
            for (int h = (w < 10 ? 6 : 10); h <= (w < 10 ? 11 : 14); ++h)
                chosenSomewhere.insert(Chosen(list, w, h));
        EXPECT_FALSE(chosenSomewhere.count(-1)) << "a room size gets no template";
        // The last template is the boss room. No ordinary size may select it, yet the 15 x 15
        // fixed room must.
        EXPECT_FALSE(chosenSomewhere.count(static_cast<int>(list.size()) - 1))
            << "an ordinary room gets the boss template";
        EXPECT_EQ(Chosen(list, 15, 15), static_cast<int>(list.size()) - 1);

        for (std::size_t i = 0; i < list.size(); ++i) {
            const RoomTemplate& t = list[i];
            const bool boss = i + 1 == list.size();
            SCOPED_TRACE("template " + std::to_string(i));
            // A fractional size reads one more column than its whole part, so only whole sizes
            // match their cell counts.
            EXPECT_EQ(t.size.x, static_cast<float>(t.Columns())) << "whole sizes only";
            EXPECT_EQ(t.size.z, static_cast<float>(t.Rows()));
            EXPECT_GE(t.Columns(), 6);
            EXPECT_GE(t.Rows(), 6);
            if (!boss) {
                EXPECT_TRUE(chosenSomewhere.count(static_cast<int>(i)))
                    << "no room size ever takes it";
            }
            int bossCells = 0;
            for (int r = 0; r < t.Rows(); ++r) {
                for (int c = 0; c < t.Columns(); ++c) {
                    const char ch = t.Cell(r, c);
                    used += ch;
                    EXPECT_NE(known.find(ch), std::string::npos)
                        << "unknown cell " << int(ch) << " at " << r << "," << c;
                    bossCells += ch == 'B';
                    // The border is the first and last row and column; each of its cells must be
                    // walkable.
                    const bool border = r == 0 || c == 0 || r == t.Rows() - 1 || c == t.Columns() - 1;
                    if (border) {
                        EXPECT_TRUE(Walkable(ch)) << "blocked border at " << r << "," << c;
                    }
                }
            }
            // All walkable cells must form one region even before any chest is placed.
            EXPECT_TRUE(Connected(t, -1, -1)) << "walkable cells split";
            // A chest may land on any floor cell: none may be the only way through.
            for (int r = 0; r < t.Rows(); ++r) {
                for (int c = 0; c < t.Columns(); ++c) {
                    if (t.Cell(r, c) == ' ') {
                        EXPECT_TRUE(Connected(t, r, c))
                            << "a chest at " << r << "," << c << " would cut the room";
                    }
                }
            }
            if (boss) {
                EXPECT_EQ(t.Columns(), 15);
                EXPECT_EQ(t.Rows(), 15);
                EXPECT_EQ(bossCells, 1);
                // Rows and columns 6..8 are the 3 x 3 block around the middle cell (7, 7) of a 15
                // x 15 room.
                for (int r = 6; r <= 8; ++r) {
                    for (int c = 6; c <= 8; ++c) {
                        EXPECT_TRUE(Walkable(t.Cell(r, c))) << "centre blocked";
                    }
                }
            } else {
                EXPECT_EQ(bossCells, 0);
                // Every ordinary template needs at least one '!' cell.
                EXPECT_NE(std::count_if(t.cells.begin(), t.cells.end(),
                                        [](const MapObject& o) { return o.type == '!'; }),
                          0)
                    << "a room without spawn points has no fight";
            }
        }
        // '$' must never appear in a shipped template.
        EXPECT_EQ(used.find('$'), std::string::npos) << "chests are the generator's";
        // Each colour's file must use each of its theme characters at least once.
        for (char ch : theme.mustUse)
            EXPECT_NE(used.find(ch), std::string::npos) << "theme misses '" << ch << "'";
    }
}

}  // namespace
