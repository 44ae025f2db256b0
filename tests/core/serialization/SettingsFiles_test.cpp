// The three settings files a player may edit by hand ("config.ini", "settings.ini",
// "playerSettings.ini"), read and saved by the game's own code: what the game plays with, the
// line it prints, and what the file holds after the save, for values in range, beyond it (huge,
// negative, not finite as a float) and of a type the game does not take.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <rapidjson/document.h>

#include "core/gui/Gui.h"
#include "core/serialization/JsonFile.h"
#include "core/serialization/SettingsChecks.h"
#include "core/serialization/WinConfig.h"
#include "core/subsys/GameOptionsSystem/GameOptionsSystem.h"
#include "core/subsys/sharedData/PlayerStatus.h"
#include "support/TestSupport.h"

namespace {

using zttest::ReadBytes;

enum class File { Config, Graphics, Player };

const char* NameOf(File file)
{
    switch (file) {
    case File::Config:
        return "config.ini";
    case File::Graphics:
        return "settings.ini";
    case File::Player:
        return "playerSettings.ini";
    }
    return "";
}

std::string Entry(const char* key, int type, const std::string& data)
{
    return std::string("{\"__name\":\"") + key + "\",\"__type\":" + std::to_string(type) +
           ",\"__size\":1,\"__data\":" + data + "}";
}
std::string FloatEntry(const char* key, const std::string& data) { return Entry(key, 0, data); }
std::string IntEntry(const char* key, const std::string& data) { return Entry(key, 1, data); }
std::string Vec3Entry(const char* key, const std::string& data) { return Entry(key, 2, data); }

std::string Num(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The entry `key` of a saved file in compact form: the member's value of "config.ini", the
// whole element of a parameter-set file.
std::string SavedEntry(File file, const std::string& path, const char* key)
{
    rapidjson::Document document;
    ztengine::ParseJsonText(document, ReadBytes(path));
    if (document.HasParseError() || !document.IsObject())
        return "<not a JSON object>";
    if (file == File::Config) {
        const auto it = document.FindMember(key);
        return it == document.MemberEnd() ? "<absent>" : ztengine::CompactJson(it->value);
    }
    for (const rapidjson::Value& element : document["data"].GetArray())
        if (std::string(element["__name"].GetString()) == key)
            return ztengine::CompactJson(element);
    return "<absent>";
}

// One file read at start-up and saved as the game saves it, through the real reader and writer.
class SettingsFiles : public testing::Test {
protected:
    ~SettingsFiles() override { ztengine::Gui::Instance().Reset(); }

    std::filesystem::path dir = zttest::MakeTempDir("settingsfiles");

    std::string PathOf(File file) { return (dir / NameOf(file)).string(); }

    // Writes the file holding one entry (a member of "config.ini", an element of the others),
    // reads it with the game's reader, lets `play` change the settings in the game, then saves.
    // Returns what the reader printed; `used` receives the key's value in play, as text.
    std::string LoadAndSave(File file, const char* key, const std::string& entry, std::string& used,
                            const std::function<void()>& play = {})
    {
        const std::string path = PathOf(file);
        // A parameter-set file also holds one good entry: a file with nothing usable at all is
        // unreadable as a whole, which is another rule.
        const std::string good = file == File::Graphics ? FloatEntry("m_fogGradient", "4.0")
                                                        : FloatEntry("m_playerJumpSpeed", "900.0");
        std::ofstream(path, std::ios::binary)
            << (file == File::Config ? "{\"" + std::string(key) + "\":" + entry + "}"
                                     : "{\"data\":[" + good + "," + entry + "]}");
        std::string out;
        switch (file) {
        case File::Config: {
            ztengine::WinConfig config(path);
            out = zttest::CaptureStdout([&] { config.Load(); });
            const std::string k = key;
            used = k == "w" ? std::to_string(config.m_width)
                 : k == "h" ? std::to_string(config.m_height)
                 : k == "fullscreen" ? (config.m_fullscreen ? "true" : "false")
                                     : (config.m_vsync ? "true" : "false");
            zttest::CaptureStdout([&] { config.Save(); });
            break;
        }
        case File::Graphics: {
            graphics = ztengine::GraphicsOptions{};
            out = zttest::CaptureStdout([&] { ztengine::ReadGraphicsOptions(path.c_str(), graphics, refused); });
            used = GraphicsValue(key);
            if (play)
                play();
            zttest::CaptureStdout([&] { ztengine::WriteGraphicsOptions(path.c_str(), graphics, &refused); });
            break;
        }
        case File::Player: {
            out = zttest::CaptureStdout([&] { player.Load(); });
            used = PlayerValue(key);
            if (play)
                play();
            zttest::CaptureStdout([&] { player.Save(); });
            break;
        }
        }
        return out;
    }

    std::string GraphicsValue(const std::string& key) const
    {
        if (key == "m_setGammaFactor")
            return Num(graphics.m_setGammaFactor);
        if (key == "m_blurSampleCount")
            return std::to_string(graphics.m_blurSampleCount);
        if (key == "m_ssaoRadius")
            return Num(graphics.m_ssaoRadius);
        if (key == "m_enableDOF")
            return graphics.m_enableDOF ? "on" : "off";
        const ztmath::Vector3& c = graphics.m_distanceFogColor;
        return "(" + Num(c.x) + ", " + Num(c.y) + ", " + Num(c.z) + ")";
    }

    std::string PlayerValue(const std::string& key) const
    {
        if (key == "m_playerMoveSpeed")
            return Num(player.m_playerMoveSpeed);
        if (key == "m_playerMass")
            return Num(player.m_playerMass);
        if (key == "m_maxStamina")
            return Num(player.m_maxStamina);
        return Num(player.m_recoilFactor);
    }

    ztengine::GraphicsOptions graphics;
    ztengine::RefusedEntries refused;
    ztengine::PlayerStatus player{(dir / "playerSettings.ini").string()};
};

}  // namespace

// Each value once: in range it is taken without a word; beyond its range the nearest bound is
// used; not finite or of the wrong type the setting stays as it was. A refused value is said in
// one line and stays in the file, after the save, as the player wrote it.
TEST_F(SettingsFiles, EveryValueIsCheckedAndARefusedOneStaysAsWritten)
{
    const std::string kept = "; the file keeps what you wrote";
    struct Case {
        File file;
        const char* key;
        std::string entry;  // as written in the file
        const char* used;   // what the game plays with
        std::string line;   // after "<file>: ", empty when nothing is said
        std::string saved = {};  // the entry after the save when it is not the one written
    };
    const Case cases[] = {
        // "config.ini": the window's size, from a small window to an 8K screen.
        {File::Config, "w", "1280", "1280", ""},
        {File::Config, "w", "100000", "7680", "\"w\" of 100000 is outside 320 to 7680, using 7680" + kept},
        {File::Config, "h", "-5", "240", "\"h\" of -5 is outside 240 to 4320, using 240" + kept},
        {File::Config, "w", "18446744073709551615", "7680",
         "\"w\" of 18446744073709551615 is outside 320 to 7680, using 7680" + kept},
        {File::Config, "w", "1280.0", "800", "\"w\" of 1280.0 is not an integer, using 800" + kept},
        {File::Config, "fullscreen", "1", "false", "\"fullscreen\" of 1 is not true or false, using false" + kept},
        // "settings.ini": the ranges of the "Options" window's sliders.
        {File::Graphics, "m_setGammaFactor", FloatEntry("m_setGammaFactor", "2.5"), "2.5", ""},
        {File::Graphics, "m_setGammaFactor", FloatEntry("m_setGammaFactor", "1e30"), "5",
         "\"m_setGammaFactor\" of 1e+30 is outside 1 to 5, using 5" + kept},
        {File::Graphics, "m_setGammaFactor", FloatEntry("m_setGammaFactor", "-3e38"), "1",
         "\"m_setGammaFactor\" of -3e+38 is outside 1 to 5, using 1" + kept},
        {File::Graphics, "m_blurSampleCount", IntEntry("m_blurSampleCount", "40"), "40", ""},
        {File::Graphics, "m_blurSampleCount", IntEntry("m_blurSampleCount", "2147483647"), "62",
         "\"m_blurSampleCount\" of 2147483647 is outside 1 to 62, using 62" + kept},
        {File::Graphics, "m_blurSampleCount", IntEntry("m_blurSampleCount", "-5"), "1",
         "\"m_blurSampleCount\" of -5 is outside 1 to 62, using 1" + kept},
        {File::Graphics, "m_ssaoRadius", FloatEntry("m_ssaoRadius", "-100.0"), "0",
         "\"m_ssaoRadius\" of -100 is outside 0 to 20, using 0" + kept},
        {File::Graphics, "m_ssaoRadius", IntEntry("m_ssaoRadius", "3"), "0.85",
         "\"m_ssaoRadius\" is not stored as a Float, using 0.85" + kept},
        {File::Graphics, "m_distanceFogColor", Vec3Entry("m_distanceFogColor", "[2.0,0.5,-1.0]"),
         "(1, 0.5, 0)", "\"m_distanceFogColor\" of (2, 0.5, -1) is outside 0 to 1, using (1, 0.5, 0)" + kept},
        // A switch is on only at 1: any other Int is a valid "off".
        {File::Graphics, "m_enableDOF", IntEntry("m_enableDOF", "2"), "off", "", IntEntry("m_enableDOF", "0")},
        // "playerSettings.ini": bounds of what the game can play with.
        {File::Player, "m_playerMoveSpeed", FloatEntry("m_playerMoveSpeed", "650.0"), "650", ""},
        {File::Player, "m_playerMoveSpeed", FloatEntry("m_playerMoveSpeed", "3e38"), "5000",
         "\"m_playerMoveSpeed\" of 3e+38 is outside 0 to 5000, using 5000" + kept},
        {File::Player, "m_playerMass", FloatEntry("m_playerMass", "-50.0"), "1",
         "\"m_playerMass\" of -50 is outside 1 to 10000, using 1" + kept},
        {File::Player, "m_playerMass", IntEntry("m_playerMass", "80"), "50",
         "\"m_playerMass\" is not stored as a Float, using 50" + kept},
        {File::Player, "m_recoilFactor", FloatEntry("m_recoilFactor", "-1000.0"), "-85",
         "\"m_recoilFactor\" of -1000 is outside -85 to 85, using -85" + kept},
        // Always 150 in play, whatever the file says; a broken value is still said and kept.
        {File::Player, "m_maxStamina", FloatEntry("m_maxStamina", "300.0"), "150", "",
         FloatEntry("m_maxStamina", "150.0")},
        {File::Player, "m_maxStamina", FloatEntry("m_maxStamina", "-3e38"), "150",
         "\"m_maxStamina\" of -3e+38 is outside 0 to 100000, using 150" + kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.file)) + " " + c.entry);
        std::string used;
        const std::string out = LoadAndSave(c.file, c.key, c.entry, used);
        EXPECT_EQ(used, c.used);
        EXPECT_EQ(out, c.line.empty() ? "" : PathOf(c.file) + ": " + c.line + "\n");
        EXPECT_EQ(SavedEntry(c.file, PathOf(c.file), c.key), c.saved.empty() ? c.entry : c.saved);
    }
}

