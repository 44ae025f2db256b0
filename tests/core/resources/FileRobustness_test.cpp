// Bad input, odd names and crashes around the files the game keeps: scenes that share a name,
// scene names that would leave their folder, list records that cannot be used, images that
// cannot be read, values a scene file cannot hold, saves cut short, lines lost at an abort, and
// a virtual display outliving its test.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "core/MessagingSystem.h"
#include "core/graphics/Graphics2D.h"
#include "core/graphics/framework/RenderRecords.h"
#include "core/gui/Gui.h"
#include "core/resources/MaterialManager.h"
#include "core/resources/MeshManager.h"
#include "core/resources/ModelManager.h"
#include "core/resources/PropManager.h"
#include "core/resources/ResourceJson.h"
#include "core/resources/ResourceTestUtil.h"
#include "core/resources/SoundManager.h"
#include "core/serialization/SettingsChecks.h"
#include "core/serialization/WinConfig.h"
#include "core/sound/SoundSystem.h"
#include "core/subsys/DungeonGenerator/DungeonMapGenerator.h"
#include "core/subsys/DungeonGenerator/RoomTemplate.h"
#include "core/subsys/GameOptionsSystem/GameOptionsSystem.h"
#include "core/subsys/GameShadowSystem/GameShadowSystem.h"
#include "core/subsys/sharedData/PlayerStatus.h"
#include "core/util/FileUtils.h"
#include "core/util/QuotedName.h"
#include "support/AppFixture.h"
#include "support/HeadlessApp.h"
#include "support/NullRenderer3D.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using ztengine::PropManager;
using zttest::ReadBytes;
using zttest::WriteBytes;

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class SceneFilesTest : public testing::Test {
protected:
    std::string Load()
    {
        scenes.m_folder = dir.string();
        return zttest::CaptureStdout([&] { scenes.Load(); });
    }
    std::string Save()
    {
        return zttest::CaptureStdout([&] { scenes.Save(); });
    }
    // A file of the folder as the lines show it.
    std::string Path(const std::string& name) const { return ztengine::BareOrQuotedPath((dir / name).string()); }

    fs::path dir = zttest::MakeTempDir("scenefiles");
    PropManager scenes;
};

// The names a scene save gives its new files and the marker of its set, hidden and the game's own.
std::string Saving(const std::string& name)
{
    return "." + name + ".GrelvokVoskDungeon-saving";
}
std::string Marker(const std::string& stem)
{
    return "." + stem + ".GrelvokVoskDungeon-commit";
}

// Copies a developer keeps beside a scene file, by names a save once took for its own: no start
// and no save ever touches them.
const char* const kCopies[] = {"hall.json.tmp", "hall.commit", "hall.json.backup01.tmp", "hall.commit.tmp",
                               "hall.plight.tmp"};

void WriteCopies(const fs::path& dir)
{
    for (const char* name : kCopies)
        WriteBytes(dir / name, std::string("a developer's copy: ") + name);
}

void ExpectCopiesKept(const fs::path& dir)
{
    for (const char* name : kCopies) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / name))) << name;
        EXPECT_EQ(ReadBytes(dir / name), std::string("a developer's copy: ") + name);
    }
}

const char* const kOneProp =
    "{\"name\": \"crate\", \"model name\": \"Crate4\", \"position\": [1.0, 2.0, 3.0], "
    "\"collider type\": 0}";
const char* const kBackupProp =
    "{\"name\": \"old crate\", \"model name\": \"Crate4\", \"position\": [9.0, 9.0, 9.0], "
    "\"collider type\": 0}";

TEST_F(SceneFilesTest, TwoFilesGivingOneSceneNameAreReportedAndEditsReachTheFileReadFrom)
{
    WriteBytes(dir / "hall.bak.json", kBackupProp);
    WriteBytes(dir / "hall.json", kOneProp);
    const std::string printed = Load();
    EXPECT_TRUE(Contains(printed, Path("hall.bak.json") + " gives the scene name \"hall\" that " +
                                      Path("hall.json") + " already gives: it is not loaded\n"))
        << printed;
    ASSERT_EQ(scenes.m_scenes.size(), 1u);
    ASSERT_EQ(scenes.m_scenes[0].m_props.size(), 1u);
    EXPECT_EQ(scenes.m_scenes[0].m_props[0].m_name, "crate");

    // The edit is saved into the file the scene came from; the backup stays as it was.
    scenes.m_playerStart = ztmath::Vector3(0.0f, 5.0f, 0.0f);
    scenes.StoreCurrentScene("hall");
    Save();
    EXPECT_EQ(ReadBytes(dir / "hall.bak.json"), kBackupProp);
    EXPECT_EQ(ReadBytes(dir / "hall.json"), "{}");
    PropManager reread;
    reread.m_folder = dir.string();
    zttest::CaptureStdout([&] { reread.Load(); });
    EXPECT_EQ(reread.GetScene("hall").m_playerStart, ztmath::Vector3(0.0f, 5.0f, 0.0f));

    // A scene known only from a file with a longer name is written back to that file.
    fs::remove(dir / "hall.json");
    fs::remove(dir / "hall.dlight");
    fs::remove(dir / "hall.plight");
    PropManager backupOnly;
    backupOnly.m_folder = dir.string();
    zttest::CaptureStdout([&] { backupOnly.Load(); });
    backupOnly.StoreCurrentScene("hall");
    zttest::CaptureStdout([&] { backupOnly.Save(); });
    EXPECT_EQ(ReadBytes(dir / "hall.bak.json"), "{}");
    EXPECT_FALSE(fs::exists(dir / "hall.json"));
}

// A scene's name comes from its file's name, and may hold anything a file name can: it is quoted
// as the settings lines quote a name, and so are the paths of the files that hold it.
TEST_F(SceneFilesTest, SceneNamesAreQuotedEscapedInTheirLines)
{
    WriteBytes(dir / "red\x1b[31m.bak.json", kBackupProp);
    WriteBytes(dir / "red\x1b[31m.json", kOneProp);
    const std::string loaded = Load();
    EXPECT_TRUE(Contains(loaded, Path("red\x1b[31m.bak.json") + " gives the scene name \"red\\u001B[31m\" that " +
                                     Path("red\x1b[31m.json") + " already gives: it is not loaded\n"))
        << loaded;
    EXPECT_TRUE(Contains(loaded, "/red\\u001B[31m.bak.json\" gives")) << loaded;

    scenes.StoreCurrentScene("two\nlines\x1b[2J/out");
    const std::string saved = Save();
    EXPECT_TRUE(Contains(saved, "scene \"two\\nlines\\u001B[2J/out\" is not saved: its name is not a plain file name\n"))
        << saved;
    for (const std::string& printed : {loaded, saved}) {
        EXPECT_EQ(printed.find('\x1b'), std::string::npos);
        EXPECT_EQ(printed.find("two\nlines"), std::string::npos);
    }
}

