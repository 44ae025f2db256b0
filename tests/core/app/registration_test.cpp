// The game's start-up registration against the game's design tables: the shared data with
// their types and first values, the states with their indices, every system with
// its order, states and start-up mark, and the start state.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Win32App.h"
#include "core/physics-engine/PhysicsBody.h"
#include "core/resources/MaterialManager.h"
#include "core/resources/MeshManager.h"
#include "core/resources/ModelManager.h"
#include "core/resources/PropManager.h"
#include "core/resources/SoundManager.h"
#include "core/subsys/Registration/GameRegistration.h"
#include "core/subsys/sharedData/AISpawner/AISpawner.h"
#include "core/subsys/sharedData/BossAltarQueues.h"
#include "core/subsys/sharedData/CameraRecords.h"
#include "core/subsys/sharedData/FadeMessageQueue.h"
#include "core/subsys/sharedData/FeedbackRecords.h"
#include "core/subsys/sharedData/GameStats.h"
#include "core/subsys/sharedData/Gold.h"
#include "core/subsys/sharedData/LevelRecords.h"
#include "core/subsys/sharedData/PlayCover.h"
#include "core/subsys/sharedData/PlayerMovement.h"
#include "core/subsys/sharedData/PlayerRecords.h"
#include "core/subsys/sharedData/PlayerStatus.h"
#include "core/subsys/sharedData/ProjectilesShared.h"
#include "core/subsys/sharedData/ShrineRecords.h"
#include "core/subsys/sharedData/UpgradeQueues.h"
#include "core/subsys/sharedData/Upgrades/UpgradeManager.h"
#include "support/TestSupport.h"

