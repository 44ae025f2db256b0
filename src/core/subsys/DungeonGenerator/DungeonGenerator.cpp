// DungeonGenerator: floor builds from the grid, progression through the floors and room fights.
#include "core/subsys/DungeonGenerator/DungeonGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "core/App.h"
#include "core/MessagingSystem.h"
#include "core/graphics/Graphics2D.h"
#include "core/graphics/framework/Graphics3D.h"
#include "core/input/Input.h"
#include "core/physics-engine/PhysicsBody.h"
#include "core/subsys/sharedData/AISpawner/AISpawner.h"
#include "core/subsys/sharedData/DungeonColour.h"
#include "core/util/QuotedName.h"

namespace ztengine {

using ztmath::Vector3;

namespace {

// World units per grid cell, so cell (c, r) is centred at (10c, 10r).
constexpr float kCell = 10.0f;

constexpr const char* kSceneName = "proc gen scene";
constexpr const char* kStrongerText = "The enemies seem to be getting stronger...";
constexpr const char* kStrongestText = "The enemies seemed to be at their strongest...";
// At this strength waves reach full strength and the last warning is shown; above it no message
// appears.
constexpr int32_t kStrongestCount = 15;
constexpr float kMessageSeconds = 5.0f;

Vector3 CellPoint(int32_t c, int32_t r, float y)
{
    return Vector3(kCell * static_cast<float>(c), y, kCell * static_cast<float>(r));
}

// Every prop gets collider type 1, and a prop without collision gets collider index -1 whatever
// index was passed in.
Prop MakeProp(const char* model, const Vector3& position, const Vector3& scale, float tileU,
              float tileV, bool collision, int32_t colliderIndex)
{
    Prop prop;
    prop.m_modelName = model;
    prop.m_position = position;
    prop.m_scale = scale;
    prop.m_tiling[0] = tileU;
    prop.m_tiling[1] = tileV;
    prop.m_enableCollision = collision;
    prop.m_colliderType = 1;
    prop.m_colliderIndex = collision ? colliderIndex : -1;
    return prop;
}

// Picks the name for colour 1, 2 or 3, and falls back to `other` for any other value, 0 included.
const char* ByColour(int32_t colour, const char* red, const char* yellow, const char* blue,
                     const char* other)
{
    switch (colour) {
    case 1: return red;
    case 2: return yellow;
    case 3: return blue;
    default: return other;
    }
}

struct TorchStyle {
    const char* model;
    Vector3 colour;
    int32_t colliderIndex;
    int32_t kind;
};

// The light colour, model and collider index follow the dungeon colour, with white light for any
// other colour. The kind comes from TorchKindOf in every case.
TorchStyle TorchOf(int32_t colour)
{
    const int32_t kind = TorchKindOf(DungeonColourFromLevel(colour));
    switch (DungeonColourFromLevel(colour)) {
    case DungeonColour::Red: return {"TORCH3", Vector3(250.0f, 150.0f, 50.0f) / 255.0f, 47, kind};
    case DungeonColour::Yellow:
        return {"TORCH1", Vector3(100.0f, 250.0f, 100.0f) / 255.0f, 40, kind};
    case DungeonColour::Blue: return {"TORCH2", Vector3(150.0f, 150.0f, 250.0f) / 255.0f, 41, kind};
    default: return {"TORCH1", Vector3(1.0f, 1.0f, 1.0f), 40, kind};
    }
}

GridRoom ToGridRoom(const MapRect& rect)
{
    return GridRoom{rect.x, rect.y, rect.width, rect.height};
}

// Only cells holding these bytes take part in the build; every other cell is skipped and also left
// out of the grid's bounds.
bool IsSpecial(char ch)
{
    static const std::string kSpecial = "#+*vX@=:%$!BZ^~?";
    return kSpecial.find(ch) != std::string::npos;
}

}  // namespace

// Turns the layout rows into props, lights, torch records and the positions Build needs, writing
// only into the returned GridBuild. Each row index becomes a z and each column an x, at kCell
// spacing. Room rectangles are used only to place torches.
GridBuild BuildSceneFromGrid(const std::vector<std::string>& rows,
                             const std::vector<GridRoom>& rooms, int32_t colour,
                             int32_t chestCap)
{
    GridBuild out;
    std::vector<Prop>& props = out.scene.m_props;
    // The grid bounds of the cells used, in columns and rows. The start values lose to any real
    // cell, and the floor and ceiling are centred from these bounds below.
    float minCol = 9999.9f, maxCol = -9999.9f, minRow = 9999.9f, maxRow = -9999.9f;

    // Each prop placed here is also recorded as an object to announce, with its cell byte as the
    // type. Torches, the floor and the ceiling bypass this and are never announced.
    auto place = [&](int32_t type, Prop prop) {
        out.sentObjects.push_back({prop.m_position, prop.m_scale, type, prop.m_modelName});
        props.push_back(std::move(prop));
    };

    for (int32_t r = 0; r < static_cast<int32_t>(rows.size()); ++r) {
        const std::string& row = rows[r];
        for (int32_t c = 0; c < static_cast<int32_t>(row.size()); ++c) {
            const char ch = row[c];
            if (!IsSpecial(ch))
                continue;
            minCol = std::min(minCol, static_cast<float>(c));
            maxCol = std::max(maxCol, static_cast<float>(c));
            minRow = std::min(minRow, static_cast<float>(r));
            maxRow = std::max(maxRow, static_cast<float>(r));
            // The cell byte, read as unsigned, doubles as the collider index, so each kind of cell
            // keeps its own collider.
            const int32_t index = static_cast<unsigned char>(ch);
            switch (ch) {
            case '#':
                place(ch, MakeProp(ByColour(colour, "DRedWall_Model", "DGreenWall_Model",
                                            "DBlueWall_Model", "wallmodel"),
                                   CellPoint(c, r, 0.0f), Vector3(1.3f, 10.0f, 12.0f), 0.98f,
                                   7.7f, true, index));
                break;
            case '+':
                // The door's index in props is taken before the push, so it names the door itself.
                // SetDoorsOpen later uses it as an instance index in the loaded level.
                out.doorIndices.push_back(static_cast<int32_t>(props.size()));
                place(ch, MakeProp("dungeon_door_model", CellPoint(c, r, 15.0f),
                                   Vector3(10.0f, 31.0f, 10.0f), 1.0f, 1.0f, true, index));
                break;
            case 'X': {
                const char* model =
                    ByColour(colour, "castlepillar", "forestpillarmodel", "icecolumn", "column");
                // Only colours 1 to 3 get the large, tiled pillar: red is tiled 10 times, yellow
                // and blue 5 times, and any other colour once.
                const bool plain = colour < 1 || colour > 3;
                const float tile = colour == 1 ? 10.0f : (plain ? 1.0f : 5.0f);
                place(ch, MakeProp(model, CellPoint(c, r, 15.0f),
                                   plain ? Vector3(3.0f, 2.8f, 3.0f) : Vector3(6.5f, 6.5f, 6.5f),
                                   tile, tile, true, index));
                break;
            }
            case '@': {
                // Four barrels, one in each quarter of the cell, each 2.5 units from its centre on
                // both axes.
                static const float kSigns[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
                for (const auto& sign : kSigns) {
                    Vector3 at = CellPoint(c, r, 2.0f);
                    at.x += 2.5f * sign[0];
                    at.z += 2.5f * sign[1];
                    place(ch, MakeProp("barrelmodel", at, Vector3(2.0f, 2.0f, 2.0f), 1.0f, 1.0f,
                                       true, index));
                }
                break;
            }
            case '=':
                place(ch, MakeProp("Crate4", CellPoint(c, r, 2.0f), Vector3(0.15f, 0.15f, 0.15f),
                                   1.0f, 1.0f, true, index));
                break;
            case '%':
                place(ch, MakeProp("dungeon_rock_model", CellPoint(c, r, 2.0f),
                                   Vector3(0.8f, 0.8f, 0.8f), 1.0f, 1.0f, true, index));
                break;
            case ':':
                place(ch, MakeProp("dungeon_stones_model", CellPoint(c, r, 0.0f),
                                   Vector3(0.035f, 0.035f, 0.035f), 1.0f, 1.0f, false, index));
                break;
            case 'Z':
                place(ch, MakeProp("dungeon_spikes_model", CellPoint(c, r, 0.0f),
                                   Vector3(4.0f, 4.0f, 4.0f), 1.0f, 1.0f, true, index));
                break;
            case '^':
                place(ch, MakeProp("dungeon_ice_model", CellPoint(c, r, 0.0f),
                                   Vector3(1.3f, 0.1f, 12.0f), 1.0f, 1.0f, true, index));
                break;
            case '~':
                place(ch, MakeProp("GooModel", CellPoint(c, r, 0.0f), Vector3(2.4f, 1.0f, 2.4f),
                                   1.0f, 1.0f, true, index));
                break;
            case '$':
                // More chests than this would make a floor of free blessings; the cell stays
                // in the layout rows, only the prop is dropped.
                if (out.chestCount < chestCap) {
                    place(ch, MakeProp("Treasure_Chest", CellPoint(c, r, 2.6f),
                                       Vector3(0.15f, 0.2f, 0.2f), 1.0f, 1.0f, true, index));
                    ++out.chestCount;
                }
                break;
            case '*':
                // Places no prop. The last '*' in row order wins, as does the last 'v' or 'B'
                // below.
                out.scene.m_playerStart = CellPoint(c, r, 0.0f);
                break;
            case 'v':
                // The exit point sits 6 above the stairs, while the portal and the special
                // position stay at floor height. A 'v' also marks the special cell unless a later
                // 'B' takes it over.
                out.exitPosition = CellPoint(c, r, 6.0f);
                out.hasExit = true;
                out.specialPosition = CellPoint(c, r, 0.0f);
                out.specialValid = true;
                break;
            case 'B':
                out.specialPosition = CellPoint(c, r, 0.0f);
                out.specialValid = true;
                break;
            // Marker cells carry both grid and world coordinates, and Build appends them to the
            // layout's markers.
            case '?': {
                LayoutCell cell;
                cell.m_column = static_cast<float>(c);
                cell.m_row = static_cast<float>(r);
                cell.m_worldX = kCell * static_cast<float>(c);
                cell.m_worldZ = kCell * static_cast<float>(r);
                cell.m_character = '?';
                out.markers.push_back(cell);
                break;
            }
            // Spawn cells leave no prop; RunRoomFight reads them from m_rows when a room's fight
            // starts.
            default:  // '!': spawn cells, read by the room fights
                break;
            }
        }
    }

    // Torches: up to eight spots per room, a third and two thirds along each wall. A spot is
    // taken only where the wall cell and both its neighbours along the wall are solid, so no
    // torch hangs over a door or an opening.
    const TorchStyle style = TorchOf(colour);
    // A cell outside the rows, or past the end of a short row, counts as no wall.
    auto isWall = [&](int32_t col, int32_t row) {
        return row >= 0 && row < static_cast<int32_t>(rows.size()) && col >= 0 &&
               col < static_cast<int32_t>(rows[row].size()) && rows[row][col] == '#';
    };
    for (const GridRoom& room : rooms) {
        const float x0 = kCell * static_cast<float>(room.x);
        const float z0 = kCell * static_cast<float>(room.y);
        // These are the thirds along the room. For w = 7, sx = 10 * 6 / 3 = 20, so the top spots
        // lie 20 and 40 units right of the room's first column.
        const float sx = kCell * static_cast<float>(room.w - 1) / 3.0f;
        const float sz = kCell * static_cast<float>(room.h - 1) / 3.0f;
        struct Spot {
            float x, z;
            int wall;  // 0 top, 1 right, 2 bottom, 3 left
        };
        const Spot spots[8] = {{x0 + sx, z0, 0},          {x0 + 2 * sx, z0, 0},
                               {x0 + 3 * sx, z0 + sz, 1}, {x0 + 3 * sx, z0 + 2 * sz, 1},
                               {x0 + 2 * sx, z0 + 3 * sz, 2}, {x0 + sx, z0 + 3 * sz, 2},
                               {x0, z0 + 2 * sz, 3},      {x0, z0 + sz, 3}};
        for (const Spot& spot : spots) {
            // Truncation turns the spot back into a cell. The top wall ignores this row and checks
            // room.y - 1, the wall row above the room.
            const int32_t col = static_cast<int32_t>(spot.x / kCell);
            const int32_t row = static_cast<int32_t>(spot.z / kCell);
            bool solid = false;
            Vector3 offset, facing;
            float yaw = 0.0f;
            switch (spot.wall) {
            case 0:
                // Each wall checks the cell on the room's edge side plus its two neighbours along
                // that wall, one step outside the room.
                solid = isWall(col, room.y - 1) && isWall(col + 1, room.y - 1) &&
                        isWall(col - 1, room.y - 1);
                offset = Vector3(0.0f, 0.0f, -4.0f);
                facing = Vector3(0.0f, 0.0f, 1.0f);
                yaw = 0.0f;
                break;
            case 1:
                solid = isWall(col + 1, row) && isWall(col + 1, row + 1) &&
                        isWall(col + 1, row - 1);
                offset = Vector3(4.5f, 0.0f, 0.0f);
                facing = Vector3(-1.0f, 0.0f, 0.0f);
                yaw = -90.0f;
                break;
            case 2:
                solid = isWall(col, row + 1) && isWall(col + 1, row + 1) &&
                        isWall(col - 1, row + 1);
                offset = Vector3(0.0f, 0.0f, 4.0f);
                facing = Vector3(0.0f, 0.0f, -1.0f);
                yaw = -180.0f;
                break;
            default:
                solid = isWall(col - 1, row) && isWall(col - 1, row + 1) &&
                        isWall(col - 1, row - 1);
                offset = Vector3(-4.5f, 0.0f, 0.0f);
                facing = Vector3(1.0f, 0.0f, 0.0f);
                yaw = -270.0f;
                break;
            }
            if (!solid)
                continue;
            // The light and the torch sit 20 above the floor. The offset moves the torch model
            // toward the wall while the light stays at the spot, and the flame faces into the
            // room.
            const Vector3 lightAt(spot.x, 20.0f, spot.z);
            PointLight light;
            light.m_position = lightAt;
            light.m_colour = style.colour;
            light.m_diffuseIntensity = 0.4f;
            light.m_radius = 25.0f;
            out.scene.m_pointLights.push_back(light);

            Prop torch = MakeProp(style.model, lightAt + offset, Vector3(1.0f, 1.0f, 1.0f), 1.0f,
                                  1.0f, false, -1);
            torch.m_yaw = yaw;
            // Set after MakeProp, which would have turned this index into -1 for a prop without
            // collision.
            torch.m_colliderIndex = style.colliderIndex;
            props.push_back(torch);

            TorchRecord record;
            record.m_scale = 1.0f;
            record.m_position = torch.m_position;
            record.m_flameDirection = facing;
            record.m_kind = style.kind;
            out.torches.push_back(record);
        }
    }

    // The slabs are far larger than any grid once scaled, so a centre near the grid covers it.
    const float centreX = (minCol + maxCol) * 0.5f + 200.0f;
    // For a grid spanning columns 0 to 78 and rows 0 to 38, the slabs are centred at x 239 and z
    // 119.
    const float centreZ = (minRow + maxRow) * 0.5f + 100.0f;
    // The same colour test as the pillars: anything outside 1 to 3 gets the plain slab.
    const bool plain = colour < 1 || colour > 3;
    Prop floor = MakeProp(ByColour(colour, "DRedFloor_Model", "DGreenFloor_Model",
                                   "DBlueFloor_Model", "wallmodel"),
                          Vector3(centreX, -2.0f, centreZ), Vector3(200.0f, 0.5f, 1200.0f),
                          150.0f, 75.0f, true, ' ');
    floor.m_name = "Floor";
    if (plain)
        floor.m_reserved0 = 0;  // the plain slab casts no shadow
    props.push_back(floor);
    // The ceiling slab sits at y 32, against -2 for the floor, with collider index 0.
    Prop ceiling = MakeProp(ByColour(colour, "DRedCeiling_Model", "DGreenCeiling_Model",
                                     "DBlueCeiling_Model", "wallmodel"),
                            Vector3(centreX, 32.0f, centreZ), Vector3(200.0f, 0.5f, 1200.0f),
                            150.0f, 75.0f, true, 0);
    ceiling.m_name = "Ceiling";
    props.push_back(ceiling);
    return out;
}

// ---------------------------------------------------------------------------------------------

DungeonGenerator::DungeonGenerator(App* app)
    : Subsystem(app),
      m_messaging(&app->m_messagingSystem),
      m_scene(app->GetSharedData<DungeonScene>("DungeonScene")),
      m_spawner(app->GetSharedData<AISpawner>("AISpawner")),
      m_levelState(app->GetSharedData<LevelState>("LevelState")),
      m_layout(app->GetSharedData<LevelLayout>("LevelLayout")),
      m_levelObjects(app->GetSharedData<LevelObj3DCont>("LevelObj3DCont")),
      m_movement(app->GetSharedData<PlayerMovement>("PlayerMovement")),
      m_regenerate(app->GetSharedData<RegenerateLevelBool>("RegenerateLevelBool")),
      m_portal(app->GetSharedData<PortalLocation>("PortalLocation")),
      m_orb(app->GetSharedData<OrbLocation>("OrbLocation")),
      m_torches(app->GetSharedData<TorchSharedData>("TorchSharedData")),
      m_propManager(app->GetSharedData<PropManager>("PropManager")),
      m_mapGenerator(std::make_unique<DungeonMapGenerator>("levels/")),
      m_waveEngine(std::random_device{}())
{
    // SendObject hands events a pointer to the last element. Reserving up front means earlier
    // elements do not move as long as a floor sends no more than this many.
    m_sentObjects.reserve(3081);
    // Waves reach the spawner only through this callable; RunRoomFight skips queueing when it is
    // empty.
    m_queueWave = [this](const Vector3& centre, float size, float strength, float radius) {
        m_spawner->QueueWave(centre, size, strength, radius);
    };
    // An empty GridLayout means the map generator failed, and Build then keeps the current floor.
    // Otherwise rows arrive in order from 0 to kHeight - 1.
    m_layoutSource = [this](int32_t colour, bool bossFloor) {
        GridLayout layout;
        if (!m_mapGenerator->GenerateFloor(colour, bossFloor))
            return layout;
        for (int y = 0; y < DungeonMapGenerator::kHeight; ++y)
            layout.rows.push_back(m_mapGenerator->GetRow(y));
        for (const MapRect& room : m_mapGenerator->GetRooms())
            layout.rooms.push_back(ToGridRoom(room));
        for (const MapRect& room : m_mapGenerator->GetFreeRooms())
            layout.freeRooms.push_back(ToGridRoom(room));
        return layout;
    };
}

// Scales a strength count into the range 0 to 1: strength 6 gives 0.4, and 15 or more gives 1.
float DungeonGenerator::WaveStrength(int32_t strength)
{
    return std::min(1.0f, static_cast<float>(strength) / static_cast<float>(kStrongestCount));
}

// Floor 1 gives about 0.33 and floor 3 gives 1.
float DungeonGenerator::WaveSize(int32_t floor)
{
    return static_cast<float>(floor) / 3.0f;
}

void DungeonGenerator::Init()
{
    m_mapGenerator->SetRoomSizes(6, 14);
    m_mapGenerator->SetCorridorLengths(2, 12);
    m_mapGenerator->SetFixedRoomSize(15, 15);

    MessagingSystem& m = *m_messaging;
    m_eventReset = m.GetEventId("DUNGEON_RESET");
    m_eventNewDungeon = m.GetEventId("NEW_DUNGEON_GENERATED");
    m_eventFightBegin = m.GetEventId("DUNGEON_FIGHT_BEGIN");
    m_eventFightEnd = m.GetEventId("DUNGEON_FIGHT_END");
    m_eventBossBegin = m.GetEventId("DUNGEON_BOSS_BEGIN");
    m_eventBossEnd = m.GetEventId("DUNGEON_BOSS_END");
    m_eventWarp = m.GetEventId("PLAYER_WARP");
    m_eventObjectSend = m.GetEventId("DUNGEON_OBJECT_SEND");
    m_eventGenerationStarted = m.GetEventId("DUNGEON_GENERTATION_STARTED");

    // A restart clears the fight flags, the strength and any pending strengthening, so the next
    // run starts with no fight open and no message showing.
    m.RegisterHandler("EVENT_RESTART", [this](const IEvent&) {
        m_eventStarted = m_eventEnding = m_active = m_suspended = m_fighting = false;
        m_strength = 0;
        // A town return of the run that ended must not strengthen the new one.
        m_strengthenPending = false;
        m_levelState->m_fight = 0;
        // A message still counting down belongs to the run that ended.
        m_messageTime = 0.0f;
        m_messageAlpha = 0.8f;
        ShowMessage(false);
    });
    // While the player is in a portal, Update returns early, so no fight, exit or message moves
    // on.
    m.RegisterHandler("TELEPORT_PLAYER_BEGIN", [this](const IEvent&) {
        std::printf("player enters a portal\n");
        m_suspended = true;
    });
    m.RegisterHandler("TELEPORT_PLAYER_END", [this](const IEvent&) {
        std::printf("player exits a portal\n");
        m_suspended = false;
    });
    m.RegisterHandler("PLAYER_DEATH", [this](const IEvent&) {
        ShowMessage(false);
        m_messageTime = 0.0f;
    });

    m_messageText = kStrongerText;
    if (m_graphics2D != nullptr) {
        TextManager& texts = m_graphics2D->GetTextManager();
        const uint32_t font = texts.LoadFont("fonts/arial.ttf");
        // Without 2D graphics no text is made, and ShowMessage then only keeps its flag.
        m_text = static_cast<int32_t>(texts.CreateText(m_messageText, font));
        // In the layout, like every text.
        texts.SetTextPosition(m_text, ztmath::Vector2(kLayoutWidth * 0.125f, kLayoutHeight * 0.25f));
        texts.SetTextColor(m_text, Vector3(1.0f, 1.0f, 1.0f), m_messageAlpha);
        texts.SetTextVisible(m_text, false);
    }

    m_suspended = false;
    // The first floor is built with colour 1 before any level asks for one.
    Build(1);
    m_messageTime = 0.0f;
}

void DungeonGenerator::NextState(int)
{
    // The message shows over play only; its next update in play brings it back while time is left.
    if (m_messageVisible)
        ShowMessage(false);
}

// Back in play outside a fight, the doors open on the next active Update; during a fight they stay
// shut.
void DungeonGenerator::SetToCurrentState()
{
    if (!m_fighting)
        m_openDoorsPending = true;
}

// The pointer points into m_sentObjects and stays valid until the next build clears it or a push
// reallocates it.
void DungeonGenerator::SendObject(const DungeonObjectInfo& info)
{
    m_sentObjects.push_back(info);
    m_messaging->SendEvent(m_eventObjectSend, IEvent(1, &m_sentObjects.back()));
}

// Colour 0 only announces that generation started and leaves the special position invalid.
// Otherwise the generator runs first, so a failure can restore the special flag and touch nothing
// else. Only after that is DUNGEON_RESET sent and the layout, scene, portal and orb replaced.
// NEW_DUNGEON_GENERATED goes last, once the room boxes exist.
void DungeonGenerator::Build(int32_t colour)
{
    const bool specialWasValid = m_layout->m_specialValid;
    m_layout->m_specialValid = false;
    m_messaging->SendEvent(m_eventGenerationStarted, IEvent());
    if (colour == 0)
        return;
    // m_floor still holds the previous count here. After a town visit it is 0, so the first two
    // builds are normal and the third, with m_floor at 2, is the boss floor.
    const bool bossFloor = m_floor == 2;

    std::printf("Generating dungeon...%d\n", colour);
    GridLayout grid = m_layoutSource(colour, bossFloor);
    if (grid.rows.empty()) {
        // The generator gave up: the floor the player is on stays as it is, with its doors,
        // its rooms and its stairs, and nothing is told to reset.
        m_layout->m_specialValid = specialWasValid;
        std::printf("Generating dungeon failed, keeping the current floor\n");
        std::fflush(stdout);
        return;
    }
    m_messaging->SendEvent(m_eventReset, IEvent());
    m_layout->m_rooms.clear();
    // The size is set to 79 by 39 whatever the number of rows received.
    m_layout->m_width = 79;
    m_layout->m_height = 39;
    m_doorProps.clear();
    m_chestCount = 0;
    std::printf("Dungeon generated, sending to scene...\n");
    // A room file's cell may be any byte, and is stamped into the rows as it is.
    for (const std::string& row : grid.rows)
        std::printf("%s\n", BareOrQuotedName(row).c_str());
    std::fflush(stdout);

    m_rows = grid.rows;
    m_freeRooms = grid.freeRooms;
    m_layout->m_rows.clear();
    m_layout->m_explored.clear();
    for (const std::string& row : grid.rows) {
        m_layout->m_rows.emplace_back(row.begin(), row.end());
        // Every cell starts unexplored, with one zero byte per cell of its row.
        m_layout->m_explored.emplace_back(row.size(), '\0');
    }
    m_layout->m_valid = true;

    m_scene->m_props.clear();
    m_portal->m_valid = false;
    m_orb->m_valid = false;

    GridBuild built = BuildSceneFromGrid(grid.rows, grid.rooms, colour, kMaxChests);
    // A build replaces the floor: the objects announced for the last one are gone with it.
    m_sentObjects.clear();
    for (const DungeonObjectInfo& info : built.sentObjects)
        SendObject(info);
    for (const LayoutCell& marker : built.markers)
        m_layout->m_markers.push_back(marker);
    if (built.hasExit) {
        m_exitPosition = built.exitPosition;
        m_portal->m_position = built.specialPosition;
        m_portal->m_valid = true;
    }
    if (built.specialValid) {
        m_layout->m_specialPosition = built.specialPosition;
        m_layout->m_specialValid = true;
    }
    m_doorProps = built.doorIndices;
    m_chestCount = built.chestCount;

    m_torches->m_torches.assign(built.torches.begin(), built.torches.end());
    m_torches->m_ready = true;

    m_scene->m_props = std::move(built.scene.m_props);
    m_scene->m_pointLights = std::move(built.scene.m_pointLights);
    m_scene->m_playerStart = built.scene.m_playerStart;
    m_scene->m_name = kSceneName;
    // The prop manager, when shared, gets the scene only once its props, lights and start are all
    // in place.
    if (m_propManager != nullptr)
        m_propManager->AddScene(*m_scene);

    // Doors are opened on the next active Update and no room is current, so a new floor starts
    // with no fight.
    ++m_floor;
    m_active = false;
    m_openDoorsPending = true;
    m_currentRoom = -1;

    for (const GridRoom& room : grid.rooms) {
        RoomBox box;
        // Each room box spans from its first cell's centre to one cell past its last one, 30 high.
        // A room at x 5 with width 7 covers x 50 to 120.
        box.m_min = Vector3(room.x * kCell, 0.0f, room.y * kCell);
        box.m_max = Vector3((room.x + room.w) * kCell, 30.0f, (room.y + room.h) * kCell);
        m_layout->m_rooms.push_back(box);
    }

    // Listeners get the map generator itself as the event data.
    m_messaging->SendEvent(m_eventNewDungeon, IEvent(1, m_mapGenerator.get()));
    // Strength rises on every successful build, and the warning shows from the build that brings
    // it to 3.
    ++m_strength;
    if (m_strength > 2)
        m_messageTime = kMessageSeconds;
}

void DungeonGenerator::ShowMessage(bool visible)
{
    m_messageVisible = visible;
    // The flag is kept even without a text, so UpdateMessage's hiding still follows it.
    if (m_text < 0 || m_graphics2D == nullptr)
        return;
    TextManager& texts = m_graphics2D->GetTextManager();
    texts.SetText(m_text, m_messageText);
    texts.SetTextColor(m_text, Vector3(1.0f, 1.0f, 1.0f), m_messageAlpha);
    texts.SetTextVisible(m_text, visible);
}

// The message shows while strength is at most 15 and time is left, and switches to the final text
// at exactly 15. In the last 2 seconds the alpha drops 0.5 per second, reaching 0 from 0.8 after
// 1.6 seconds. Once the time is out, the alpha goes back to 0.8 for the next message.
void DungeonGenerator::UpdateMessage(float dt)
{
    if (m_strength <= kStrongestCount && m_messageTime > 0.0f) {
        if (m_strength == kStrongestCount)
            m_messageText = kStrongestText;
        m_messageTime -= dt;
        if (m_messageTime < 2.0f)
            m_messageAlpha -= 0.5f * dt;
        ShowMessage(true);
    } else {
        m_messageAlpha = 0.8f;
        if (m_messageVisible)
            ShowMessage(false);
    }
}

void DungeonGenerator::Update(float dt)
{
    // The rebuild key always builds with colour 1, whatever the current level's colour.
    if (m_input != nullptr && m_input->IsKeyReleased(kRebuildKey)) {
        Build(1);
        // In a dungeon the new floor is loaded at once: the door indices of the new build must
        // never reach the old level. In town the next dungeon builds its own floor anyway.
        const int32_t level = m_levelState->m_level;
        if (level >= 1 && level <= 3)
            m_regenerate->m_regenerate = true;
    }
    // A portal trip freezes messages, progression and fights until it ends; the rebuild key above
    // still works.
    if (m_suspended)
        return;
    UpdateMessage(dt);

    LevelState& level = *m_levelState;
    // This is true every frame the player is in town. The strength rises only once, on the first
    // frame after that, in the else branch.
    if (level.m_returnedToTown) {
        m_strengthenPending = true;
    } else {
        if (level.m_level >= 1 && level.m_level <= 3) {
            // A change from one known colour to another restarts at floor 0 with a rebuild; the
            // first colour seen causes none.
            if (m_lastColour != 0 && m_lastColour != level.m_level) {
                m_rebuildPending = true;
                m_floor = 0;
            }
            m_lastColour = level.m_level;
            // The rebuild happens inside a level (1 to 3) and returns at once, so the new floor is
            // loaded before doors or fights are handled.
            if (m_rebuildPending) {
                Build(level.m_level);
                m_regenerate->m_regenerate = true;
                m_rebuildPending = false;
                return;
            }
            m_active = true;
        } else if (level.m_level == 0) {
            m_rebuildPending = true;
            m_active = false;
            m_floor = 0;
        }
        // Because the rebuild frame returns above, the strength gained in town and its message
        // come one frame after the new floor is built.
        if (m_strengthenPending) {
            ++m_strength;
            m_strengthenPending = false;
            m_messageTime = kMessageSeconds;
        }
    }
    if (!m_active)
        return;
    if (m_openDoorsPending) {
        SetDoorsOpen(true);
        m_openDoorsPending = false;
    }

    const float reach = m_exitRadius + m_playerRadius;
    // Reaching the exit on floors 1 and 2 warps the player and builds the next floor in the same
    // colour. On floor 3 the exit does nothing.
    if (m_floor < 3 && m_movement->DistanceSquaredTo(m_exitPosition) < reach * reach) {
        m_messaging->SendEvent(m_eventWarp, IEvent());
        Build(level.m_level);
        m_regenerate->m_regenerate = true;
        return;
    }
    RunRoomFight();
    // Shares the floor count after the fight step; frames that built a floor return before
    // reaching it.
    level.m_floor = m_floor;
}

// Opening a door hides it and disables its body; closing it shows it and turns its collision back
// on.
void DungeonGenerator::SetDoorsOpen(bool open)
{
    LevelObj3DCont& objects = *m_levelObjects;
    for (int32_t index : m_doorProps) {
        // A build and the load of its level may be a frame apart; an index past the loaded
        // level is left alone rather than trusted.
        if (index < 0 || index >= static_cast<int32_t>(objects.m_instances.size()))
            continue;
        objects.m_instances[index].SetHidden(open);
        auto body = objects.m_bodyOfInstance.find(index);
        if (body != objects.m_bodyOfInstance.end() && body->second >= 0 &&
            body->second < static_cast<int32_t>(objects.m_bodies.size()))
            objects.m_bodies[body->second].SetActive(!open);
    }
}

// Anything outside the rows reads as a blank cell, so scans that reach past the grid's edge find
// nothing there.
char DungeonGenerator::GridCell(int32_t column, int32_t row) const
{
    if (row < 0 || row >= static_cast<int32_t>(m_rows.size()) || column < 0 ||
        column >= static_cast<int32_t>(m_rows[row].size()))
        return ' ';
    return m_rows[row][column];
}

// Steps one stage per frame through the free rooms. It finds the room the player walked into, then
// waits until the player is clear of that room's doorways. It then starts a pass of waves and
// shuts the doors, and waits for the spawner to report no enemies. After that it runs another pass
// or ends the fight. On the frame after the end it opens the doors and strikes the room from
// m_freeRooms, so the room never fights again.
void DungeonGenerator::RunRoomFight()
{
    const Vector3 eye = m_movement->Eye();
    if (m_currentRoom < 0) {
        for (size_t i = 0; i < m_freeRooms.size(); ++i) {
            const GridRoom& room = m_freeRooms[i];
            // Rooms are shrunk 5 units for the walk test and grown by one cell for the end-point
            // test. A room at x 5 with width 7 gives 55 to 115, and the eye may end anywhere from
            // 45 to 125.
            const float minX = kCell * room.x + 5.0f, maxX = kCell * (room.x + room.w) - 5.0f;
            const float minZ = kCell * room.y + 5.0f, maxZ = kCell * (room.y + room.h) - 5.0f;
            // The doors close around the player: a walk that crossed the middle counts only
            // when it ended inside the room's walls. A run straight through the room and out
            // of its far door leaves it be, rather than shutting the player out of its fight.
            const bool within = eye.x >= minX - kCell && eye.x <= maxX + kCell &&
                                eye.z >= minZ - kCell && eye.z <= maxZ + kCell;
            if (within && m_movement->TouchesBox(Vector3(minX, -100.0f, minZ), Vector3(maxX, 100.0f, maxZ))) {
                m_currentRoom = static_cast<int32_t>(i);
                break;
            }
        }
        return;
    }
    // A copy, since the erase at the end of the fight shifts the vector.
    const GridRoom room = m_freeRooms[m_currentRoom];
    if (!m_eventStarted && !m_fighting) {
        // The doors shut around the player, never on him. A door that closes on a body in its
        // doorway lets the walk carry the body out through it, and a player shut out of the
        // room can never end its fight. So while the player stands in one of the room's
        // doorways the doors wait, and a player who has walked back out leaves the room free.
        const float reach = 0.5f * kCell + m_playerRadius;
        auto inDoorway = [&](const Vector3& at) {
            for (int32_t r = room.y - 1; r <= room.y + room.h; ++r)
                for (int32_t c = room.x - 1; c <= room.x + room.w; ++c)
                    if (GridCell(c, r) == '+' && std::fabs(at.x - kCell * c) < reach &&
                        std::fabs(at.z - kCell * r) < reach)
                        return true;
            return false;
        };
        // Leaving means passing half a cell beyond the wall ring around the room.
        const float minX = kCell * (room.x - 1) - 0.5f * kCell, maxX = kCell * (room.x + room.w) + 0.5f * kCell;
        const float minZ = kCell * (room.y - 1) - 0.5f * kCell, maxZ = kCell * (room.y + room.h) + 0.5f * kCell;
        auto outside = [&](const Vector3& at) {
            return at.x < minX || at.x > maxX || at.z < minZ || at.z > maxZ;
        };
        if (inDoorway(eye))
            return;
        if (outside(eye)) {
            m_currentRoom = -1;
            return;
        }
    }
    if (!m_eventStarted) {
        m_layout->m_roomCells.clear();
        std::printf("Start Random Event\n");
        m_bossRoom = false;
        int32_t spawned = 0;
        const int32_t f = m_floor;
        // The scan covers the room and its wall ring, one cell beyond each side.
        for (int32_t r = room.y - 1; r <= room.y + room.h; ++r) {
            for (int32_t c = room.x - 1; c <= room.x + room.w; ++c) {
                char ch = GridCell(c, r);
                if (ch == '!') {
                    // Each '!' either uses up one repeat from m_waveCounter or draws a new count
                    // from 0 to floor - 1 (0 to 2 outside floors 1 to 3). A count still left when
                    // the enemies are gone starts another pass. On floor 1 every draw is 0, so
                    // there is one pass.
                    if (m_waveCounter > 0) {
                        --m_waveCounter;
                    } else {
                        const int32_t top = (f >= 1 && f <= 3) ? f - 1 : 2;
                        m_waveCounter = std::uniform_int_distribution<int32_t>(0, top)(m_waveEngine);
                    }
                    // Each '!' queues at most one wave, and a pass queues no more than
                    // kMaxWavesPerPass however many spawn cells the room has.
                    if (spawned < kMaxWavesPerPass) {
                        if (m_queueWave)
                            m_queueWave(CellPoint(c, r, 4.0f), WaveSize(f),
                                        WaveStrength(m_strength), 1.0f);
                        ++spawned;
                    }
                    // Spawn and boss cells are stored as blanks in the room's copy of its cells.
                    ch = ' ';
                } else if (ch == 'B') {
                    m_bossPosition = CellPoint(c, r, 4.0f);
                    m_bossRoom = true;
                    ch = ' ';
                }
                LayoutCell cell;
                cell.m_column = static_cast<float>(c);
                cell.m_row = static_cast<float>(r);
                cell.m_worldX = kCell * c;
                cell.m_worldZ = kCell * r;
                cell.m_character = ch;
                m_layout->m_roomCells.push_back(cell);
            }
        }
        m_eventStarted = true;
        if (m_bossRoom) {
            // A boss fight runs a single pass.
            m_waveCounter = 0;
            m_messaging->SendEvent(m_eventBossBegin, IEvent(0, &m_bossPosition));
        } else if (!m_fighting) {
            m_messaging->SendEvent(m_eventFightBegin, IEvent());
        }
        SetDoorsOpen(false);
        m_fighting = true;
        m_levelState->m_fight = 1;
        return;
    }
    if (!m_eventEnding) {
        // Without a spawner the count reads 0, so the fight ends on the next frame.
        const uint32_t enemies = m_spawner != nullptr ? m_spawner->m_enemyCount : 0;
        if (enemies == 0) {
            if (m_waveCounter > 0) {
                // More passes are due. The next frame starts one without the doorway checks, since
                // m_fighting is still set.
                m_eventStarted = false;
            } else {
                m_eventEnding = true;
                m_fighting = false;
                m_levelState->m_fight = 0;
                if (m_bossRoom) {
                    m_bossRoom = false;
                    m_messaging->SendEvent(m_eventBossEnd, IEvent());
                } else {
                    m_messaging->SendEvent(m_eventFightEnd, IEvent());
                }
            }
        }
        return;
    }
    // One frame after the end event, the doors open and the room leaves the free list.
    SetDoorsOpen(true);
    m_eventStarted = m_eventEnding = false;
    m_freeRooms.erase(m_freeRooms.begin() + m_currentRoom);
    m_currentRoom = -1;
}

}  // namespace ztengine