TEST_F(SceneFilesTest, SceneNamesThatAreNoPlainFileNameAreRefused)
{
    const struct {
        const char* name;
        bool accepted;
    } kCases[] = {
        {"hall", true},           {"Dungeon Room 2", true}, {"caf\xc3\xa9", true},
        {"", false},              {"..", false},            {"../escaped", false},
        {"a/b", false},           {"a\\b", false},          {"a..b", false},
        {"what?", false},         {"a:b", false},           {"a*", false},
        {"tab\there", false},     {"hall.bak", false},      {"trailing ", false},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(ztengine::SceneNameProblem(c.name) == nullptr, c.accepted) << c.name;

    // Whatever stores such a name, saving writes nothing outside the scene folder.
    Load();
    scenes.StoreCurrentScene("../escaped");
    const std::string printed = Save();
    EXPECT_TRUE(Contains(printed, "is not saved")) << printed;
    EXPECT_FALSE(fs::exists(dir.parent_path() / "escaped.json"));
}

TEST_F(SceneFilesTest, BadValuesAreReportedWithThePropsIndexAndKeyAndTheFileIsKept)
{
    const std::string props =
        "{\"name\": \"a\", \"collider type\": 0, \"name\": \"b\", \"position\": [1.0, 2.0], "
        "\"pitch\": \"up\", \"collider type\": 0}";
    const std::string lights = "{\"light name\": 3, \"radius\": 1.0}";
    const std::string dlight = "{\"direction\": [0.0, -1.0], \"enabled\": true}";
    WriteBytes(dir / "hall.json", props);
    WriteBytes(dir / "hall.plight", lights);
    WriteBytes(dir / "hall.dlight", dlight);
    const std::string printed = Load();
    EXPECT_TRUE(Contains(printed, Path("hall.json") +
                                      ": prop 1: \"position\" is not three finite numbers\n"))
        << printed;
    EXPECT_TRUE(Contains(printed, Path("hall.json") + ": prop 1: \"pitch\" is not a finite number\n"));
    EXPECT_TRUE(Contains(printed, Path("hall.plight") + ": point light 0: \"light name\" is not a string\n"));
    EXPECT_TRUE(Contains(printed, Path("hall.dlight") + ": directional light 0: \"direction\""));
    ASSERT_EQ(scenes.m_scenes.size(), 1u);
    EXPECT_EQ(scenes.m_scenes[0].m_props.size(), 2u);

    // The exit save leaves the files as the designer wrote them.
    Save();
    EXPECT_EQ(ReadBytes(dir / "hall.json"), props);
    EXPECT_EQ(ReadBytes(dir / "hall.plight"), lights);
    EXPECT_EQ(ReadBytes(dir / "hall.dlight"), dlight);
}

TEST_F(SceneFilesTest, ASaveCutShortLeavesTheOldSetOrCompletesTheNewOne)
{
    // The scene folder one below the test's own, where the name the marker points out of it lies.
    dir /= "scenes";
    fs::create_directory(dir);
    WriteBytes(dir / "hall.json", "{}");
    WriteBytes(dir / "hall.plight", "{}");
    WriteBytes(dir / "cave.json", "{}");
    WriteBytes(dir / "cave.plight", "{}");
    // hall: cut short before its set was committed; cave: cut short half-way through the renames.
    WriteBytes(dir / Saving("hall.json"), kOneProp);
    WriteBytes(dir / Saving(Marker("hall")), "hall.json\n");
    WriteBytes(dir / Saving("cave.json"), kOneProp);
    WriteBytes(dir / "cave.plight", "{\"light name\": \"new\", \"radius\": 1.0}");
    WriteBytes(dir / Marker("cave"), "cave.json\ncave.plight\n../outside\n");
    WriteBytes(dir.parent_path() / Saving("outside"), "x");
    WriteCopies(dir);
    const std::string printed = Load();
    // Only the set a save had begun to rename is said to be completed.
    EXPECT_EQ(Occurrences(printed, "completed"), 1u) << printed;
    EXPECT_TRUE(Contains(printed, Path(Marker("cave")) + ": completed the scene files a save had left half-way\n"))
        << printed;
    EXPECT_EQ(ReadBytes(dir / "hall.json"), "{}");
    EXPECT_EQ(ReadBytes(dir / "cave.json"), kOneProp);
    EXPECT_EQ(ReadBytes(dir / "cave.plight"), "{\"light name\": \"new\", \"radius\": 1.0}");
    EXPECT_FALSE(fs::exists(dir / Saving("hall.json")));
    EXPECT_FALSE(fs::exists(dir / Saving(Marker("hall"))));
    EXPECT_FALSE(fs::exists(dir / Marker("cave")));
    EXPECT_TRUE(fs::exists(dir.parent_path() / Saving("outside")));
    EXPECT_EQ(scenes.GetScene("cave").m_props.size(), 1u);
    ExpectCopiesKept(dir);

    // A normal save leaves nothing behind but the three files of each scene, and the copies.
    Save();
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = {"cave.dlight", "cave.json", "cave.plight",
                                         "hall.dlight", "hall.json", "hall.plight"};
    expected.insert(expected.end(), std::begin(kCopies), std::end(kCopies));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    ExpectCopiesKept(dir);
}

// The start-up takes only what a save of its own left: regular files. A mark of a finished set
// or a new file that is anything else (a link may lead anywhere) is named in a line of its own,
// its name quoted, and left; a scene file is never replaced by it.
TEST_F(SceneFilesTest, TheStartUpTakesOnlyRegularFilesForASaveCutShort)
{
    for (const char* stem : {"cave", "hall", "tomb"})
        WriteBytes(dir / (std::string(stem) + ".json"), "{}");
    WriteBytes(dir / "notes.txt", "the player's notes");
    // cave: a finished set whose new files are a link and a folder.
    WriteBytes(dir / Marker("cave"), "cave.json\ncave.plight\n");
    fs::create_symlink("notes.txt", dir / Saving("cave.json"));
    fs::create_directory(dir / Saving("cave.plight"));
    // hall: a folder by the mark's name; tomb: a link to a list that names tomb.json.
    fs::create_directory(dir / Marker("hall"));
    WriteBytes(dir / Saving("tomb.json"), kOneProp);
    WriteBytes(dir / "list.txt", "tomb.json\n");
    fs::create_symlink("list.txt", dir / Marker("tomb"));
    // A name that would colour a terminal.
    const std::string coloured = Marker("\x1b[31mred");
    fs::create_symlink("list.txt", dir / coloured);
    // A link by a new file's name that no mark lists.
    fs::create_symlink("notes.txt", dir / Saving("tomb.plight"));

    const std::string printed = Load();
    const auto line = [&](const std::string& name, const char* kind) {
        return ztengine::QuotedPath((dir / name).string()) + " is " + kind + ", not a file a scene save left: it is left as it is\n";
    };
    // Each named once, whether a mark lists it or not; cave's set had nothing to complete.
    for (const std::string& expected :
         {line(Saving("cave.json"), "a link"), line(Saving("cave.plight"), "a folder"), line(Marker("hall"), "a folder"),
          line(Marker("tomb"), "a link"), line(coloured, "a link"), line(Saving("tomb.plight"), "a link")})
        EXPECT_EQ(Occurrences(printed, expected), 1u) << expected << " in\n" << printed;
    EXPECT_FALSE(Contains(printed, "completed")) << printed;
    EXPECT_FALSE(Contains(printed, "\x1b")) << printed;

    for (const char* stem : {"cave", "hall", "tomb"}) {
        EXPECT_FALSE(fs::is_symlink(dir / (std::string(stem) + ".json"))) << stem;
        EXPECT_EQ(ReadBytes(dir / (std::string(stem) + ".json")), "{}") << stem;
    }
    EXPECT_EQ(ReadBytes(dir / "notes.txt"), "the player's notes");
    EXPECT_EQ(ReadBytes(dir / "list.txt"), "tomb.json\n");
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    // The regular mark of cave's set is done with; tomb's new file, whose set was never marked
    // by a save of ours, is thrown away.
    EXPECT_EQ(names, (std::set<std::string>{"cave.json", Saving("cave.json"), Saving("cave.plight"), Marker("hall"),
                                            "hall.json", "list.txt", "notes.txt", Marker("tomb"), "tomb.json",
                                            Saving("tomb.plight"), coloured}));
    EXPECT_TRUE(fs::is_symlink(dir / Saving("cave.json")));
    EXPECT_TRUE(fs::is_directory(dir / Saving("cave.plight")));
    EXPECT_TRUE(fs::is_directory(dir / Marker("hall")));
    EXPECT_TRUE(fs::is_symlink(dir / Marker("tomb")));
}

// A scene whose files cannot be written says why, file by file, in the words every other file
// of the game uses.
TEST_F(SceneFilesTest, AWriteThatFailsNamesItsCause)
{
    ztengine::DungeonScene hall;
    hall.m_name = "hall";
    scenes.AddScene(hall);

    // No scene folder: nothing of the set is written.
    scenes.m_folder = (dir / "gone").string();
    std::string expected;
    for (const char* file : {"gone/hall.json", "gone/hall.dlight", "gone/hall.plight"})
        expected += "error writing out: " + Path(file) + " (No such file or directory)\n";
    EXPECT_EQ(Save(), expected);
    EXPECT_FALSE(fs::exists(dir / "gone"));

    // A folder where the props file belongs: it is no file the save may replace, and the set is
    // not written at all, so that the light files do not go on without their props.
    scenes.m_folder = dir.string();
    fs::create_directory(dir / "hall.json");
    const std::string folder = "it is a folder, not a file, and is left as it is";
    EXPECT_EQ(Save(), "error writing out: " + Path("hall.json") + " (" + folder + ")\n" +
                          "error writing out: " + Path("hall.dlight") + " (" + Path("hall.json") + ": " + folder + ")\n" +
                          "error writing out: " + Path("hall.plight") + " (" + Path("hall.json") + ": " + folder + ")\n");
    EXPECT_TRUE(fs::is_directory(dir / "hall.json"));
    EXPECT_FALSE(fs::exists(dir / "hall.plight"));
    EXPECT_FALSE(fs::exists(dir / "hall.dlight"));
}

// The scene files are written as the settings files are: a file made anew beside each, never
// through a link by the temporary's name (which stops the save and stays), while a file an
// interrupted save left by that name is cleared, whenever it appeared; each file keeps its mode;
// as a user, a scene file made read-only keeps the whole set as it was.
TEST_F(SceneFilesTest, ASceneSaveWritesOnlyItsOwnFilesAndKeepsTheirModes)
{
    // As a user the scene folder must be one the user can reach, wherever the checkout lies.
    std::string why;
    dir = zttest::MakeTempDirFor(65534, "scenefiles-user", why);
    ASSERT_FALSE(dir.empty()) << why;
    WriteBytes(dir / "hall.json", kOneProp);
    WriteBytes(dir / "hall.plight", "{}");
    WriteBytes(dir / "hall.dlight", "{}");
    WriteBytes(dir / "notes.txt", "the player's notes");
    Load();
    EXPECT_EQ(Save(), "");
    const std::string written = ReadBytes(dir / "hall.json");

    // What stands by a name the save uses, put there after the start-up cleared the folder: a
    // regular file is what a save cut short leaves, and is cleared; anything else stops the save
    // of the set and stays. A developer's copy by a name the save once used stays as it is.
    struct InTheWayCase {
        std::string name;
        const char* what;
        std::function<void(const fs::path&)> make;
        fs::file_type stays;
    };
    std::vector<InTheWayCase> cases = {
        {Saving("hall.json"), "a file", [](const fs::path& p) { WriteBytes(p, "{\"name\": \"half"); },
         fs::file_type::not_found},
        {Saving("hall.plight"), "an empty file", [](const fs::path& p) { WriteBytes(p, ""); }, fs::file_type::not_found},
        {Saving(Marker("hall")), "a file", [](const fs::path& p) { WriteBytes(p, "hall.json\n"); },
         fs::file_type::not_found},
        {Saving("hall.json"), "a link", [](const fs::path& p) { fs::create_symlink("notes.txt", p); },
         fs::file_type::symlink},
        {Marker("hall"), "a link", [](const fs::path& p) { fs::create_symlink("notes.txt", p); }, fs::file_type::symlink},
        {Marker("hall"), "a folder", [](const fs::path& p) { fs::create_directory(p); }, fs::file_type::directory},
    };
    const auto copy = [](const fs::path& p) { WriteBytes(p, "a developer's copy"); };
    for (const char* name : kCopies)
        cases.push_back({name, "a developer's copy", copy, fs::file_type::regular});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + ", " + c.what);
        WriteBytes(dir / "hall.json", kOneProp);
        c.make(dir / c.name);
        const std::string saved = Save();
        EXPECT_EQ(static_cast<int>(fs::symlink_status(dir / c.name).type()), static_cast<int>(c.stays));
        if (c.stays == fs::file_type::regular) {
            EXPECT_EQ(ReadBytes(dir / c.name), "a developer's copy");
        }
        if (c.stays != fs::file_type::not_found && c.stays != fs::file_type::regular) {
            EXPECT_TRUE(Contains(saved, Path("hall.json") + " (" + Path(c.name) + " is in the way)")) << saved;
            EXPECT_EQ(ReadBytes(dir / "hall.json"), kOneProp);
        } else {
            EXPECT_EQ(saved, "");
            EXPECT_EQ(ReadBytes(dir / "hall.json"), written);
        }
        EXPECT_EQ(ReadBytes(dir / "notes.txt"), "the player's notes");
        // What stays is the thing put in the way; it goes before the next row.
        const std::set<std::string> kept = {"hall.dlight", "hall.json", "hall.plight", "notes.txt"};
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.insert(entry.path().filename().string());
        zttest::RemoveScratch(dir / c.name);
        for (const std::string& name : names)
            if (kept.count(name) == 0)
                zttest::RemoveScratch(dir / name);
        if (c.stays != fs::file_type::not_found)
            names.erase(c.name);
        EXPECT_EQ(names, kept);
    }

    // Every thing in the way is named at once, not only the first.
    WriteBytes(dir / "hall.json", kOneProp);
    fs::create_symlink("notes.txt", dir / Saving("hall.json"));
    fs::create_directory(dir / Saving("hall.plight"));
    fs::create_directory(dir / Marker("hall"));
    const std::string inTheWay = " (" + Path(Saving("hall.json")) + ", " + Path(Saving("hall.plight")) + " and " +
                                 Path(Marker("hall")) + " are in the way)\n";
    EXPECT_EQ(Save(), "error writing out: " + Path("hall.json") + inTheWay + "error writing out: " + Path("hall.dlight") +
                          inTheWay + "error writing out: " + Path("hall.plight") + inTheWay);
    EXPECT_EQ(ReadBytes(dir / "hall.json"), kOneProp);
    for (const std::string& name : {Saving("hall.json"), Saving("hall.plight"), Marker("hall")})
        fs::remove(dir / name);

    // Each file keeps its own mode: 0600 is also the mode the new file is made with, 0640 and
    // 0604 are what only a kept mode gives.
    for (const mode_t mode : {0600, 0640, 0604}) {
        SCOPED_TRACE(mode);
        for (const char* name : {"hall.json", "hall.plight", "hall.dlight"})
            ASSERT_EQ(::chmod((dir / name).c_str(), mode), 0);
        EXPECT_EQ(Save(), "");
        for (const char* name : {"hall.json", "hall.plight", "hall.dlight"}) {
            struct stat found {};
            ASSERT_EQ(::lstat((dir / name).c_str(), &found), 0);
            EXPECT_EQ(found.st_mode & 07777, mode) << name;
        }
    }

    // As a user: the scene folder is theirs. The set saves while its files are writable, and a
    // props file made read-only keeps the whole set as it was.
    for (const char* name : {"hall.json", "hall.plight", "hall.dlight"})
        ASSERT_EQ(::chmod((dir / name).c_str(), 0644), 0);
    if (::geteuid() == 0) {
        for (const auto& entry : fs::directory_iterator(dir))
            ASSERT_EQ(::lchown(entry.path().c_str(), 65534, 65534), 0);
        ASSERT_EQ(::lchown(dir.c_str(), 65534, 65534), 0);
    }
    EXPECT_EQ(zttest::InChildProcess([&] { return Save(); }, std::chrono::seconds(20), 65534), "");
    const std::string before = ReadBytes(dir / "hall.json");
    ASSERT_EQ(::chmod((dir / "hall.json").c_str(), 0444), 0);
    const std::string said = zttest::InChildProcess([&] { return Save(); }, std::chrono::seconds(20), 65534);
    EXPECT_EQ(said, "error writing out: " + Path("hall.json") + " (Permission denied)\n" +
                        "error writing out: " + Path("hall.dlight") + " (" + Path("hall.json") + ": Permission denied)\n" +
                        "error writing out: " + Path("hall.plight") + " (" + Path("hall.json") + ": Permission denied)\n");
    EXPECT_EQ(ReadBytes(dir / "hall.json"), before);
}

