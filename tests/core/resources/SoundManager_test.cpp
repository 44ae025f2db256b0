// The sound editor's name registry: file order (sounds, then music, each by name), duplicate
// names, which names have ids, and an unreadable registry kept as it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/resources/ResourceTestUtil.h"
#include "core/resources/SoundManager.h"
#include "core/sound/SoundSystem.h"
#include "core/util/QuotedName.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using ztengine::SoundManager;
using ztengine::SoundSystem;
using zttest::ReadBytes;
using zttest::WriteBytes;

// Each test gets a SoundSystem on FMOD's no-sound output, so sounds can be added without an audio
// device; whatever it prints at start-up is captured and thrown away.
class SoundManagerTest : public testing::Test {
protected:
    SoundManagerTest()
    {
        ztengine::SoundSystemOptions options;
        options.output = FMOD_OUTPUTTYPE_NOSOUND;
        zttest::CaptureStdout([&] { sound = std::make_unique<SoundSystem>(options); });
    }

    // Writes the bytes as the registry file, loads it, and returns what was printed, so an empty
    // result means no complaint.
    std::string Load(SoundManager& registry, const std::string& bytes)
    {
        WriteBytes(path, bytes);
        return zttest::CaptureStdout([&] { registry.Load(path); });
    }

    fs::path dir = zttest::MakeTempDir("sound-registry");
    std::string path = (dir / "audio.json").string();
    std::unique_ptr<SoundSystem> sound;
};

TEST_F(SoundManagerTest, SavesSoundsThenMusicEachInByteOrder)
{
    SoundManager registry;
    // An empty registry saves as [] with no line breaks.
    registry.Save(path);
    EXPECT_EQ(ReadBytes(path), "[]");

    // The maps order their keys by byte, so B comes before a and b. The quote in x"y.wav is
    // escaped in the output, and music records follow every sound record.
    registry.m_soundFiles = {{"b", "b.wav"}, {"a", "a.wav"}, {"B", "x\"y.wav"}};
    registry.m_musicFiles = {{"c", "town.wav"}};
    registry.Save(path);
    EXPECT_EQ(ReadBytes(path),
              "[{\"SoundName\":\"B\",\"FileName\":\"x\\\"y.wav\"},"
              "{\"SoundName\":\"a\",\"FileName\":\"a.wav\"},"
              "{\"SoundName\":\"b\",\"FileName\":\"b.wav\"},"
              "{\"BGMName\":\"c\",\"FileName\":\"town.wav\"}]");

    // Loading the written bytes gives back equal maps.
    SoundManager again;
    EXPECT_EQ(Load(again, ReadBytes(path)), "");
    EXPECT_EQ(again.m_soundFiles, registry.m_soundFiles);
    EXPECT_EQ(again.m_musicFiles, registry.m_musicFiles);
}

TEST_F(SoundManagerTest, LoaderFillsTheFileMapsOnlyAndReportsDuplicates)
{
    SoundManager registry;
    const std::string printed = Load(
        registry,
        "[{\"SoundName\":\"coin\",\"FileName\":\"coin.wav\"},"
        "{\"SoundName\":\"coin\",\"FileName\":\"other.wav\"},"
        "{\"BGMName\":\"town\",\"FileName\":\"town.wav\"},"
        "{\"BGMName\":\"town\",\"FileName\":\"again.wav\"},"
        "{\"SoundName\":\"both\",\"BGMName\":\"both\",\"FileName\":\"both.wav\"},"
        "{\"SoundName\":7,\"BGMName\":\"numbered\",\"FileName\":\"n.wav\"},"
        "{\"FileName\":\"nameless.wav\"},"
        "{\"SoundName\":\"nofile\",\"FileName\":1},"
        "\"text\"]");
    // Records without a usable name or file are reported with their index (and kept for the
    // next save).
    EXPECT_NE(printed.find("sound with the name \"coin\" already exists!\n"), std::string::npos);
    EXPECT_NE(printed.find("bgm with the name \"town\" already exists!\n"), std::string::npos);
    // Records are counted from 0: index 6 has no name, 7 has a number for FileName, and 8 is a
    // string rather than an object.
    EXPECT_NE(printed.find(": record 6 is not used (neither \"SoundName\" nor \"BGMName\" is a string)"),
              std::string::npos);
    EXPECT_NE(printed.find(": record 7 is not used (\"FileName\" is not a string)"), std::string::npos);
    EXPECT_NE(printed.find(": record 8 is not used (not an object)"), std::string::npos);
    // The first record of a repeated name wins. A record with both names counts only as a sound,
    // and a SoundName that is not a string still lets its BGMName count as music.
    EXPECT_EQ(registry.m_soundFiles,
              (std::map<std::string, std::string>{{"both", "both.wav"}, {"coin", "coin.wav"}}));
    EXPECT_EQ(registry.m_musicFiles,
              (std::map<std::string, std::string>{{"numbered", "n.wav"}, {"town", "town.wav"}}));
    // Load fills only the file maps; ids come from AddSound and AddBGM.
    EXPECT_TRUE(registry.m_soundIds.empty());
    EXPECT_TRUE(registry.m_musicIds.empty());
    EXPECT_TRUE(registry.HasSound("coin"));
    EXPECT_FALSE(registry.HasBGM("coin"));
}