// A value no float holds (1e39) or an Int beyond 32 bits never reaches the game as a number: the
// reader says so in one line, the setting plays with its default, and the entry is kept.
TEST_F(SettingsFiles, AnEntryTheReaderCannotUseIsSaidOnceAndKept)
{
    struct Case {
        File file;
        const char* key;
        std::string entry;
        const char* used;
    };
    const Case cases[] = {
        {File::Graphics, "m_setGammaFactor", FloatEntry("m_setGammaFactor", "1e39"), "2.2"},
        {File::Graphics, "m_blurSampleCount", IntEntry("m_blurSampleCount", "2147483648"), "16"},
        {File::Player, "m_playerMoveSpeed", FloatEntry("m_playerMoveSpeed", "-1e39"), "500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        std::string used;
        const std::string out = LoadAndSave(c.file, c.key, c.entry, used);
        EXPECT_EQ(used, c.used);
        EXPECT_EQ(out.rfind(PathOf(c.file) + ": entry 1 (\"" + c.key + "\")", 0), 0u) << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        EXPECT_EQ(SavedEntry(c.file, PathOf(c.file), c.key), c.entry);
    }
}

// Once the player sets a refused value in the game, the save writes the new one.
TEST_F(SettingsFiles, ARefusedValueChangedInTheGameIsSaved)
{
    std::string used;
    LoadAndSave(File::Graphics, "m_setGammaFactor", FloatEntry("m_setGammaFactor", "1e30"), used,
                [&] { graphics.m_setGammaFactor = 3.0f; });
    EXPECT_EQ(SavedEntry(File::Graphics, PathOf(File::Graphics), "m_setGammaFactor"),
              FloatEntry("m_setGammaFactor", "3.0"));

    LoadAndSave(File::Player, "m_playerMass", FloatEntry("m_playerMass", "-50.0"), used,
                [&] { player.m_playerMass = 70.0f; });
    EXPECT_EQ(SavedEntry(File::Player, PathOf(File::Player), "m_playerMass"),
              FloatEntry("m_playerMass", "70.0"));
}
