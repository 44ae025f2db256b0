// The autopilot plays the windowless game through its own input at a fixed step: from the main
// menu through the hub's red portal to the first room of red floor 1, which it clears; then, put
// on a boss floor by the test, it kills the mini-boss by its shots alone and takes the orb. In a
// game of its own it walks round a pillar to an enemy standing behind another and kills it.
//
// The whole run (three dungeons, the altar, the final boss) is too long for the suite; it is
// the disabled AutopilotRun test, started by tools/autoplay.sh with AUTOPLAY_SEED and
// AUTOPLAY_STEP in the environment.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/Win32App.h"
#include "core/resources/MaterialManager.h"
#include "core/resources/MeshManager.h"
#include "core/resources/ModelManager.h"
#include "core/MessagingSystem.h"
#include "core/subsys/AltarSystem/AltarSystem.h"
#include "core/subsys/DungeonGenerator/DungeonGenerator.h"
#include "core/subsys/MiniBossSystem/DungeonMiniBossSystem.h"
#include "core/subsys/sharedData/AISpawner/AISpawner.h"
#include "core/subsys/sharedData/LevelRecords.h"
#include "core/subsys/sharedData/PlayerStatus.h"
#include "support/AppFixture.h"
#include "support/Autopilot.h"
#include "support/GameRoad.h"
#include "support/TestSupport.h"