// A name of the file is quoted in its line as the settings lines quote one: an escape, a line
// break or a zero byte in a repeated name stays inside its quotes, whole.
TEST_F(SoundManagerTest, ARepeatedNameIsQuotedEscaped)
{
    SoundManager registry;
    const std::string printed = Load(
        registry,
        "[{\"SoundName\":\"red\\u001b[31m\",\"FileName\":\"a.wav\"},"
        "{\"SoundName\":\"red\\u001b[31m\",\"FileName\":\"b.wav\"},"
        "{\"BGMName\":\"two\\nlines\",\"FileName\":\"a.wav\"},"
        "{\"BGMName\":\"two\\nlines\",\"FileName\":\"b.wav\"},"
        "{\"SoundName\":\"w\\u0000cut\",\"FileName\":\"a.wav\"},"
        "{\"SoundName\":\"w\\u0000cut\",\"FileName\":\"b.wav\"}]");
    EXPECT_NE(printed.find("sound with the name \"red\\u001B[31m\" already exists!\n"), std::string::npos);
    EXPECT_NE(printed.find("bgm with the name \"two\\nlines\" already exists!\n"), std::string::npos);
    EXPECT_NE(printed.find("sound with the name \"w\\u0000cut\" already exists!\n"), std::string::npos);
    EXPECT_EQ(printed.find('\x1b'), std::string::npos);
    EXPECT_EQ(printed.find("two\nlines"), std::string::npos);
}

TEST_F(SoundManagerTest, AddedNamesAreLoadedAndGetIdsWhileKnownNamesAreRefused)
{
    SoundManager registry;
    Load(registry, "[{\"SoundName\":\"coin\",\"FileName\":\"coin.wav\"}]");

    std::string printed = zttest::CaptureStdout([&] {
        // A name loaded from the file is refused just like one added earlier; the second town is
        // refused and the first keeps its file.
        registry.AddSound(*sound, "coin", "new.wav");
        registry.AddBGM(*sound, "town", "town.wav");
        registry.AddBGM(*sound, "town", "later.wav");
        registry.AddSound(*sound, "jump", "jump.wav");
    });
    EXPECT_NE(printed.find("sound with the name \"coin\" already exists!\n"), std::string::npos);
    // The adding path writes BGM in capitals, where the loader writes bgm.
    EXPECT_NE(printed.find("BGM with the name \"town\" already exists!\n"), std::string::npos);
    EXPECT_EQ(registry.m_soundFiles.at("coin"), "coin.wav");
    // coin came only from the file, so it has no id; jump was added, so it has one.
    EXPECT_EQ(registry.m_soundIds.count("coin"), 0u);
    EXPECT_EQ(registry.m_soundIds.count("jump"), 1u);
    EXPECT_EQ(registry.m_musicFiles.at("town"), "town.wav");
    EXPECT_EQ(registry.m_musicIds.size(), 1u);
}

TEST_F(SoundManagerTest, AnUnreadableRegistryIsReportedAndNotOverwritten)
{
    SoundManager registry;
    // Unparsable text leaves the maps empty, and a later save to this same path is refused.
    EXPECT_EQ(Load(registry, "[{\"SoundName\":\"coin\",]"),
              ztengine::BareOrQuotedPath(path) + " is not a proper array of info\n");
    EXPECT_TRUE(registry.m_soundFiles.empty());

    // The editor adds a sound; the authored list must survive for someone to mend it.
    zttest::CaptureStdout([&] { registry.AddSound(*sound, "jump", "jump.wav"); });
    const std::string printed = zttest::CaptureStdout([&] { registry.Save(path); });
    EXPECT_NE(printed.find(ztengine::BareOrQuotedPath(path) + " was not rewritten"), std::string::npos);
    EXPECT_EQ(ReadBytes(path), "[{\"SoundName\":\"coin\",]");

    // Another path is written as usual.
    const std::string other = (dir / "copy.json").string();
    // The refusal applies only to the path that failed: copy.json gets the current maps, which
    // hold just the added sound.
    registry.Save(other);
    EXPECT_EQ(ReadBytes(other), "[{\"SoundName\":\"jump\",\"FileName\":\"jump.wav\"}]");

    SoundManager missing;
    // A registry file that does not exist loads without printing anything.
    EXPECT_EQ(zttest::CaptureStdout([&] { missing.Load((dir / "none.json").string()); }), "");
}

// The registry the asset step ships loads without a complaint and is written back unchanged.
TEST_F(SoundManagerTest, ShippedRegistryIsInTheFormTheGameWritesBack)
{
    // The shipped registry must load with no output and save back to the same bytes.
    const std::string shipped = ReadBytes(zttest::RuntimeDir() / "audio" / "audio.json");
    ASSERT_FALSE(shipped.empty());
    SoundManager registry;
    EXPECT_EQ(Load(registry, shipped), "");
    EXPECT_FALSE(registry.m_soundFiles.empty());
    const std::string copy = (dir / "copy.json").string();
    registry.Save(copy);
    EXPECT_EQ(ReadBytes(copy), shipped);
}

}  // namespace