class ListRecordsTest : public testing::Test {
protected:
    template <class Manager>
    std::string Load(Manager& manager, const std::string& bytes)
    {
        manager.m_fileName = (dir / "list.init").string();
        WriteBytes(manager.m_fileName, bytes);
        return zttest::CaptureStdout([&] { manager.Load(); });
    }
    template <class Manager>
    std::string Save(Manager& manager)
    {
        zttest::CaptureStdout([&] { manager.Save(); });
        return ReadBytes(manager.m_fileName);
    }
    fs::path dir = zttest::MakeTempDir("listrecords");
};

TEST_F(ListRecordsTest, ABadRecordIsReportedWithItsIndexAndKeptAtTheNextSave)
{
    const std::string good =
        R"({"mat":"stone","diff":"d.png","spec":"s.png","nrm":"n.png","disp":"h.png"})";
    const std::string noSpec = R"({"mat":"wood","diff":"d.png","nrm":"n.png","disp":"h.png"})";
    ztengine::MaterialManager materials;
    std::string printed = Load(materials, "[" + good + "," + noSpec + ",7]");
    const std::string file = ztengine::BareOrQuotedPath(materials.m_fileName);
    EXPECT_TRUE(Contains(printed, file + ": record 1 is not used (\"spec\" is missing)")) << printed;
    EXPECT_TRUE(Contains(printed, file + ": record 2 is not used (not an object)")) << printed;
    ASSERT_EQ(materials.m_materials.size(), 1u);
    EXPECT_EQ(Save(materials), "[" + good + "," + noSpec + ",7]");

    const std::string mesh =
        R"({"MeshName":"ring","MeshType":4,"MeshStacks":8,"MeshSlices":8,"MeshStartAngle":0,)"
        R"("MeshEndAngle":6.0,"MeshMinorFactor":0.5,"MeshFilePath":"","MeshFileName":""})";
    ztengine::MeshManager meshes;
    printed = Load(meshes, "[" + mesh + "]");
    EXPECT_TRUE(Contains(printed, ": record 0 is not used (\"MeshStartAngle\" is not a number"))
        << printed;
    EXPECT_TRUE(meshes.m_meshes.empty());
    EXPECT_EQ(Save(meshes), "[" + mesh + "]");

    const std::string model = R"({"ModelName":"m","MeshName":"x","MaterialName":3})";
    ztengine::ModelManager models;
    printed = Load(models, "[" + model + "]");
    EXPECT_TRUE(Contains(printed, "record 0 is not used (\"MaterialName\" is not a string)"));
    EXPECT_EQ(Save(models), "[" + model + "]");

    ztengine::SoundManager sounds;
    const std::string path = (dir / "sounds.json").string();
    WriteBytes(path, R"([{"SoundName":"hit","FileName":"hit.wav"},{"SoundName":"miss"}])");
    printed = zttest::CaptureStdout([&] { sounds.Load(path); });
    EXPECT_TRUE(Contains(printed, "record 1 is not used (\"FileName\" is missing)")) << printed;
    zttest::CaptureStdout([&] { sounds.Save(path); });
    EXPECT_EQ(ReadBytes(path), R"([{"SoundName":"hit","FileName":"hit.wav"},{"SoundName":"miss"}])");
}

