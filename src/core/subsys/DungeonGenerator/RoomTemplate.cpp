#include "core/subsys/DungeonGenerator/RoomTemplate.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <istream>
#include <string>

#include "core/util/QuotedName.h"

namespace ztengine {

int RoomTemplate::Columns() const
{
    return size.x > 0.0f ? static_cast<int>(std::ceil(size.x)) : 0;
}

int RoomTemplate::Rows() const
{
    return size.z > 0.0f ? static_cast<int>(std::ceil(size.z)) : 0;
}

char RoomTemplate::Cell(int row, int column) const
{
    return static_cast<char>(cells[static_cast<std::size_t>(row * Columns() + column)].type);
}

namespace {

// A size field: the number it starts with, blanks before it skipped and whatever follows it
// ignored ("12abc" is 12, and the '\r' a CR LF file leaves on the last field does no harm). A
// field that starts with no number is refused. "inf" and numbers too large for a float come out
// infinite and meet the refusal of oversized templates; a "nan" size has no rows or columns and
// fits no room.
bool ParseSize(const std::string& field, float& value)
{
    const char* begin = field.c_str();
    char* end = nullptr;
    value = std::strtof(begin, &end);
    return end != begin;
}

std::vector<std::string> SplitFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        if (comma == std::string::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
}

}  // namespace

RoomFileReport ReadRoomTemplates(std::istream& in, const std::string& name,
                                 std::vector<RoomTemplate>& list)
{
    RoomFileReport report;
    std::array<char, kRoomTemplateBufferCells> buffer{};
    buffer[0] = ' ';
    std::size_t position = 0;
    float width = 0.0f;
    float height = 0.0f;
    bool dropTemplate = false;   // its size line was refused
    bool overflowSeen = false;   // rows of this template ran past the buffer (reported once)

    auto fail = [&](int lineNumber, const std::string& what) {
        std::string message = BareOrQuotedPath(name) + ":" + std::to_string(lineNumber) + ": " + what;
        std::cout << message << "\n";
        report.errors.push_back(std::move(message));
    };

    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        const char kind = line.empty() ? '\0' : line[0];
        if (kind == 'T')
            break;
        const std::vector<std::string> fields = SplitFields(line);
        if (kind == 'd') {
            float w = 0.0f;
            float h = 0.0f;
            if (fields.size() < 3 || !ParseSize(fields[1], w) || !ParseSize(fields[2], h)) {
                fail(lineNumber, "template size is not a number: " + QuotedName(line));
                dropTemplate = true;
                continue;
            }
            // No template wider or deeper than the buffer fits it; refusing those first keeps
            // the conversions below within int.
            if (w > static_cast<float>(kRoomTemplateBufferCells) ||
                h > static_cast<float>(kRoomTemplateBufferCells)) {
                fail(lineNumber, "template of " + BareOrQuotedName(fields[1]) + " x " + BareOrQuotedName(fields[2]) +
                                     " needs more than 256 cells");
                dropTemplate = true;
                continue;
            }
            width = w;
            height = h;
            dropTemplate = false;
            const int columns = w > 0.0f ? static_cast<int>(std::ceil(w)) : 0;
            const int rows = h > 0.0f ? static_cast<int>(std::ceil(h)) : 0;
            // Row r, column c is read from buffer index r * (int)width + c: the last cell read
            // must still lie inside the buffer.
            const double needed =
                (columns > 0 && rows > 0)
                    ? static_cast<double>(rows - 1) * static_cast<int>(w) + columns
                    : 0.0;
            if (needed > static_cast<double>(kRoomTemplateBufferCells)) {
                fail(lineNumber, "template of " + BareOrQuotedName(fields[1]) + " x " + BareOrQuotedName(fields[2]) +
                                     " needs more than 256 cells");
                dropTemplate = true;
            }
            continue;
        }
        if (kind == 'e') {
            if (!dropTemplate) {
                RoomTemplate room;
                room.size = ztmath::Vector3(width, 0.0f, height);
                const int columns = room.Columns();
                const int rows = room.Rows();
                room.cells.reserve(static_cast<std::size_t>(columns * rows));
                for (int r = 0; r < rows; ++r) {
                    for (int c = 0; c < columns; ++c) {
                        MapObject cell;
                        cell.type = buffer[static_cast<std::size_t>(
                            r * static_cast<int>(width) + c)];
                        cell.position = ztmath::Vector3(static_cast<float>(c), 0.0f,
                                                        static_cast<float>(r));
                        room.cells.push_back(cell);
                    }
                }
                list.push_back(std::move(room));
                ++report.templatesRead;
            }
            position = 0;
            overflowSeen = false;
            continue;
        }
        // A row: every field after the label is one cell.
        for (std::size_t f = 1; f < fields.size(); ++f) {
            if (position >= kRoomTemplateBufferCells) {
                if (!overflowSeen)
                    fail(lineNumber, "rows give more than 256 cells; the rest are ignored");
                overflowSeen = true;
                break;
            }
            // Any byte is a cell, one the dungeon knows nothing of included: it is stamped into
            // the grid as it is and builds nothing.
            buffer[position++] = fields[f].empty() ? '\0' : fields[f][0];
        }
    }
    // A template without its 'e' line is never built and a file without one leaves its colour's
    // rooms plain floor; the reading says nothing of either.
    return report;
}

}  // namespace ztengine