namespace {

using namespace ztengine;
namespace fs = std::filesystem;

// The states in index order.
const std::vector<std::string> kStates = {
    "Default", "DUNGEON_STATE", "GAMEPLAY_STATE", "SANDBOX_STATE", "MAIN_MENU_STATE",
    "PAUSE_MENU_STATE", "LOSE_STATE", "CREDITS_STATE", "SETTINGS_STATE",
    "QUITGAMECONFIRMATION_STATE", "HOWTOPLAY_STATE", "BRIMSEL_SPLASH_STATE", "TEAM_LOGO_STATE",
    "CONTROLLER_SPLASH_STATE", "MESH_EDITOR", "MATERIAL_EDITOR", "MODEL_EDITOR", "SCENE_EDITOR",
    "SHRINE_UI_STATE", "SHRINE_UI_STATE_TWO", "FADE_IN_STATE", "FADE_OUT_STATE", "TEST_GYM",
    "GAME_OPTIONS_SETTING_STATE", "SOUND_RESOURCE_EDITOR_STATE", "PLAYER_DEATH_STATE",
    "CINEMATIC_INTRO_STATE", "BOSS_DEATH_STATE", "END_GAME_STATE", "LOADING_RESOURCES_STATE"};

// One row of the design table of systems; its position in kSystems is the system's row, and state
// lists in kStateSystems refer to systems by that row.
struct SystemRow {
    // Unqualified class name, compared with ShortName of the registered entry's className, so a
    // namespace prefix on the registered name does not matter.
    const char* className;
    // Whether the entry's initialised flag must already be set once RegisterGame has returned; 23
    // rows have it set.
    bool initialisedAtStart;
};

// The systems in handle order.
const SystemRow kSystems[] = {
    {"MaterialEditor", true}, {"MeshEditor", false}, {"ModelEditor", false},
    {"FirstPersonCameraSystem", true}, {"CharacterControllerSystem", true}, {"GameGym", true},
    {"AIEntitySystem", false}, {"AISpawnerSystem", false}, {"GamePhysicsSystem", true},
    {"SceneEditor", false}, {"CheatSubsystem", false}, {"RandomEventSystem", false},
    {"TownPortalSystem", false}, {"PlayerHealthRegen", false},
    {"DungeonPortalParticleGenerator", false}, {"PlayerStatusEffectSystem", false},
    {"RangePlayerSystem", false}, {"ProjectileSystem", false}, {"ProjectileDecalsSystem", false},
    {"GameShadowSystem", false}, {"CollectibleSystem", false}, {"DungeonGenerator", false},
    {"ShrineSystem", false}, {"ShrineUISystemTwo", false}, {"Shrine2System", false},
    {"LevelSystem", false}, {"BossSystem", false}, {"StaminaDurabilitySystem", false},
    {"UpgradeSystem", false}, {"StatBoostSystem", false}, {"HandParticleSystem", false},
    {"Overworld", false}, {"AltarSystem", false}, {"CameraShakeSystem", true},
    {"HitDirectionFeedbackSystem", true}, {"DungeonMiniBossSystem", false},
    {"MinimapSubsystem", false}, {"SndFXSubsystem", false}, {"BGMSystem", false},
    {"BossDeadCheckSystem", false}, {"DialogueSystem", false}, {"TorchParticleSystem", false},
    {"ShrineParticleSystem", false}, {"PDSystem", false}, {"GameTimeSystem", false},
    {"PlayerStatTrackingSystem", false}, {"SandboxLevelSystem", false},
    {"PauseMenuSystem", true}, {"LostSystem", true}, {"MainMenuSystem", true},
    {"CreditsSystem", true}, {"SettingsSystem", false}, {"QuitGameConfirmation", true},
    {"HowToPlaySystem", true}, {"BrimselSplash", true}, {"TeamLogoScreen", true},
    {"ControllerSplash", false}, {"InitGameLoadingSystem", true}, {"ShrineUISystem", true},
    {"FadeInSystem", true}, {"FadeTransitionSystem", true}, {"FadeOutSystem", true},
    {"GameOptionsSystem", true}, {"SoundResourceEditor", true}, {"PlayerDeathSequence", true},
    {"CinematicIntroSystem", false}, {"BossDeadCinematicSystem", false}};

// Each state's systems in run order, as handles of kSystems.
const std::map<std::string, std::vector<int>> kStateSystems = {
    {"GAMEPLAY_STATE", {3,  4,  6,  7,  8,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                        19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32,
                        33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44}},
    {"SANDBOX_STATE", {3, 4, 8, 16, 17, 18, 19, 46}},
    {"MAIN_MENU_STATE", {49}},
    {"PAUSE_MENU_STATE", {47}},
    {"LOSE_STATE", {48}},
    {"CREDITS_STATE", {50}},
    {"SETTINGS_STATE", {51}},
    {"QUITGAMECONFIRMATION_STATE", {52}},
    {"HOWTOPLAY_STATE", {53}},
    {"BRIMSEL_SPLASH_STATE", {54}},
    {"TEAM_LOGO_STATE", {55}},
    {"CONTROLLER_SPLASH_STATE", {56}},
    {"MESH_EDITOR", {1}},
    {"MATERIAL_EDITOR", {0}},
    {"MODEL_EDITOR", {2}},
    {"SCENE_EDITOR", {9}},
    {"SHRINE_UI_STATE", {58}},
    {"FADE_IN_STATE", {59, 60}},
    {"FADE_OUT_STATE", {61}},
    {"TEST_GYM", {3, 4, 5, 6, 7, 8, 10, 16, 17, 18, 19, 20}},
    {"GAME_OPTIONS_SETTING_STATE", {62}},
    {"SOUND_RESOURCE_EDITOR_STATE", {63}},
    {"PLAYER_DEATH_STATE", {4, 6, 8, 16, 17, 18, 19, 64}},
    {"CINEMATIC_INTRO_STATE", {65, 40, 31, 26}},
    {"BOSS_DEATH_STATE", {66, 40}},
    {"END_GAME_STATE", {45}},
    {"LOADING_RESOURCES_STATE", {57}},
};

// Strips everything up to and including the last "::", so "a::b::LevelSystem" becomes
// "LevelSystem". A name without "::" is returned unchanged.
std::string ShortName(const std::string& className)
{
    // rfind takes the last separator, so nested namespaces are removed in full.
    const size_t colon = className.rfind("::");
    return colon == std::string::npos ? className : className.substr(colon + 2);
}

// Maps a registered class name to its row in kSystems by a linear search over the 67 rows,
// matching on the short name.
int RowOf(const std::string& className)
{
    for (int i = 0; i < static_cast<int>(std::size(kSystems)); ++i)
        if (ShortName(className) == kSystems[i].className)
            return i;
    // The name matches no row; callers treat -1 as "not a system of the game".
    return -1;
}

// The cinematic states take their other systems right after the cinematic system itself (the
// first of the state's rows); before that system is built, none of them is in the state.
bool StateHoldsRow(const std::vector<uint32_t>& handles, Win32App& app, const std::string& state,
                   int row)
{
    // at() throws for a state missing from kStateSystems, so callers only pass states taken from
    // that table.
    const std::vector<int>& rows = kStateSystems.at(state);
    // A row that is not listed for the state is never held, whatever the state's kind.
    if (std::find(rows.begin(), rows.end(), row) == rows.end())
        return false;
    // Every non-cinematic state holds its listed rows unconditionally.
    if (state != "CINEMATIC_INTRO_STATE" && state != "BOSS_DEATH_STATE")
        return true;
    // Looks for any registered handle whose row is the state's first listed row. For
    // CINEMATIC_INTRO_STATE that is row 65, CinematicIntroSystem; for BOSS_DEATH_STATE it is row
    // 66.
    for (uint32_t handle : handles)
        if (RowOf(app.GetSubsystems().At(handle).className) == rows.front())
            return true;
    // The first-row system is not among the handles, so none of the state's rows count as held.
    return false;
}

// Each test starts from a fresh application singleton on which RegisterGame has run once, inside a
// temporary working folder.
class Registration : public ::testing::Test {
protected:
    // The working folder is switched before RegisterGame runs, because the event names are read
    // from the current folder.
    void SetUp() override
    {
        // Saved so TearDown can return to the folder the test run started in.
        m_previousDir = fs::current_path();
        // The folder is created empty, so EventNames.txt is the only file in it.
        const fs::path dir = zttest::MakeTempDir("registration");
        // Without this copy, registration prints the error checked by
        // RegistrationWithoutEventNames and loads no event names.
        fs::copy_file(zttest::DataDir() / "EventNames.txt", dir / "EventNames.txt");
        fs::current_path(dir);
        SoundSystemOptions sound;
        // FMOD's no-sound output, so the sound system makes no audible output during the tests.
        sound.output = FMOD_OUTPUTTYPE_NOSOUND;
        // Set before GetInstance, in the same order RegistrationWithoutEventNames uses.
        Win32App::SetSoundSystemOptions(sound);
        app = Win32App::GetInstance();
        // All standard output printed during registration is kept;
        // EventNamesAreLoadedFromTheWorkingFolder inspects it.
        m_events = zttest::CaptureStdout([this] { RegisterGame(*app); });
    }