// A list kept behind a link (a relative one, into a folder of the player's own) stays a link
// through a save, and the file it leads to takes the save.
TEST_F(ListRecordsTest, AListThatIsALinkStaysALinkAndItsFileTakesTheSave)
{
    fs::create_directories(dir / "mine");
    const std::string record = R"({"ModelName":"m","MeshName":"x","MaterialName":"y"})";
    WriteBytes((dir / "mine" / "model.init").string(), "[" + record + "]");
    fs::create_symlink(fs::path("mine") / "model.init", dir / "list.init");
    ztengine::ModelManager models;
    models.m_fileName = (dir / "list.init").string();
    zttest::CaptureStdout([&] { models.Load(); });
    ASSERT_EQ(models.m_models.size(), 1u);
    models.m_models[0].m_modelName = "renamed";
    zttest::CaptureStdout([&] { models.Save(); });
    ASSERT_TRUE(fs::is_symlink(dir / "list.init"));
    EXPECT_EQ(fs::read_symlink(dir / "list.init"), fs::path("mine") / "model.init");
    EXPECT_TRUE(Contains(ReadBytes(dir / "mine" / "model.init"), "\"renamed\"")) << ReadBytes(dir / "mine" / "model.init");
    for (const fs::path& folder : {dir, dir / "mine"}) {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        EXPECT_EQ(names, (folder == dir ? std::set<std::string>{"list.init", "mine"} : std::set<std::string>{"model.init"}));
    }
}

// A list that is there but is no file (a pipe, a folder) is named in one line when it is read
// and left as it is at exit, as one that is not JSON is; reading the pipe would have held the
// start for ever, so the start runs in a child process with a time limit.
TEST_F(ListRecordsTest, AListThatIsNoFileIsNamedAndLeftAsItIs)
{
    const fs::path list = dir / "list.init";
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "a pipe" : "a folder");
        if (pipe)
            ASSERT_EQ(::mkfifo(list.c_str(), 0644), 0);
        else
            fs::create_directory(list);
        const std::string said = zttest::InChildProcess(
            [&] {
                ztengine::ModelManager models;
                models.m_fileName = list.string();
                const std::string read = zttest::CaptureStdout([&] { models.Load(); });
                return read + zttest::CaptureStdout([&] { models.Save(); });
            },
            std::chrono::seconds(20));
        const std::string shown = ztengine::BareOrQuotedPath(list.string());
        EXPECT_EQ(said, shown + " could not be read (" + (pipe ? "it is a pipe, not a file" : "Is a directory") +
                            "); it is left as it is\n" + shown +
                            " was not rewritten: it could not be read at start-up\n");
        EXPECT_EQ(fs::symlink_status(list).type(), pipe ? fs::file_type::fifo : fs::file_type::directory);
        fs::remove(list);
    }
}

TEST_F(ListRecordsTest, AnEditorSaysAnUnreadableListIsKeptAndHowToRecover)
{
    ztengine::MaterialManager materials;
    Load(materials, "[{\"mat\":");
    ASSERT_TRUE(materials.KeepsUnreadableFile());
    std::string status = "wood has been created.";
    zttest::CaptureStdout([&] { materials.Save(); });
    ztengine::ReportIfListKept(materials, status);
    EXPECT_EQ(status, ztengine::BareOrQuotedPath(materials.m_fileName) +
                          " could not be read at start-up and is kept unchanged: nothing is "
                          "saved. Fix the file and restart the game.");
    EXPECT_EQ(ReadBytes(materials.m_fileName), "[{\"mat\":");

    ztengine::MaterialManager readable;
    Load(readable, "[]");
    status = "wood has been created.";
    ztengine::ReportIfListKept(readable, status);
    EXPECT_EQ(status, "wood has been created.");
}