namespace {

using ztmath::Vector3;

std::unique_ptr<zttest::AppFixture> StartWindowless(const std::string& tag, double step, uint32_t seed)
{
    zttest::AppFixtureOptions options;
    options.window = false;
    options.dt = step;
    options.seed = seed;
    options.workDir = zttest::MakeRuntimeWorkspace(tag);
    // The windowless start skips the window's Init, which reads the resource lists: without
    // them every model is the default cube, and a dungeon's walls and floor get a cube's
    // colliders (thin walls, a floor 200 units wide). The lists are read as Init reads them.
    options.beforeInit = [](ztengine::Win32App& app) {
        for (ztengine::Serializer* list : app.GetSerializers())
            if (dynamic_cast<ztengine::ModelManager*>(list) != nullptr ||
                dynamic_cast<ztengine::MaterialManager*>(list) != nullptr ||
                dynamic_cast<ztengine::MeshManager*>(list) != nullptr)
                list->Load();
    };
    std::unique_ptr<zttest::AppFixture> game;
    zttest::CaptureStdout([&] {
        game = std::make_unique<zttest::AppFixture>(options);
        game->RunLoading();
        zttest::SeedGame(*game, seed);
    });
    return game;
}

template <class T>
T& Shared(zttest::AppFixture& game, const char* name)
{
    return *game.App().GetSharedData<T>(name);
}

// Set-up for the boss floor: the player put beside the stairs twice, as the level's own warp
// would, and play waited back each time.
bool GoDownTwoFloors(zttest::AppFixture& game)
{
    auto* dungeon = game.FindSystem<ztengine::DungeonGenerator>();
    // The level number changes as the portal is touched, before the fade into the floor is
    // over; the floor's start places the player when play comes back, over any warp before it.
    const auto playing = [&] { return game.App().GetStateName(game.App().GetCurrentState()) == "GAMEPLAY_STATE"; };
    if (!game.RunUntil([&] { return dungeon->Floor() == 1 && playing(); }, 2000))
        return false;
    game.RunFrames(30);
    for (int floor = 2; floor <= 3; ++floor) {
        const auto& layout = Shared<ztengine::LevelLayout>(game, "LevelLayout");
        if (!layout.m_specialValid)
            return false;
        Vector3 at = layout.m_specialPosition + Vector3(0.0f, 7.0f, 0.0f);
        game.App().m_messagingSystem.SendEventByName("PLAYER_SET_POSITION", ztengine::IEvent(0, &at));
        const bool down = game.RunUntil(
            [&] {
                return dungeon->Floor() == floor && playing();
            },
            2000);
        if (!down)
            return false;
        game.RunFrames(30);
    }
    return true;
}

// Set-up: inside the boss room, in its corner farthest from the boss's cell.
void StandInTheBossRoom(zttest::AppFixture& game)
{
    const auto& layout = Shared<ztengine::LevelLayout>(game, "LevelLayout");
    EXPECT_TRUE(layout.m_specialValid) << "no boss cell";
    const Vector3 bossCell = layout.m_specialPosition;
    Vector3 start = bossCell;
    for (const auto& room : layout.m_rooms) {
        if (bossCell.x < room.m_min.x || bossCell.x > room.m_max.x || bossCell.z < room.m_min.z ||
            bossCell.z > room.m_max.z)
            continue;
        // The room's corner farthest from the boss cell, two cells in.
        const float x = bossCell.x - room.m_min.x > room.m_max.x - bossCell.x ? room.m_min.x + 20.0f : room.m_max.x - 30.0f;
        const float z = bossCell.z - room.m_min.z > room.m_max.z - bossCell.z ? room.m_min.z + 20.0f : room.m_max.z - 30.0f;
        start = Vector3(x, 7.0f, z);
    }
    EXPECT_GT((start - bossCell).Length(), 30.0f) << "the boss cell is in no room";
    game.App().m_messagingSystem.SendEventByName("PLAYER_SET_POSITION", ztengine::IEvent(0, &start));
    game.RunFrames(10);
}

TEST(Autopilot, ClearsRedFloorOnesFirstRoomThenKillsAMiniBossAndTakesItsOrb)
{
    const double step = 1.0 / 60.0;
    auto game = StartWindowless("autopilot", step, 54u);
    ASSERT_TRUE(game->Started());
    ASSERT_EQ(game->App().GetStateName(game->App().GetCurrentState()), "MAIN_MENU_STATE");

    zttest::AutopilotOptions options;
    // A fight stood still in takes more damage than a player's health: the one cheat allowed.
    options.invulnerable = true;
    options.stuckSeconds = 60.0;
    options.verbose = std::getenv("AUTOPILOT_VERBOSE") != nullptr;
    auto pilot = std::make_unique<zttest::Autopilot>(*game, options);
    auto& level = Shared<ztengine::LevelState>(*game, "LevelState");
    auto& spawner = Shared<ztengine::AISpawner>(*game, "AISpawner");

    // ---- (a) Play, the intro, the hub's red portal and red floor 1's first fight room.
    std::string printed = zttest::CaptureStdout([&] {
        pilot->Play([&] { return level.m_level == 1 && pilot->State() == "GAMEPLAY_STATE"; }, 120.0);
    });
    ASSERT_EQ(level.m_level, 1) << pilot->Ended() << "\n" << pilot->Report();
    EXPECT_TRUE(pilot->UsedInvulnerability());
    printed = zttest::CaptureStdout([&] {
        pilot->Play(
            [&] {
                return pilot->Figures().Kills() > 0 && level.m_fight == 0 && spawner.m_enemyCount == 0 &&
                       pilot->Heard("DUNGEON_FIGHT_END") > 0;
            },
            300.0);
    });
    EXPECT_GT(pilot->Figures().Kills(), 0) << pilot->Ended() << "\n" << pilot->Report();
    EXPECT_EQ(level.m_fight, 0) << "the doors opened again";
    // Its aim is worth something: at least a quarter of its projectiles hurt an enemy (it
    // fires on the move, across the line of the enemies' fire).
    EXPECT_GT(pilot->Figures().hits, 0);
    EXPECT_GE(4 * pilot->Figures().hits, pilot->Figures().shots)
        << pilot->Figures().hits << " hits of " << pilot->Figures().shots << " shots";
    EXPECT_EQ(pilot->Figures().deaths, 0);
    EXPECT_EQ(pilot->FloorName(), "red 1");
    std::printf("red floor 1, first room:\n%s", pilot->Report().c_str());

    // ---- (b) Put on the boss floor, inside the boss room a little away from the boss's cell;
    // from there only the autopilot's input acts. (The walk there through the floor's other
    // fight rooms is (a)'s road again, and there enemies are seen to end up inside the walls.)
    ASSERT_TRUE(GoDownTwoFloors(*game)) << "the set-up did not reach the boss floor";
    StandInTheBossRoom(*game);
    auto boss = std::make_unique<zttest::Autopilot>(*game, options);
    auto* altar = game->FindSystem<ztengine::AltarSystem>();
    const auto orbTaken = [&] { return altar->m_collected[0] || altar->m_collected[1] || altar->m_collected[2]; };
    printed = zttest::CaptureStdout([&] { boss->Play(orbTaken, 900.0); });
    // A player outside the shut boss room is a fault of the game: the fight would go on behind
    // the wall for ever.
    ASSERT_EQ(boss->Ended().find("(outside its room)"), std::string::npos)
        << "the player left the closed boss room: " << boss->Ended() << "\n" << boss->Report();
    const auto& kills = boss->Figures().kills;
    int miniBosses = 0;
    for (const char* kind : {"mini-boss skull", "mini-boss ogre", "mini-boss lkanga"})
        miniBosses += kills.count(kind) != 0 ? kills.at(kind) : 0;
    EXPECT_EQ(miniBosses, 1) << boss->Ended() << "\n" << boss->Report();
    EXPECT_TRUE(orbTaken()) << boss->Ended() << "\n" << boss->Report();
    EXPECT_EQ(boss->Heard("ORB_COLLECT"), 1);
    std::printf("boss floor:\n%s", boss->Report().c_str());
}

// Seed 65537's red floor 1 once ended stuck: the last enemy of a fight, a flying skull, flew
// straight at the player into a pillar and stayed pressed to its far side (it steers by no map).
// The player stood beside another pillar on the same line, the map's way to the skull led round
// that pillar's corner, and the fight's own check of each step, judging walls by a narrower rule
// than the map's, refused the step every frame: no hop showed the skull, and nothing moved for
// two minutes. A player walks round and shoots it: so must the autopilot. The same pillars stand
// in that floor's start room (one template), where no fight starts by itself: the player is put
// where it stood, and an enemy that never moves (a rabbitman, as the skull held by the pillar)
// where the skull was.
TEST(Autopilot, WalksRoundAPillarToAnEnemyStandingBehindAnotherAndKillsIt)
{
    auto game = StartWindowless("autopilot-pillar", 1.0 / 60.0, 65537u);
    ASSERT_TRUE(game->Started());
    zttest::AutopilotOptions options;
    options.stuckSeconds = 60.0;
    options.verbose = std::getenv("AUTOPILOT_VERBOSE") != nullptr;
    auto& level = Shared<ztengine::LevelState>(*game, "LevelState");
    {
        zttest::Autopilot toRed(*game, options);
        zttest::CaptureStdout([&] {
            toRed.Play([&] { return level.m_level == 1 && toRed.State() == "GAMEPLAY_STATE"; }, 120.0);
        });
        ASSERT_EQ(level.m_level, 1) << toRed.Ended();
    }
    // The floor is built and play is back once the fade into it is over.
    auto* dungeon = game->FindSystem<ztengine::DungeonGenerator>();
    ASSERT_TRUE(game->RunUntil(
        [&] { return dungeon->Floor() == 1 && game->App().GetStateName(game->App().GetCurrentState()) == "GAMEPLAY_STATE"; },
        2000));
    game->RunFrames(30);

    // The start room and its pillars in its eleventh column: one in its second row, one in its
    // eleventh.
    const auto& layout = Shared<ztengine::LevelLayout>(*game, "LevelLayout");
    const auto cell = [&](int column, int row) {
        return layout.m_rows[static_cast<size_t>(row)][static_cast<size_t>(column)];
    };
    int left = -1, top = -1;
    for (const auto& room : layout.m_rooms) {
        const int x0 = static_cast<int>(room.m_min.x / 10.0f), y0 = static_cast<int>(room.m_min.z / 10.0f);
        const int x1 = static_cast<int>(room.m_max.x / 10.0f), y1 = static_cast<int>(room.m_max.z / 10.0f);
        for (int row = y0; row < y1; ++row)
            for (int column = x0; column < x1; ++column)
                if (cell(column, row) == '*') {
                    left = x0;
                    top = y0;
                }
    }
    ASSERT_GE(left, 0) << "no start room";
    ASSERT_EQ(cell(left + 10, top + 1), 'X');
    ASSERT_EQ(cell(left + 10, top + 6), 'X');
    ASSERT_EQ(cell(left + 10, top + 10), 'X');
    ASSERT_EQ(cell(left + 9, top + 10), ' ');
    ASSERT_EQ(cell(left + 10, top), ' ');
    const float pillarX = 10.0f * static_cast<float>(left + 10);
    Vector3 player(pillarX - 6.4f, 7.0f, 10.0f * static_cast<float>(top + 10) - 2.9f);
    game->App().m_messagingSystem.SendEventByName("PLAYER_SET_POSITION", ztengine::IEvent(0, &player));
    game->RunFrames(10);
    ztengine::SpawnConfig behind;
    behind.m_position = Vector3(pillarX, 4.0f, 10.0f * static_cast<float>(top) + 1.0f);
    behind.m_health = 100.0f;
    behind.m_damageScale = 0.35f;
    auto& spawner = Shared<ztengine::AISpawner>(*game, "AISpawner");
    spawner.QueueEnemy("rabbitman", behind);
    // It comes in where the sparks gather.
    ASSERT_TRUE(game->RunUntil([&] { return spawner.m_enemyPositions.size() == 1; }, 600));
    game->RunFrames(30);

    zttest::Autopilot pilot(*game, options);
    int shotsHitting = 0;
    zttest::CaptureStdout([&] {
        pilot.Play([&] { return spawner.m_enemyPositions.empty(); }, 150.0);
        shotsHitting = pilot.Heard("RABBITMAN_GOT_HIT");
    });
    EXPECT_TRUE(spawner.m_enemyPositions.empty()) << pilot.Ended() << "\n" << pilot.Report();
    EXPECT_GT(shotsHitting, 0);
    EXPECT_EQ(pilot.Figures().deaths, 0);
}

// The whole run, by hand: tools/autoplay.sh [SEED] [STEP].
TEST(AutopilotRun, DISABLED_WholeGame)
{
    const char* seedText = std::getenv("AUTOPLAY_SEED");
    const char* stepText = std::getenv("AUTOPLAY_STEP");
    const uint32_t seed = seedText != nullptr ? static_cast<uint32_t>(std::strtoul(seedText, nullptr, 10)) : 1u;
    const double step = stepText != nullptr ? std::strtod(stepText, nullptr) : 1.0 / 60.0;
    // Only 1 lets it use the key: 0, or anything else, is a run without it.
    const char* invulnerableText = std::getenv("AUTOPLAY_INVULNERABLE");
    const bool invulnerable = invulnerableText != nullptr && std::string(invulnerableText) == "1";
    const char* shots = std::getenv("AUTOPLAY_SHOTS");
    const double maxSeconds = std::getenv("AUTOPLAY_MAX") != nullptr ? std::strtod(std::getenv("AUTOPLAY_MAX"), nullptr)
                                                                    : 7200.0;

    zttest::AutopilotOptions options;
    options.invulnerable = invulnerable;
    options.verbose = true;
    options.stuckSeconds = std::getenv("AUTOPLAY_STUCK") != nullptr ? std::strtod(std::getenv("AUTOPLAY_STUCK"), nullptr)
                                                                    : 120.0;
    std::unique_ptr<zttest::GameRoad> road;
    std::unique_ptr<zttest::AppFixture> windowless;
    zttest::AppFixture* game = nullptr;
    if (shots != nullptr) {
        // Pictures need the real renderer: the game in a window on a virtual display.
        road = std::make_unique<zttest::GameRoad>("autoplay", step);
        ASSERT_TRUE(road->Error().empty()) << road->Error();
        road->Run(1);
        zttest::CaptureStdout([&] { road->Game().RunLoading(); });
        game = &road->Game();
        zttest::SeedGame(*game, seed);
        options.screenshot = [&road, shots](const std::string& name) {
            const zttest::RoadPicture picture = road->Shot(name);
            if (!road->Shots().empty()) {
                std::filesystem::create_directories(shots);
                std::filesystem::copy_file(road->Shots().back(), std::filesystem::path(shots) / (name + ".png"),
                                           std::filesystem::copy_options::overwrite_existing);
            }
        };
    } else {
        windowless = StartWindowless("autoplay", step, seed);
        game = windowless.get();
    }
    ASSERT_TRUE(game->Started());
    // The game's own printing is kept out of the report; a picture takes its own capture of it,
    // which cannot sit inside another.
    const auto quietly = [&](const std::function<void()>& play) {
        if (shots != nullptr)
            play();
        else
            zttest::CaptureStdout(play);
    };
    // A set-up puts the player or the orbs in place by event: its play is no whole run, and
    // its report and its result say so.
    const char* startText = std::getenv("AUTOPLAY_START");
    const std::string start = startText != nullptr ? startText : "";
    ASSERT_TRUE(start.empty() || start == "boss" || start == "altar")
        << "AUTOPLAY_START is boss or altar, not " << start;
    // AUTOPLAY_START=boss: the boss floor's set-up of the suite's test, for its pictures.
    if (start == "boss") {
        zttest::Autopilot toRed(*game, options);
        auto& level = Shared<ztengine::LevelState>(*game, "LevelState");
        quietly([&] {
            toRed.Play([&] { return level.m_level == 1 && toRed.State() == "GAMEPLAY_STATE"; }, 120.0);
        });
        ASSERT_EQ(level.m_level, 1);
        ASSERT_TRUE(GoDownTwoFloors(*game));
        StandInTheBossRoom(*game);
    }
    // AUTOPLAY_START=altar, for the altar's and the final fight's pictures: in town, the three
    // orbs laid beside the altar by the developers' key; the autopilot takes them from there.
    if (start == "altar") {
        zttest::Autopilot toHub(*game, options);
        quietly([&] { toHub.Play([&] { return toHub.State() == "GAMEPLAY_STATE"; }, 120.0); });
        ASSERT_EQ(toHub.State(), "GAMEPLAY_STATE");
        game->App().m_messagingSystem.SendEventByName("CHEAT_SPAWN_ORB", ztengine::IEvent());
    }
    if (start == "boss")
        options.setUp = "the player put in red floor 3's boss room by event";
    else if (start == "altar")
        options.setUp = "the three orbs laid beside the altar by event";
    zttest::Autopilot pilot(*game, options);
    std::string order;
    if (auto* miniBosses = game->FindSystem<ztengine::DungeonMiniBossSystem>())
        for (auto it = miniBosses->m_miniBosses.rbegin(); it != miniBosses->m_miniBosses.rend(); ++it)
            order += (order.empty() ? "" : ", ") + *it;
    std::printf("autoplay: seed %u, step %.4f s, %s%s; mini-bosses in turn: %s\n", seed, step,
                invulnerable ? "key 0 (invulnerable)" : "no cheat key",
                options.setUp.empty() ? "" : (", a set-up: " + options.setUp).c_str(), order.c_str());
    quietly([&] { pilot.Play({}, maxSeconds); });
    std::printf("%s", pilot.Report().c_str());
    // tools/autoplay.sh exits with the test's result: a script may trust only a whole run from
    // the start that was won.
    EXPECT_TRUE(options.setUp.empty()) << "a set-up (" << options.setUp << ") ended " << pilot.Ended()
                                       << ": only a whole run from the start counts";
    EXPECT_EQ(pilot.Ended(), "won");
}

}  // namespace