    // The instance is deleted first and the folder restored afterwards, so the next test's
    // GetInstance builds a new application rather than reusing this one.
    void TearDown() override
    {
        // Releases the singleton that SetUp obtained; after this, app is left dangling until the
        // next SetUp assigns it again.
        Win32App::DeleteInstance();
        fs::current_path(m_previousDir);
    }

    // Not owned by the fixture; the singleton behind it is released through DeleteInstance.
    Win32App* app = nullptr;
    // Standard output captured while RegisterGame ran.
    std::string m_events;

private:
    // Folder current before SetUp, restored in TearDown.
    fs::path m_previousDir;
};

TEST_F(Registration, EventNamesAreLoadedFromTheWorkingFolder)
{
    // rfind with position 0 only matches at the very start, so this checks that the captured
    // output begins with that line.
    EXPECT_EQ(m_events.rfind("Loaded event name: BARREL_DESTRUCTION\n", 0), 0u);
    // Both cursor events must have received ids, not just the first line of the file.
    EXPECT_NE(app->m_messagingSystem.GetEventId("HIDE_CUSTOM_CURSOR"),
              MessagingSystem::kInvalidEventId);
    EXPECT_NE(app->m_messagingSystem.GetEventId("SHOW_CUSTOM_CURSOR"),
              MessagingSystem::kInvalidEventId);
}

// Fetches every name with its expected type and checks that nothing else is registered.
TEST_F(Registration, SharedDataHasEveryNameWithItsType)
{
    // Each lookup asserts the registered type; a wrong one stops the test program.
    const std::vector<std::pair<std::string, const void*>> fetched = {
        {"asdasd", app->GetSharedData<float>("asdasd")},
        {"ModelManager", app->GetSharedData<ModelManager>("ModelManager")},
        {"MaterialManager", app->GetSharedData<MaterialManager>("MaterialManager")},
        {"MeshManager", app->GetSharedData<MeshManager>("MeshManager")},
        {"PropManager", app->GetSharedData<PropManager>("PropManager")},
        {"StatusFlags", app->GetSharedData<StatusFlags>("StatusFlags")},
        {"GameStats", app->GetSharedData<ztgame::GameStats>("GameStats")},
        {"DungeonScene", app->GetSharedData<DungeonScene>("DungeonScene")},
        {"RegenerateLevelBool", app->GetSharedData<RegenerateLevelBool>("RegenerateLevelBool")},
        {"LevelObj3DCont", app->GetSharedData<LevelObj3DCont>("LevelObj3DCont")},
        {"SandboxLevelObj3DCont", app->GetSharedData<LevelObj3DCont>("SandboxLevelObj3DCont")},
        {"LevelState", app->GetSharedData<LevelState>("LevelState")},
        {"LevelLayout", app->GetSharedData<LevelLayout>("LevelLayout")},
        {"OrbLocation", app->GetSharedData<OrbLocation>("OrbLocation")},
        {"PortalLocation", app->GetSharedData<PortalLocation>("PortalLocation")},
        {"ShrineContainer", app->GetSharedData<ShrineContainer>("ShrineContainer")},
        {"FadeMessageQueue", app->GetSharedData<FadeMessageQueue>("FadeMessageQueue")},
        {"AltarSharedData", app->GetSharedData<AltarSharedData>("AltarSharedData")},
        {"AISpawner", app->GetSharedData<AISpawner>("AISpawner")},
        {"BossSystemQueue", app->GetSharedData<BossSystemQueue>("BossSystemQueue")},
        {"ResetEnvSysBool", app->GetSharedData<ResetEnvSysBool>("ResetEnvSysBool")},
        {"GoldDropQueue", app->GetSharedData<GoldDropQueue>("GoldDropQueue")},
        {"Gold", app->GetSharedData<Gold>("Gold")},
        {"UpgradeMessageQueue", app->GetSharedData<UpgradeMessageQueue>("UpgradeMessageQueue")},
        {"StatBoostMessageQueue",
         app->GetSharedData<StatBoostMessageQueue>("StatBoostMessageQueue")},
        {"WeaponMessageQueue", app->GetSharedData<WeaponMessageQueue>("WeaponMessageQueue")},
        {"ProjectilesShared", app->GetSharedData<ProjectilesShared>("ProjectilesShared")},
        {"PlayerStatus", app->GetSharedData<PlayerStatus>("PlayerStatus")},
        {"RangedStats", app->GetSharedData<RangedStats>("RangedStats")},
        {"PlayerHealth", app->GetSharedData<PlayerHealth>("PlayerHealth")},
        {"CameraPosition", app->GetSharedData<CameraPosition>("CameraPosition")},
        {"CameraVelocity", app->GetSharedData<CameraVelocity>("CameraVelocity")},
        {"CameraShakeData", app->GetSharedData<CameraShakeData>("CameraShakeData")},
        {"FPSCameraUpdates", app->GetSharedData<FPSCameraUpdates>("FPSCameraUpdates")},
        {"DialogueController", app->GetSharedData<DialogueController>("DialogueController")},
        {"PlayerController", app->GetSharedData<PhysicsBody>("PlayerController")},
        {"PlayerMovement", app->GetSharedData<PlayerMovement>("PlayerMovement")},
        {"PlayCover", app->GetSharedData<PlayCover>("PlayCover")},
        {"CoinCollisionPB", app->GetSharedData<PhysicsBody>("CoinCollisionPB")},
        {"HitDirectionFeedbackData",
         app->GetSharedData<HitDirectionFeedbackData>("HitDirectionFeedbackData")},
        {"SoundManager", app->GetSharedData<SoundManager>("SoundManager")},
        {"Shrine2Container", app->GetSharedData<Shrine2Container>("Shrine2Container")},
        {"TorchSharedData", app->GetSharedData<TorchSharedData>("TorchSharedData")},
        {"UpgradeManager", app->GetSharedData<UpgradeManager>("UpgradeManager")},
        {"PlayerStatusEffectData",
         app->GetSharedData<PlayerStatusEffectData>("PlayerStatusEffectData")},
    };
    // Guards the list itself, so the following counts compare against exactly 45 names.
    ASSERT_EQ(fetched.size(), 45u);
    // The map may hold nothing beyond the 45 names fetched above.
    EXPECT_EQ(app->m_sharedDataMap.size(), 45u);
    // Distinct addresses show that no two names share one object, including the two names looked
    // up as PhysicsBody.
    std::set<const void*> distinct;
    for (const auto& [name, object] : fetched)
        distinct.insert(object);
    // With 45 names and 45 distinct pointers, every object is separate.
    EXPECT_EQ(distinct.size(), 45u) << "every name has an object of its own";

    // The spawner works on the application's entity world.
    EXPECT_EQ(&app->GetSharedData<AISpawner>("AISpawner")->GetEntityWorld(), &app->m_entityWorld);
}

// First values as the registry holds them straight after RegisterGame, before any system has
// updated them.
TEST_F(Registration, SharedRecordsStartWithTheirFirstValues)
{
    EXPECT_EQ(*app->GetSharedData<float>("asdasd"), 0.0f);
    // Gold starts at 1, not 0.
    EXPECT_EQ(app->GetSharedData<Gold>("Gold")->m_gold, 1);
    // A float comparison with tolerance, because the value 0.4 is not exact in binary.
    EXPECT_FLOAT_EQ(app->GetSharedData<RangedStats>("RangedStats")->m_fireInterval, 0.4f);
    const PlayerHealth* health = app->GetSharedData<PlayerHealth>("PlayerHealth");
    EXPECT_EQ(health->m_currentHealth, 100.0f);
    EXPECT_EQ(health->m_maxHealth, 100.0f);
    EXPECT_EQ(health->m_regeneration, 3.0f);
    EXPECT_TRUE(app->GetSharedData<ResetEnvSysBool>("ResetEnvSysBool")->m_reset);
    EXPECT_TRUE(app->GetSharedData<ztgame::GameStats>("GameStats")->m_printOnChange);
    EXPECT_EQ(app->GetSharedData<PlayerStatusEffectData>("PlayerStatusEffectData")->m_effect, 0);
    // ProjectilesShared starts with 1000 records already sized.
    EXPECT_EQ(app->GetSharedData<ProjectilesShared>("ProjectilesShared")->m_records.size(), 1000u);
}

// The pointers are compared in order, so both the order and the count of five matter.
TEST_F(Registration, SerializersAreTheFourManagersThenThePlayerSettings)
{
    // Each object converts implicitly to Serializer*, so every one of these types derives from
    // Serializer.
    const std::vector<Serializer*> expected = {
        app->GetSharedData<ModelManager>("ModelManager"),
        app->GetSharedData<MaterialManager>("MaterialManager"),
        app->GetSharedData<MeshManager>("MeshManager"),
        app->GetSharedData<PropManager>("PropManager"),
        app->GetSharedData<PlayerStatus>("PlayerStatus"),
    };
    // Compares pointer identity, not contents, so the list must hold the very objects registered
    // as shared data.
    EXPECT_EQ(app->GetSerializers(), expected);
}

// States are numbered by registration order; kStates holds the same 30 names in index order.
TEST_F(Registration, StatesTakeTheirIndicesAndTheStartStateIsTheSplash)
{
    // Checks the whole list at once, so an extra or missing state fails here.
    EXPECT_EQ(app->GetStateNames(), kStates);
    for (uint32_t i = 0; i < kStates.size(); ++i)
        EXPECT_EQ(app->GetStateName(i), kStates[i]);
    // Index 11 is BRIMSEL_SPLASH_STATE in kStates, counting from Default at 0.
    EXPECT_EQ(app->GetCurrentState(), 11u);
    EXPECT_EQ(app->GetStateName(app->GetCurrentState()), "BRIMSEL_SPLASH_STATE");
    // 0 is "Default", the state in which registration ran.
    EXPECT_EQ(app->GetPreviousState(), 0u);
}

// For each registered handle, checks its row, its start-up flag and its set of states; it then
// checks each state's run order.
TEST_F(Registration, RegisteredSystemsFollowTheDesignTables)
{
    // Handles in the order GetSystemHandles returns them; the row check below treats that as
    // registration order.
    const std::vector<uint32_t> handles = app->GetSystemHandles();
    // Starts below every valid row, so the first system passes the order check.
    int lastRow = -1;
    for (uint32_t handle : handles) {
        const SubsystemEntry& entry = app->GetSubsystems().At(handle);
        // Puts the class name on every failure reported inside this iteration.
        SCOPED_TRACE(entry.className);
        const int row = RowOf(entry.className);
        // ASSERT ends the test, because a row of -1 would index kSystems out of range below.
        ASSERT_GE(row, 0) << "not a system of the game";
        // Rows must rise strictly, so a system out of table order or registered twice fails.
        EXPECT_GT(row, lastRow) << "registered out of order";
        lastRow = row;
        // initialised is compared as nonzero, so any set value means initialised.
        EXPECT_EQ(entry.initialised != 0, kSystems[row].initialisedAtStart);

        // State indices at which kStateSystems, filtered by StateHoldsRow, lists this row; for row
        // 3, FirstPersonCameraSystem, that is {2, 3, 22}.
        std::set<uint32_t> expectedStates;
        // Only states in kStateSystems are visited; states absent from it, such as DUNGEON_STATE,
        // are never expected for any system.
        for (const auto& [state, rows] : kStateSystems)
            if (StateHoldsRow(handles, *app, state, row))
                expectedStates.insert(static_cast<uint32_t>(
                    std::find(kStates.begin(), kStates.end(), state) - kStates.begin()));
        // Compared as sets, so the order in which the entry lists its states does not matter.
        EXPECT_EQ(std::set<uint32_t>(entry.states.begin(), entry.states.end()), expectedStates);
    }

    // Every state runs the registered systems in the designed order.
    for (uint32_t state = 0; state < kStates.size(); ++state) {
        // Names the state on every failure inside this iteration.
        SCOPED_TRACE(kStates[state]);
        std::vector<std::string> expected;
        // States absent from the table (Default, DUNGEON_STATE, SHRINE_UI_STATE_TWO) expect an
        // empty run list.
        auto it = kStateSystems.find(kStates[state]);
        // Walks the table's row order, so CINEMATIC_INTRO_STATE expects CinematicIntroSystem,
        // DialogueSystem, Overworld, BossSystem, even though those rows are not ascending.
        if (it != kStateSystems.end())
            for (int row : it->second)
                for (uint32_t handle : handles)
                    if (RowOf(app->GetSubsystems().At(handle).className) == row &&
                        StateHoldsRow(handles, *app, kStates[state], row))
                        expected.push_back(kSystems[row].className);
        std::vector<std::string> actual;
        // The handles are shortened to class names, so they compare directly with the table's
        // names.
        for (uint32_t handle : app->GetStateSystems(state))
            actual.push_back(ShortName(app->GetSubsystems().At(handle).className));
        EXPECT_EQ(actual, expected);
    }
    // Registration happens in "Default": every tracker is filed there.
    ASSERT_FALSE(app->GetTrackers().empty());
    // Tracker list 0 belongs to Default and must hold one tracker per registered system, 67 here.
    EXPECT_EQ(app->GetTrackers()[0].size(), handles.size());
}

// Checks the totals, which catch a whole system or a state registration missing even where the
// per-handle checks would not.
TEST_F(Registration, EverySystemOfTheGameIsRegistered)
{
    const std::vector<uint32_t> handles = app->GetSystemHandles();
    // 67, one handle per table row.
    ASSERT_EQ(handles.size(), std::size(kSystems));
    size_t atStart = 0;
    for (uint32_t handle : handles)
        atStart += app->GetSubsystems().At(handle).initialised != 0;
    // The count of rows marked true in kSystems.
    EXPECT_EQ(atStart, 23u);

    size_t registrations = 0;
    for (uint32_t state = 0; state < kStates.size(); ++state)
        registrations += app->GetStateSystems(state).size();
    // The sum of all table list lengths: 40 gameplay, 12 test gym, 8 sandbox, 8 player death, 4
    // cinematic intro, 2 boss death, 2 fade in, plus 20 single-system states.
    EXPECT_EQ(registrations, 96u);
}

// Not on the fixture: it runs in an empty folder, so the event-name file is missing.
TEST(RegistrationWithoutEventNames, SaysWhichFileIsMissing)
{
    const fs::path previous = fs::current_path();
    fs::current_path(zttest::MakeTempDir("no-events"));
    SoundSystemOptions sound;
    sound.output = FMOD_OUTPUTTYPE_NOSOUND;
    Win32App::SetSoundSystemOptions(sound);
    Win32App* app = Win32App::GetInstance();
    // Standard error is captured around the registration call, so the message can be compared
    // exactly.
    testing::internal::CaptureStderr();
    const std::string out = zttest::CaptureStdout([&] { RegisterGame(*app); });
    const std::string err = testing::internal::GetCapturedStderr();
    // The exact text, with its newline, is the only thing allowed on standard error.
    EXPECT_EQ(err, "Error loading file: EventNames.txt\n");
    // No event line is printed when the file is absent.
    EXPECT_EQ(out.find("Loaded event name: "), std::string::npos);
    // The messaging system is left with no events at all.
    EXPECT_EQ(app->m_messagingSystem.EventCount(), 0u);
    // Manual cleanup: EXPECT failures do not stop the test, so the instance is always deleted and
    // the folder restored.
    Win32App::DeleteInstance();
    fs::current_path(previous);
}

}  // namespace