// The headless renderer, with some image files that cannot be read.
class MissingImageRenderer : public zttest::NullRenderer3D {
public:
    uint32_t LoadMaterialTexture(const char* path, TextureKind kind) override
    {
        if (std::string(path).find("missing") != std::string::npos)
            return ztengine::kNoTexture;
        return NullRenderer3D::LoadMaterialTexture(path, kind);
    }
};

TEST(MaterialImages, AnImageThatCannotBeReadIsReportedAndItsSlotKeepsTheDefault)
{
    MissingImageRenderer renderer;
    const ztengine::RenderMaterial defaults = renderer.GetMaterial(0);
    int32_t material = -1;
    const std::string printed = zttest::CaptureStdout([&] {
        material = renderer.CreateMaterial("missing_d.png", "s.png", "missing_n.png", "h.png");
    });
    EXPECT_EQ(printed,
              "Texture \"missing_d.png\" cannot be read: the material uses the default diffuse texture\n"
              "Texture \"missing_n.png\" cannot be read: the material uses the default normal texture\n");
    const ztengine::RenderMaterial m = renderer.GetMaterial(material);
    EXPECT_EQ(m.m_diffuseTexture, defaults.m_diffuseTexture);
    EXPECT_EQ(m.m_normalTexture, defaults.m_normalTexture);
    EXPECT_EQ(renderer.GetTexturePath(m.m_specularTexture), "s.png");
    EXPECT_EQ(renderer.GetTexturePath(m.m_displacementTexture), "h.png");

    // A path of material.init is quoted as the settings lines quote a name: the escape that
    // would colour the terminal and the line break that would forge a line stay in the quotes.
    const std::string forged = zttest::CaptureStdout(
        [&] { renderer.CreateMaterial("missing\x1b[31m\nforged.png", nullptr, nullptr, nullptr); });
    EXPECT_EQ(forged, "Texture \"missing\\u001B[31m\\nforged.png\" cannot be read: the material uses the "
                      "default diffuse texture\n");
}

// Runs `body` in a child process whose standard output goes to a pipe; the child's output.
template <class Body>
std::string ChildOutput(Body body)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        // A pipe makes standard output fully buffered, as it is under a piped test run.
        setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
        body();
        _exit(0);
    }
    close(fds[1]);
    std::string out;
    char chunk[256];
    ssize_t got = 0;
    while ((got = read(fds[0], chunk, sizeof chunk)) > 0)
        out.append(chunk, static_cast<size_t>(got));
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return out;
}

TEST(DiagnosticLines, TheSoundSystemsLinesSurviveAnAbort)
{
    const std::string out = ChildOutput([] {
        signal(SIGABRT, SIG_DFL);
        ztengine::SoundSystemOptions options;
        options.output = FMOD_OUTPUTTYPE_NOSOUND;
        ztengine::SoundSystem sound(options);
        sound.CreateSoundInstance(42);
        std::abort();
    });
    EXPECT_TRUE(Contains(out, "Specified sound is not valid!\n")) << out;
}

TEST(TestDisplay, AVirtualDisplayStopsWhenItsTestProcessAborts)
{
    const std::string out = ChildOutput([] {
        signal(SIGABRT, SIG_DFL);
        unsetenv("DISPLAY");
        if (zttest::EnsureDisplay())
            std::printf("%s\n", std::getenv("DISPLAY"));
        std::fflush(stdout);
        std::abort();
    });
    ASSERT_GT(out.size(), 2u) << "no virtual display could be started";
    const std::string number = out.substr(1, out.find('\n') - 1);
    const fs::path socket = "/tmp/.X11-unix/X" + number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (fs::exists(socket) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(fs::exists(socket)) << "the display " << out << " is still running";
}

}  // namespace

namespace {

// One parser of the game's files: loads the file at `path` and saves it the way a normal exit
// does, each returning what it printed.
struct Parser {
    const char* name;
    std::function<std::string(const std::string& path)> loadAndSave;
};

template <class Manager>
std::string LoadAndSaveList(const std::string& path)
{
    Manager manager;
    manager.m_fileName = path;
    return zttest::CaptureStdout([&] {
        manager.Load();
        manager.Save();
    });
}

TEST(MalformedFiles, EveryParserReportsThemAndLeavesTheFileAsItWas)
{
    const fs::path dir = zttest::MakeTempDir("malformed");
    std::string deep(100000, '[');
    deep += std::string(100000, ']');
    const struct {
        const char* what;
        std::string bytes;
    } kFiles[] = {
        {"truncated", "[{\"mat\":\"stone\",\"diff\":\"d"},
        {"truncated object", "{\"name\": \"crate\", \"position\": [1.0, "},
        {"wrong type of document", "\"just a string\""},
        {"wrong type of record", "[{\"mat\":1,\"MeshName\":2,\"ModelName\":3,\"SoundName\":4}]"},
        {"wrong type of value", "{\"position\": \"here\", \"collider type\": 0, \"w\": \"wide\"}"},
        {"number too big", "[1e400]"},
        {"deep nesting", deep},
        {"not a number", "[NaN, Infinity, -Infinity]"},
        {"invalid UTF-8", "[\"\xff\xfe\xc3\"]"},
        {"invalid UTF-8 in an object", "{\"name\": \"\xc0\xaf\", \"collider type\": 0}"},
        {"zero bytes", std::string("[\0\0\0]", 5)},
        // A zero with an exponent or a long fraction once reached an undefined conversion
        // inside the JSON library (the files are cut short after them).
        {"zero with an exponent", "[0e99, -0.00E+400, {\"position\": [0e5, 0E-5, 0.0e1]}"},
        {"zero with a long fraction", "[0.000000000000000000000000000000000000000001e-3, "
                                      "-0.00000000000000000000000000000000000000000000"},
        {"zeros run together", "[0e9e49, 0E8E-22]"},
        {"digits at the significand's limit", "[0.00000000184467440737095516159800E99, 1"},
        {"far below a double's range",
         "[[[8886.68,6886.6855555555555555555555555555555555501199731e-366]J,6.6,88]]]"},
        {"far above a double's range",
         "[7777777777703000000000077777777039908014829377777757777777777777777010000000398793977"
         "77777770e0277]"},
    };
    const Parser kParsers[] = {
        {"material list", &LoadAndSaveList<ztengine::MaterialManager>},
        {"mesh list", &LoadAndSaveList<ztengine::MeshManager>},
        {"model list", &LoadAndSaveList<ztengine::ModelManager>},
        {"sound name list",
         [](const std::string& path) {
             ztengine::SoundManager sounds;
             return zttest::CaptureStdout([&] {
                 sounds.Load(path);
                 sounds.Save(path);
             });
         }},
        {"config.ini",
         [](const std::string& path) {
             ztengine::WinConfig config(path);
             return zttest::CaptureStdout([&] {
                 config.Load();
                 config.Save();
             });
         }},
        {"scene file",
         [](const std::string& path) {
             PropManager scenes;
             scenes.m_folder = fs::path(path).parent_path().string();
             return zttest::CaptureStdout([&] {
                 scenes.Load();
                 scenes.Save();
             });
         }},
    };
    for (const Parser& parser : kParsers) {
        for (const auto& file : kFiles) {
            SCOPED_TRACE(std::string(parser.name) + ", " + file.what);
            const fs::path folder = dir / (std::string(parser.name) + " " + file.what);
            fs::create_directories(folder);
            const fs::path path = folder / "hall.json";
            WriteBytes(path, file.bytes);
            const std::string printed = parser.loadAndSave(path.string());
            EXPECT_TRUE(Contains(printed, ztengine::BareOrQuotedPath(path.string()))) << printed;
            // The window settings are written back around a refused member, kept as written.
            if (std::string(parser.name) == "config.ini" && std::string(file.what) == "wrong type of value")
                EXPECT_EQ(ReadBytes(path), R"({"w":"wide","h":600,"fullscreen":false,"vsync":false})");
            else
                EXPECT_EQ(ReadBytes(path), file.bytes);
        }
    }
}

}  // namespace

namespace {

// The readers of the settings files, the event names and the room templates: each is run the
// way a start and a normal exit of the game run it, in a folder of its own, and gives what it
// printed on either stream.
class SettingsApp : public zttest::HeadlessApp {
public:
    SettingsApp()
    {
        m_graphics3DService = &m_renderer;
        m_graphics2DService = &m_graphics2D;
    }

private:
    zttest::NullRenderer3D m_renderer;
    ztengine::Graphics2D m_graphics2D;
};

std::string BothStreams(const std::function<void()>& run)
{
    std::string err;
    const std::string out = zttest::CaptureStdout([&] { err = zttest::CaptureStderr(run); });
    return out + err;
}

struct TextReader {
    const char* file;  // the name the game gives the file
    std::function<std::string(const fs::path& folder)> startAndExit;
    // Whether the lines name the file by the whole path it was opened by, or by its name alone
    // (opened from the working folder, or a room file named by its name).
    bool namedByPath = false;
};

const TextReader kPlayerSettings{"playerSettings.ini", [](const fs::path& folder) {
    return BothStreams([&] {
        ztengine::PlayerStatus status((folder / "playerSettings.ini").string());
        status.Load();
        status.Save();
        ztengine::Gui::Instance().Reset();
    });
}, true};
const TextReader kGraphicsSettings{"settings.ini", [](const fs::path& folder) {
    return BothStreams([&] {
        const fs::path previous = fs::current_path();
        fs::current_path(folder);
        {
            SettingsApp app;
            ztengine::GameOptionsSystem options(&app);
            options.Init();
            ztengine::Gui::Instance().Reset();
        }
        fs::current_path(previous);
    });
}};
// The sun and shadow settings are written only by their window's "Save Settings".
const TextReader kLightSettings{"lightSettings.config", [](const fs::path& folder) {
    return BothStreams([&] {
        const fs::path previous = fs::current_path();
        fs::current_path(folder);
        {
            SettingsApp app;
            ztengine::GameShadowSystem shadows(&app);
            shadows.LoadSettings();
        }
        fs::current_path(previous);
    });
}};
const TextReader kWindowConfig{"config.ini", [](const fs::path& folder) {
    return BothStreams([&] {
        ztengine::WinConfig config((folder / "config.ini").string());
        config.Load();
        config.Save();
    });
}, true};
const TextReader kEventNames{"EventNames.txt", [](const fs::path& folder) {
    return BothStreams([&] {
        ztengine::MessagingSystem messaging;
        messaging.LoadEventNames((folder / "EventNames.txt").c_str());
    });
}, true};
const TextReader kRoomTemplates{"RedRooms.dat", [](const fs::path& folder) {
    return BothStreams([&] {
        ztengine::DungeonMapGenerator generator({}, {}, {}, 1);
        generator.LoadRoomFile(1, folder.string() + "/");
    });
}};

struct MalformedFile {
    const TextReader* reader;
    const char* what;
    std::string bytes;
    // Names the file, the place and what is wrong; a message that begins with the file's name
    // begins, in the line, with the file as the line shows it.
    std::string message;
    // For a file the game writes back: what must still stand in it as written. Empty: the file
    // is left exactly as it was.
    std::string kept = {};
};

std::string FloatEntry(const std::string& key, const std::string& data, int type = 0)
{
    return "{\"__name\":\"" + key + "\",\"__type\":" + std::to_string(type) +
           ",\"__size\":1,\"__data\":" + data + "}";
}

// A value nested a million arrays deep: the line that quotes it, and the save that keeps it as
// written, must not take a call per level.
const std::string& DeepValue()
{
    static const std::string deep = std::string(1000000, '[') + std::string(1000000, ']');
    return deep;
}

// The deep value as a line quotes it: cut to a length a line holds.
std::string DeepValueQuoted()
{
    return DeepValue().substr(0, 200) + "... (cut at 200 of 2000000 bytes)";
}

// The malformed forms of a settings file, with the message each gives; `key` and `other` are
// Float keys of the file and `good` a usable entry of `other` (a key written twice is another
// rule).
// A file the game writes back keeps a refused entry as written, and the rest of what it read.
std::vector<MalformedFile> SettingsFileCases(const TextReader& reader, const std::string& key,
                                             const std::string& other, const std::string& unreadable,
                                             const std::string& mistyped, bool writtenBack)
{
    const std::string file = reader.file;
    const std::string good = FloatEntry(other, "2.5");
    auto set = [&](const std::string& entry) { return "{\"data\":[" + good + "," + entry + "]}"; };
    auto kept = [&](const std::string& entry) { return writtenBack ? entry : std::string(); };
    return {
        {&reader, "truncated", "{\"data\":[" + good + ",{\"__name\":\"", unreadable + "byte "},
        // Nothing of the player's in it: nothing is said, and the file is written afresh.
        {&reader, "empty", "", "", writtenBack ? "{\"data\":[" : ""},
        {&reader, "not an object", "[" + good + "]", unreadable + "the file is not a JSON object"},
        {&reader, "no data", "{\"settings\":[]}", unreadable + "there is no \"data\" member"},
        {&reader, "wrong type of value", set(FloatEntry(key, "\"wide\"")),
         file + ": \"" + key + "\" of \"wide\" is not a Float, using ",
         kept(FloatEntry(key, "\"wide\""))},
        {&reader, "wrong type of key", set(FloatEntry(key, "7", 1)), mistyped, kept(FloatEntry(key, "7", 1))},
        {&reader, "entry not an object", set("42"), file + ": entry 1: not an object", kept(good)},
        {&reader, "float beyond the float range", set(FloatEntry(key, "1e39")),
         file + ": \"" + key + "\" of 1e39 is ", kept(FloatEntry(key, "1e39"))},
        {&reader, "number too big", set(FloatEntry(key, "1e400")), unreadable + "byte "},
        {&reader, "not a number", set(FloatEntry(key, "NaN")), unreadable + "byte "},
        {&reader, "huge size", set("{\"__name\":\"" + key + "\",\"__type\":0,\"__size\":99999999999,"
                                   "\"__data\":[1,\"x\"]}"),
         file + ": entry 1 (\"" + key + "\"): 1 element(s) of \"__data\" are not of its",
         kept("{\"__name\":\"" + key + "\",\"__type\":0,\"__size\":99999999999,\"__data\":[1,\"x\"]}")},
        {&reader, "invalid UTF-8", set(FloatEntry("m_\xff\xfe", "1.0")),
         unreadable + "byte "},
        {&reader, "deep value", set(FloatEntry(key, DeepValue())),
         file + ": \"" + key + "\" of " + DeepValueQuoted() + " is not a Float, using ",
         kept(FloatEntry(key, DeepValue()))},
    };
}

TEST(MalformedFiles, SettingsEventNameAndRoomFilesAreReportedAndLeftAsTheyWere)
{
    std::vector<MalformedFile> cases;
    for (auto& c : SettingsFileCases(kPlayerSettings, "m_playerMoveSpeed", "m_recoilFactor",
                                     "playerSettings.ini could not be read (",
                                     "playerSettings.ini: \"m_playerMoveSpeed\" of 7 has \"__type\" 1 where a "
                                     "Float (\"__type\" 0) belongs, using 500; the file keeps what you wrote",
                                     true))
        cases.push_back(c);
    for (auto& c : SettingsFileCases(kGraphicsSettings, "m_fogDensity", "m_fogGradient",
                                     "settings.ini holds no setting the game can read (",
                                     "settings.ini: \"m_fogDensity\" of 7 has \"__type\" 1 where a Float", true))
        cases.push_back(c);
    for (auto& c : SettingsFileCases(kLightSettings, "overworld_proj_f", "dungeon_proj_f",
                                     "lightSettings.config could not be read as a settings file; "
                                     "the default shadow settings are used (",
                                     "lightSettings.config: \"overworld_proj_f\" of 7 has \"__type\" 1 "
                                     "where a Float", false))
        cases.push_back(c);
    const std::string events = "EventNames.txt";
    cases.insert(cases.end(), {
        {&kWindowConfig, "deep value", "{\"w\":" + DeepValue() + "}",
         "config.ini: \"w\" of " + DeepValueQuoted() + " is not an integer, using 800",
         "{\"w\":" + DeepValue() + ",\"h\":600,"},
        {&kEventNames, "empty", "", events + " holds no event name"},
        {&kEventNames, "line starting with a blank", "A\n B\n", events + ":2: the line begins with a blank"},
        {&kEventNames, "zero byte", std::string("A\nB\0C\n", 6), events + ":2: the name holds a zero byte"},
        {&kEventNames, "invalid UTF-8", "A\nB\xc0\xaf\n", events + ":2: the name is not valid UTF-8"},
        {&kEventNames, "control character", "A\nB\x1b[0m\n", events + ":2: the name holds a control"},
        {&kRoomTemplates, "wrong type", "d,three,2\n1,#,#\ne\n", "RedRooms.dat:1: template size is not a number"},
        {&kRoomTemplates, "huge size", "d,1e30,2\n1,#\ne\n", "RedRooms.dat:1: template of 1e30 x 2 needs more than 256 cells"},
        {&kRoomTemplates, "huge negative size", "d,-1e30,1e30\n1,#\ne\n", "RedRooms.dat:1: template of -1e30 x 1e30 needs more"},
        {&kRoomTemplates, "infinite size", "d,inf,2\n1,#\ne\n", "RedRooms.dat:1: template of inf x 2 needs more than 256 cells"},
    });
    // Folder names are the trace: a parser's folder per case.
    const fs::path dir = zttest::MakeTempDir("malformed-text");
    int n = 0;
    for (const MalformedFile& c : cases) {
        SCOPED_TRACE(std::string(c.reader->file) + ", " + c.what);
        const fs::path folder = dir / std::to_string(n++);
        fs::create_directories(folder);
        const fs::path path = folder / c.reader->file;
        WriteBytes(path, c.bytes);
        const std::string printed = c.reader->startAndExit(folder);
        const std::string name = c.reader->file;
        std::string message = c.message;
        if (message.compare(0, name.size(), name) == 0)
            message = ztengine::BareOrQuotedPath(c.reader->namedByPath ? path.string() : name) + message.substr(name.size());
        EXPECT_TRUE(Contains(printed, message)) << printed;
        if (!c.kept.empty())
            EXPECT_TRUE(Contains(ReadBytes(path), c.kept)) << ReadBytes(path);
        else
            EXPECT_EQ(ReadBytes(path), c.bytes);
    }
}

TEST(MalformedFiles, TheReadablePartOfASettingsOrRoomFileIsUsed)
{
    const fs::path dir = zttest::MakeTempDir("malformed-used");
    const std::string set = "{\"data\":[" + FloatEntry("m_playerJumpSpeed", "900.0") + "," +
                            FloatEntry("m_playerMass", "\"heavy\"") + "," +
                            FloatEntry("m_fogDensity", "0.02") + "," +
                            FloatEntry("m_ssaoRadius", "3", 1) + "," +
                            FloatEntry("overworld_proj_f", "[1.0]") + "," +
                            FloatEntry("dungeon_proj_f", "77.0") + "," +
                            FloatEntry("m_playerRunMultiplier", "0e99") + "]}";
    WriteBytes(dir / "playerSettings.ini", set);
    WriteBytes(dir / "settings.ini", set);
    WriteBytes(dir / "lightSettings.config", set);

    ztengine::PlayerStatus status((dir / "playerSettings.ini").string());
    zttest::CaptureStdout([&] { status.Load(); });
    ztengine::Gui::Instance().Reset();
    EXPECT_EQ(status.m_playerJumpSpeed, 900.0f);
    EXPECT_EQ(status.m_playerMass, 50.0f);
    // 0e99 reads as zero, and nothing in play breaks on a run multiplier of zero.
    EXPECT_EQ(status.m_playerRunMultiplier, 0.0f);

    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    {
        SettingsApp app;
        ztengine::GameOptionsSystem options(&app);
        zttest::CaptureStdout([&] { options.LoadSettings(); });
        EXPECT_FLOAT_EQ(options.m_fogDensity, 0.02f);
        EXPECT_FLOAT_EQ(options.m_ssaoRadius, 0.85f);
        // Read in part: the rest is written back at start-up, the refused entries as written.
        EXPECT_FALSE(options.IsFileUnreadable());

        ztengine::GameShadowSystem shadows(&app);
        zttest::CaptureStdout([&] { shadows.LoadSettings(); });
        EXPECT_EQ(shadows.m_dungeon.projectionFar, 77.0f);
    }
    fs::current_path(previous);

    // A bad template between two good ones: both good ones are read.
    WriteBytes(dir / "RedRooms.dat", "d,1,1\n1,A\ne\nd,x,1\n1,B\ne\nd,1,1\n1,C\ne\nT\n");
    ztengine::DungeonMapGenerator generator({}, {}, {}, 1);
    zttest::CaptureStdout([&] { generator.LoadRoomFile(1, dir.string() + "/"); });
    const auto& rooms = generator.GetTemplates(1);
    ASSERT_EQ(rooms.size(), 2u);
    EXPECT_EQ(rooms[0].Cell(0, 0), 'A');
    EXPECT_EQ(rooms[1].Cell(0, 0), 'C');
}

}  // namespace

namespace {

// What in a printed text would act on a terminal or forge a line: a control (the line break
// ending each line aside), DEL, a C1 control, a bidirectional override or isolate, a byte of no
// well-formed UTF-8 character, or a line longer than `lineBytes`. Empty when there is none.
std::string HarmIn(const std::string& printed, size_t lineBytes)
{
    size_t lineStart = 0;
    for (size_t i = 0; i < printed.size();) {
        const auto c = static_cast<unsigned char>(printed[i]);
        if (c == '\n') {
            if (i - lineStart > lineBytes)
                return "a line of " + std::to_string(i - lineStart) + " bytes";
            lineStart = ++i;
            continue;
        }
        const size_t length = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3
                                             : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        if (length == 0 || i + length > printed.size())
            return "a lone byte at " + std::to_string(i);
        uint32_t codepoint = length == 1 ? c : c & (0x7Fu >> length);
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(printed[i + k]);
            if ((next & 0xC0) != 0x80)
                return "a lone byte at " + std::to_string(i);
            codepoint = (codepoint << 6) | (next & 0x3Fu);
        }
        if (codepoint < 0x20 || (codepoint >= 0x7F && codepoint <= 0x9F) ||
            (codepoint >= 0x202A && codepoint <= 0x202E) || (codepoint >= 0x2066 && codepoint <= 0x2069))
            return "U+" + std::to_string(codepoint) + " at " + std::to_string(i);
        i += length;
    }
    return printed.size() - lineStart > lineBytes ? "a line too long" : "";
}

}  // namespace

// Every line that shows a name, a path or a line read from a file or the file system, over every
// text that would harm it: the line stays one line of harmless text, as many lines as for a plain
// name. A text no file name can hold (a zero byte, a name of 1 MiB) is tried where the line is
// given it as a string.
TEST(LinesFromFiles, NoLineShowsHarmfulOrUncutText)
{
    const fs::path dir = zttest::MakeTempDir("linesfromfiles");
    const struct {
        const char* what;
        std::string text;
    } kTexts[] = {
        {"a plain name", "plain"},
        {"ESC", "red\x1b[31m"},
        {"a line break", "a\nconfig.ini: forged"},
        {"NUL", std::string("w\0x", 3)},
        {"DEL", "a\x7f"},
        {"U+009B as UTF-8", "a\xc2\x9b" "2J"},
        {"U+009B as a lone byte", "a\x9b" "2J"},
        {"U+202E", "a\xe2\x80\xae"},
        {"U+2066", "a\xe2\x81\xa6"},
        {"1 MiB", std::string(1 << 20, 'n')},
    };
    // A settings file whose path holds the text, made with `bytes` (a folder for none). A name
    // holds no zero byte, so the file is made where the system's name ends; and no more than 255
    // bytes, so a long text becomes a path of several folders, far longer than a name in a line
    // and still one the system opens.
    auto settingsFile = [&](const std::string& t, const std::string& bytes) {
        std::string name = t + ".ini";
        if (t.size() > 255) {
            name.clear();
            for (size_t at = 0; at < 3000; at += 200)
                name += t.substr(at, 200) + "/";
            name += "settings.ini";
        }
        zttest::RemoveScratch(dir / "settings");
        const std::string path = (dir / "settings").string() + "/" + name;
        const fs::path made = path.substr(0, path.find('\0'));
        fs::create_directories(made.parent_path());
        if (bytes.empty())
            fs::create_directory(made);
        else
            WriteBytes(made, bytes);
        return path;
    };
    // Read at all but holding no parameter set, and a parameter set whose "data" is no list.
    const std::string notJson = "w=1280";
    const std::string dataNoList = "{\"data\":5}";
    const struct {
        const char* what;
        std::function<std::string(const std::string&)> print;
        // Whether the lines show the text as a path (and so as long as the system's own limit of
        // a path), not only as a name or a value.
        bool namesAPath = false;
        // Whether the text may make lines of its own: an event file's line break ends a name.
        bool linesOfItsOwn = false;
    } kLines[] = {
        {"a write that failed", [](const std::string& t) {
             return zttest::CaptureStdout([&] { ztengine::ReportWriteError(t, ""); });
         }, true},
        {"a file that could not be read", [](const std::string& t) {
             return zttest::CaptureStdout([&] { ztengine::ReportUnreadableFile(t, "Is a directory"); });
         }, true},
        {"a file kept", [](const std::string& t) {
             return zttest::CaptureStdout([&] { ztengine::ReportKeptUnreadableFile(t); });
         }, true},
        {"an editor's status", [](const std::string& t) { return ztengine::KeptUnreadableFileStatus(t) + "\n"; },
         true},
        {"a record kept", [](const std::string& t) {
             ztengine::KeptRecords kept;
             return zttest::CaptureStdout([&] { kept.Keep(t, 0, rapidjson::Value(1), "not an object"); });
         }, true},
        {"a room file's name and line", [](const std::string& t) {
             // The file's own line holds no line break.
             std::string line = "d " + t + " 4";
             std::replace(line.begin(), line.end(), '\n', ' ');
             std::istringstream in(line + "\n");
             std::vector<ztengine::RoomTemplate> list;
             return zttest::CaptureStdout([&] { ztengine::ReadRoomTemplates(in, t, list); });
         }, true},
        {"an event name", [&](const std::string& t) {
             WriteBytes(dir / "EventNames.txt", t + "\n");
             ztengine::MessagingSystem messages;
             return zttest::CaptureStdout([&] { messages.LoadEventNames((dir / "EventNames.txt").c_str()); });
         },
         false, true},
        {"a scene file that is no JSON", [&](const std::string& t) {
             zttest::RemoveScratch(dir / "scenes");
             fs::create_directory(dir / "scenes");
             const fs::path file = dir / "scenes" / (t + ".json");
             if (t.find('\0') != std::string::npos || t.size() > 200)
                 return std::string("skipped\n");
             WriteBytes(file, "not json");
             PropManager scenes;
             scenes.m_folder = (dir / "scenes").string();
             return zttest::CaptureStdout([&] { scenes.Load(); });
         }, true},
        {"a text file that could not be loaded", [](const std::string& t) {
             testing::internal::CaptureStderr();
             const std::string printed = zttest::CaptureStdout([&] { ztengine::ReadTextFile(t); });
             return printed + testing::internal::GetCapturedStderr();
         }, true},
        {"a dungeon floor's rows", [](const std::string& t) {
             // A room file's cell is one byte, any byte: the text's first one that is no letter.
             const auto odd =
                 std::find_if(t.begin(), t.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
             const char cell = odd != t.end() ? *odd : t[0];
             ztengine::RoomTemplate room;
             room.size = ztmath::Vector3(1.0f, 0.0f, 1.0f);
             room.cells.push_back(ztengine::MapObject{});
             room.cells[0].type = cell;
             ztengine::DungeonMapGenerator generator({room}, {room}, {room}, 1);
             if (!generator.GenerateFloor(1, false))
                 return std::string("no floor\n");
             return zttest::CaptureStdout([&] { generator.Print(); });
         }},
        {"the window-size file", [&](const std::string& t) {
             std::string printed;
             for (const std::string& bytes : {notJson, std::string()}) {
                 ztengine::WinConfig config(settingsFile(t, bytes));
                 printed += zttest::CaptureStdout([&] { config.Load(); });
                 printed += zttest::CaptureStdout([&] { config.Save(); });
             }
             ztengine::WinConfig nowhere((dir / "missing").string() + "/" + t);
             return printed + zttest::CaptureStdout([&] { nowhere.Save(); });
         }, true},
        {"the player settings", [&](const std::string& t) {
             std::string printed;
             for (const std::string& bytes : {notJson, dataNoList}) {
                 ztengine::PlayerStatus status(settingsFile(t, bytes));
                 printed += zttest::CaptureStdout([&] { status.Load(); });
                 ztengine::Gui::Instance().Reset();
                 if (bytes == notJson)
                     printed += zttest::CaptureStdout([&] { status.Save(); });
             }
             return printed;
         }, true},
        {"the graphics settings", [&](const std::string& t) {
             std::string printed;
             for (const std::string& bytes : {notJson, dataNoList}) {
                 const std::string path = settingsFile(t, bytes);
                 ztengine::GraphicsOptions options;
                 ztengine::RefusedEntries refused;
                 printed += zttest::CaptureStdout(
                     [&] { ztengine::ReadGraphicsOptions(path.c_str(), options, refused); });
             }
             return printed;
         }, true},
        {"the shadow settings", [&](const std::string& t) {
             std::string printed;
             for (const std::string& bytes : {notJson, dataNoList}) {
                 const std::string path = settingsFile(t, bytes);
                 ztengine::ShadowSettings overworld, dungeon;
                 bool enableShadow = true;
                 printed += zttest::CaptureStdout(
                     [&] { ztengine::ReadShadowSettings(path.c_str(), overworld, dungeon, enableShadow); });
             }
             return printed;
         }, true},
    };
    for (const auto& line : kLines) {
        const std::string plain = line.print("plain");
        const auto plainLines = std::count(plain.begin(), plain.end(), '\n');
        for (const auto& text : kTexts) {
            SCOPED_TRACE(std::string(line.what) + ", " + text.what);
            const std::string printed = line.print(text.text);
            // A line holds a name or a value cut to a line's length, or a path as long as the
            // system's limit of a path (and cut in its middle beyond it), and its own words.
            EXPECT_EQ(HarmIn(printed, line.namesAPath ? ztengine::kShownPathBytes + 1000 : 1000), "")
                << printed.substr(0, 2000);
            if (printed != "skipped\n" && !line.linesOfItsOwn) {
                EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), plainLines)
                    << printed.substr(0, 2000);
            }
        }
    }
}
