// The settings files a player may edit by hand ("config.ini", "settings.ini",
// "playerSettings.ini", "lightSettings.config"), read and saved by the game's own code: what the
// game plays with, the line it prints, and what the file holds after the save, for values the
// game's controls offer, values beyond them, values the game cannot play with, and files it
// cannot read at all. A second table names every key of the first three files with its kind and
// its limits and checks each against the reader.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "core/gui/Gui.h"
#include "core/serialization/JsonFile.h"
#include "core/serialization/SettingsChecks.h"
#include "core/serialization/WinConfig.h"
#include "core/subsys/GameOptionsSystem/GameOptionsSystem.h"
#include "core/subsys/GameShadowSystem/GameShadowSystem.h"
#include "core/subsys/sharedData/PlayerStatus.h"
#include "core/util/QuotedName.h"
#include "support/TestSupport.h"

namespace {

using zttest::ReadBytes;

enum class File { Config, Graphics, Player, Light };

const char* NameOf(File file)
{
    switch (file) {
    case File::Config:
        return "config.ini";
    case File::Graphics:
        return "settings.ini";
    case File::Player:
        return "playerSettings.ini";
    case File::Light:
        return "lightSettings.config";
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
std::string StringEntry(const char* key, const std::string& data) { return Entry(key, 4, data); }

// The keys "lightSettings.config" has always held, at their defaults, but for `except`: a file
// that lacks one of them says so.
std::string LightEntriesBut(const std::string& except)
{
    std::string entries;
    for (const char* place : {"overworld", "dungeon"}) {
        const std::string p = place;
        const std::pair<std::string, std::string> keys[] = {
            {p + "_sun_pos", Vec3Entry((p + "_sun_pos").c_str(), "[0.0,1000.0,0.0]")},
            {p + "_light_euler", Vec3Entry((p + "_light_euler").c_str(), "[0.0,0.0,0.0]")},
            {p + "_proj_w", IntEntry((p + "_proj_w").c_str(), "1000")},
            {p + "_proj_h", IntEntry((p + "_proj_h").c_str(), "1000")},
            {p + "_proj_n", FloatEntry((p + "_proj_n").c_str(), "0.5")},
            {p + "_proj_f", FloatEntry((p + "_proj_f").c_str(), "1000.0")},
        };
        for (const auto& [key, entry] : keys)
            if (key != except)
                entries += (entries.empty() ? "" : ",") + entry;
    }
    return entries;
}

// The entry `key` of a saved file in compact form, its numbers as the file spells them: the
// member's value of "config.ini", the whole element of a parameter-set file.
std::string SavedEntry(File file, const std::string& path, const char* key)
{
    rapidjson::Document document;
    ztengine::NumberSpellings spellings;
    ztengine::ParseJsonText(document, ReadBytes(path), &spellings);
    if (document.HasParseError() || !document.IsObject())
        return "<not a JSON object>";
    if (file == File::Config) {
        const auto it = document.FindMember(key);
        return it == document.MemberEnd() ? "<absent>" : ztengine::CompactJson(it->value, &spellings);
    }
    for (const rapidjson::Value& element : document["data"].GetArray())
        if (std::string(element["__name"].GetString()) == key)
            return ztengine::CompactJson(element, &spellings);
    return "<absent>";
}

// One file read at start-up and saved at exit, through the game's own reader and writer.
class SettingsFiles : public testing::Test {
protected:
    ~SettingsFiles() override { ztengine::Gui::Instance().Reset(); }

    std::filesystem::path dir = zttest::MakeTempDir("settingsfiles");

    std::string PathOf(File file) { return (dir / NameOf(file)).string(); }
    // The path as the settings lines show it: a checkout under a folder whose name holds a quote
    // or a backslash sees it quoted and escaped there.
    std::string ShownPathOf(File file) { return ztengine::BareOrQuotedPath(PathOf(file)); }

    // Writes the file holding `entry` (a member of "config.ini", an element of the others, beside
    // one good entry, or for the light settings every other key they always hold), reads it,
    // lets `play` change the settings in the game, then saves as the game does ("Save Settings"
    // for the light settings). Returns what the reader printed.
    std::string LoadAndSave(File file, const std::string& key, const std::string& entry,
                            const std::function<void()>& play = {})
    {
        const std::string path = PathOf(file);
        // The good entry is of another key: one key written twice is another rule.
        const std::string good = file == File::Light      ? LightEntriesBut(key)
                                 : file == File::Graphics ? (key == "m_fogGradient" ? FloatEntry("m_fogDensity", "0.01")
                                                                                    : FloatEntry("m_fogGradient", "4.0"))
                                 : key == "m_staminaCostPerBlock" ? FloatEntry("m_shieldDurability", "90.0")
                                                                  : FloatEntry("m_staminaCostPerBlock", "3.0");
        std::ofstream(path, std::ios::binary)
            << (file == File::Config ? "{\"" + key + "\":" + entry + "}"
                                     : "{\"data\":[" + good + "," + entry + "]}");
        return LoadAndSaveFile(file, play);
    }

    std::string LoadAndSaveFile(File file, const std::function<void()>& play = {})
    {
        const std::string path = PathOf(file);
        std::string out;
        switch (file) {
        case File::Config:
            config = ztengine::WinConfig(path);
            out = zttest::CaptureStdout([&] { config.Load(); });
            zttest::CaptureStdout([&] { config.Save(); });
            break;
        case File::Graphics: {
            graphics = ztengine::GraphicsOptions{};
            bool unreadable = false;
            out = zttest::CaptureStdout(
                [&] { unreadable = ztengine::ReadGraphicsOptions(path.c_str(), graphics, refused); });
            if (play)
                play();
            // As at start-up: a file the game could not read at all is not rewritten.
            if (!unreadable)
                zttest::CaptureStdout([&] { ztengine::WriteGraphicsOptions(path.c_str(), graphics, &refused); });
            break;
        }
        case File::Player:
            ztengine::Gui::Instance().Reset();
            player = ztengine::PlayerStatus(path);
            out = zttest::CaptureStdout([&] { player.Load(); });
            if (play)
                play();
            zttest::CaptureStdout([&] { player.Save(); });
            break;
        case File::Light:
            out = zttest::CaptureStdout(
                [&] { ztengine::ReadShadowSettings(path.c_str(), overworld, dungeon, shadow, &refused); });
            if (play)
                play();
            zttest::CaptureStdout(
                [&] { ztengine::WriteShadowSettings(path.c_str(), overworld, dungeon, shadow, &refused); });
            break;
        }
        return out;
    }

    // The value the game plays with for `key`, as text: numbers in %g, switches on/off,
    // vectors (x, y, z).
    std::string Played(File file, const std::string& key) const
    {
        auto number = [](double v) {
            char text[40];
            std::snprintf(text, sizeof text, "%g", v);
            return std::string(text);
        };
        auto vec = [&](const ztmath::Vector3& v) {
            return "(" + number(v.x) + ", " + number(v.y) + ", " + number(v.z) + ")";
        };
        if (file == File::Config) {
            if (key == "w" || key == "h")
                return std::to_string(key == "w" ? config.m_width : config.m_height);
            return (key == "fullscreen" ? config.m_fullscreen : config.m_vsync) ? "true" : "false";
        }
        if (file == File::Graphics) {
            if (const auto v = GraphicsVec3(key))
                return vec(graphics.*v);
            if (const auto b = GraphicsSwitch(key))
                return graphics.*b ? "on" : "off";
            if (key == "m_blurSampleCount")
                return std::to_string(graphics.m_blurSampleCount);
            return number(graphics.*GraphicsFloat(key));
        }
        if (file == File::Light) {
            if (key == "enableShadow")
                return shadow ? "on" : "off";
            if (key == "overworld_proj_w")
                return std::to_string(overworld.projectionWidth);
            if (key == "overworld_sun_pos")
                return vec(overworld.sunPosition);
            return number(key == "overworld_proj_f" ? overworld.projectionFar : dungeon.projectionFar);
        }
        return number(player.*PlayerFloat(key));
    }

    // The number played for a Float, Int or size key, exactly.
    double PlayedNumber(File file, const std::string& key) const
    {
        if (file == File::Config)
            return key == "w" ? config.m_width : config.m_height;
        if (file == File::Graphics) {
            if (key == "m_blurSampleCount")
                return graphics.m_blurSampleCount;
            return graphics.*GraphicsFloat(key);
        }
        return player.*PlayerFloat(key);
    }

    // Null for a key of another kind.
    static ztmath::Vector3 ztengine::GraphicsOptions::* GraphicsVec3(const std::string& key)
    {
        using O = ztengine::GraphicsOptions;
        static const std::map<std::string, ztmath::Vector3 O::*> keys = {
            {"m_distanceFogColor", &O::m_distanceFogColor}, {"m_bloomFilterThreshold", &O::m_bloomFilterThreshold}};
        const auto it = keys.find(key);
        return it == keys.end() ? nullptr : it->second;
    }
    static bool ztengine::GraphicsOptions::* GraphicsSwitch(const std::string& key)
    {
        using O = ztengine::GraphicsOptions;
        static const std::map<std::string, bool O::*> keys = {
            {"m_enableMotionBlur", &O::m_enableMotionBlur}, {"m_enableSSAO", &O::m_enableSSAO},
            {"m_enableDOF", &O::m_enableDOF}, {"m_enableParallaxMapping", &O::m_enableParallaxMapping},
            {"m_enableFog", &O::m_enableFog}};
        const auto it = keys.find(key);
        return it == keys.end() ? nullptr : it->second;
    }
    static float ztengine::GraphicsOptions::* GraphicsFloat(const std::string& key)
    {
        using O = ztengine::GraphicsOptions;
        static const std::map<std::string, float O::*> keys = {
            {"m_motionBlurScale", &O::m_motionBlurScale}, {"m_ssaoRadius", &O::m_ssaoRadius},
            {"m_ssaoStrength", &O::m_ssaoStrength},       {"m_ssao_allowance", &O::m_ssao_allowance},
            {"m_DOFFocalRange", &O::m_DOFFocalRange},     {"m_DOFocalPerc", &O::m_DOFocalPerc},
            {"m_fogGradient", &O::m_fogGradient},         {"m_fogDensity", &O::m_fogDensity},
            {"m_setGammaFactor", &O::m_setGammaFactor},   {"m_bloomIntensity", &O::m_bloomIntensity}};
        return keys.at(key);
    }
    static float ztengine::PlayerStatus::* PlayerFloat(const std::string& key)
    {
        using P = ztengine::PlayerStatus;
        static const std::map<std::string, float P::*> keys = {
            {"m_playerMoveSpeed", &P::m_playerMoveSpeed},
            {"m_playerJumpSpeed", &P::m_playerJumpSpeed},
            {"m_playerRunMultiplier", &P::m_playerRunMultiplier},
            {"m_staminaDrainFactor", &P::m_staminaDrainFactor},
            {"m_maxStamina", &P::m_maxStamina},
            {"m_staminaRecoveryRate", &P::m_staminaRecoveryRate},
            {"m_staminaCostPerAttack", &P::m_staminaCostPerAttack},
            {"m_staminaCostPerParry", &P::m_staminaCostPerParry},
            {"m_staminaCostPerBlock", &P::m_staminaCostPerBlock},
            {"m_shieldDurability", &P::m_shieldDurability},
            {"m_shieldDurabilityLoss", &P::m_shieldDurabilityLoss},
            {"m_recoilFactor", &P::m_recoilFactor},
            {"m_playerMass", &P::m_playerMass}};
        return keys.at(key);
    }

    ztengine::WinConfig config;
    ztengine::GraphicsOptions graphics;
    ztengine::RefusedEntries refused;
    ztengine::PlayerStatus player;
    ztengine::ShadowSettings overworld;
    ztengine::ShadowSettings dungeon;
    bool shadow = false;
};

const std::string kKept = "; the file keeps what you wrote";

}  // namespace

// Each case: the value written, the value played, the line printed (after "<file>: ", empty when
// nothing is said) and the entry in the file after quitting (empty: as written). A value of the
// key's kind plays as written, with a line when it is beyond what the game's control offers; only
// what the game cannot play with is bounded or refused, said in one line and kept in the file.
// Then whole files that hold nothing of the player's: each is written afresh.
TEST_F(SettingsFiles, WhatIsPlayedSaidAndKeptForEachKindOfValue)
{
    struct Case {
        File file;
        const char* key;
        std::string entry;  // as written in the file
        const char* played;
        std::string line;
        std::string saved = {};
    };
    const Case cases[] = {
        // Beyond the "Options" window's sliders, harmless: played as written.
        {File::Graphics, "m_fogDensity", FloatEntry("m_fogDensity", "0.05"), "0.05",
         "\"m_fogDensity\" of 0.05 is outside the 0 to 0.035 of its control; it is played as written",
         FloatEntry("m_fogDensity", "0.05000000074505806")},
        {File::Graphics, "m_ssaoRadius", FloatEntry("m_ssaoRadius", "30.0"), "30",
         "\"m_ssaoRadius\" of 30.0 is outside the 0 to 20 of its control; it is played as written"},
        {File::Graphics, "m_blurSampleCount", IntEntry("m_blurSampleCount", "100"), "100",
         "\"m_blurSampleCount\" of 100 is outside the 1 to 62 of its control; it is played as written"},
        // No rendering step reads the blur's sample count: none at all plays too.
        {File::Graphics, "m_blurSampleCount", IntEntry("m_blurSampleCount", "0"), "0",
         "\"m_blurSampleCount\" of 0 is outside the 1 to 62 of its control; it is played as written"},
        {File::Graphics, "m_blurSampleCount", IntEntry("m_blurSampleCount", "-5"), "-5",
         "\"m_blurSampleCount\" of -5 is outside the 1 to 62 of its control; it is played as written"},
        {File::Graphics, "m_setGammaFactor", FloatEntry("m_setGammaFactor", "1e30"), "1e+30",
         "\"m_setGammaFactor\" of 1e30 is outside the 1 to 5 of its control; it is played as written",
         FloatEntry("m_setGammaFactor", "1.0000000150474662e30")},
        // The colour fields take any number: nothing to say.
        {File::Graphics, "m_distanceFogColor", Vec3Entry("m_distanceFogColor", "[2.0,-1.0,0.5]"),
         "(2, -1, 0.5)", ""},
        {File::Graphics, "m_bloomFilterThreshold", Vec3Entry("m_bloomFilterThreshold", "[1.5,-0.25,3.0]"),
         "(1.5, -0.25, 3)", ""},
        // Whole numbers are numbers.
        {File::Graphics, "m_distanceFogColor", Vec3Entry("m_distanceFogColor", "[1,0,0]"), "(1, 0, 0)", "",
         Vec3Entry("m_distanceFogColor", "[1.0,0.0,0.0]")},
        {File::Graphics, "m_ssaoStrength", FloatEntry("m_ssaoStrength", "3"), "3", "",
         FloatEntry("m_ssaoStrength", "3.0")},
        // Read in part: the colour plays, the stray element is said, and the file keeps the entry
        // as written.
        {File::Graphics, "m_distanceFogColor", Vec3Entry("m_distanceFogColor", "[0.5,0.25,2.0,\"red\"]"),
         "(0.5, 0.25, 2)",
         "entry 1 (\"m_distanceFogColor\"): 1 element(s) of \"__data\" are not of its \"__type\" 2 and are left out"},
        // What the game cannot play with: bounded, said, kept.
        {File::Graphics, "m_blurSampleCount", IntEntry("m_blurSampleCount", "99999999999"), "2147483647",
         "\"m_blurSampleCount\" of 99999999999 is beyond a 32-bit integer, using 2147483647" + kKept},
        {File::Graphics, "m_setGammaFactor", FloatEntry("m_setGammaFactor", "1e39"), "3.40282e+38",
         "\"m_setGammaFactor\" of 1e39 is beyond what a float holds, using 3.40282e+38" + kKept},
        // So is a number too small for a float, which holds it only as 0: it plays as 0, as the
        // nearest float, and the file keeps it. One a float holds, however small, plays as written.
        {File::Graphics, "m_fogDensity", FloatEntry("m_fogDensity", "1e-50"), "0",
         "\"m_fogDensity\" of 1e-50 is beyond what a float holds, using 0" + kKept},
        {File::Player, "m_playerMoveSpeed", FloatEntry("m_playerMoveSpeed", "-1E-50"), "0",
         "\"m_playerMoveSpeed\" of -1E-50 is beyond what a float holds, using 0" + kKept},
        {File::Player, "m_maxStamina", FloatEntry("m_maxStamina", "1e-50"), "150",
         "\"m_maxStamina\" of 1e-50 is beyond what a float holds, using 150" + kKept},
        {File::Light, "overworld_sun_pos", Vec3Entry("overworld_sun_pos", "[0.0,1000.0,1e-50]"), "(0, 1000, 0)",
         "\"overworld_sun_pos\" of (0.0, 1000.0, 1e-50) is beyond what a float holds, using (0, 1000, 0)" + kKept},
        {File::Player, "m_recoilFactor", FloatEntry("m_recoilFactor", "1e-40"), "9.99995e-41", "",
         FloatEntry("m_recoilFactor", ztengine::CompactJson(rapidjson::Value(static_cast<double>(static_cast<float>(1e-40)))))},
        // Too small for even the reader's double, which reads them as 0 itself: beyond a float all
        // the same, and kept. A zero of any spelling is a plain 0.
        {File::Player, "m_playerMoveSpeed", FloatEntry("m_playerMoveSpeed", "1e-400"), "0",
         "\"m_playerMoveSpeed\" of 1e-400 is beyond what a float holds, using 0" + kKept},
        {File::Graphics, "m_fogDensity", FloatEntry("m_fogDensity", "-1e-330"), "0",
         "\"m_fogDensity\" of -1e-330 is beyond what a float holds, using 0" + kKept},
        {File::Player, "m_recoilFactor", FloatEntry("m_recoilFactor", "4.9e-324"), "0",
         "\"m_recoilFactor\" of 4.9e-324 is beyond what a float holds, using 0" + kKept},
        {File::Player, "m_staminaRecoveryRate", FloatEntry("m_staminaRecoveryRate", "0.5E-999"), "20",
         "\"m_staminaRecoveryRate\" of 0.5E-999 is beyond what a float holds, using 20" + kKept},
        {File::Light, "overworld_sun_pos", Vec3Entry("overworld_sun_pos", "[0.0,1000.0,-1e-400]"), "(0, 1000, 0)",
         "\"overworld_sun_pos\" of (0.0, 1000.0, -1e-400) is beyond what a float holds, using (0, 1000, 0)" + kKept},
        {File::Player, "m_recoilFactor", FloatEntry("m_recoilFactor", "0.000e-400"), "0", "",
         FloatEntry("m_recoilFactor", "0.0")},
        // Each number in the player's own spelling, in the line and in the file (a zero with an
        // exponent too, which the reader takes apart from the others).
        {File::Graphics, "m_distanceFogColor", Vec3Entry("m_distanceFogColor", "[1E39,0e99,-1e39]"),
         "(3.40282e+38, 0, -3.40282e+38)",
         "\"m_distanceFogColor\" of (1E39, 0e99, -1e39) is beyond what a float holds, using "
         "(3.40282e+38, 0, -3.40282e+38)" + kKept},
        // A value of another type: the value read and the value used, and the file keeps it.
        {File::Graphics, "m_ssaoRadius", IntEntry("m_ssaoRadius", "3"), "0.85",
         "\"m_ssaoRadius\" of 3 has \"__type\" 1 where a Float (\"__type\" 0) belongs, using 0.85" + kKept},
        {File::Graphics, "m_fogDensity", FloatEntry("m_fogDensity", "\"abc\""), "0.007",
         "\"m_fogDensity\" of \"abc\" is not a Float, using 0.007" + kKept},
        {File::Player, "m_playerJumpSpeed", IntEntry("m_playerJumpSpeed", "900"), "800",
         "\"m_playerJumpSpeed\" of 900 has \"__type\" 1 where a Float (\"__type\" 0) belongs, using 800" + kKept},
        {File::Light, "overworld_proj_w", FloatEntry("overworld_proj_w", "1200.5"), "1000",
         "\"overworld_proj_w\" of 1200.5 has \"__type\" 0 where an Int (\"__type\" 1) belongs, using 1000" + kKept},
        {File::Light, "overworld_proj_f", FloatEntry("overworld_proj_f", "[1.0]"), "1000",
         "\"overworld_proj_f\" of [1.0] is not a Float, using 1000" + kKept},
        {File::Light, "overworld_proj_w", IntEntry("overworld_proj_w", "1.2e3"), "1000",
         "\"overworld_proj_w\" of 1.2e3 is not an Int, using 1000" + kKept},
        // A switch is on at 1 only; any other Int is off, said, and saved as the 0 it means.
        {File::Graphics, "m_enableDOF", IntEntry("m_enableDOF", "5"), "off",
         "\"m_enableDOF\" of 5 is not 1 (on) or 0 (off): it is off and saved as 0", IntEntry("m_enableDOF", "0")},
        {File::Graphics, "m_enableFog", IntEntry("m_enableFog", "1"), "on", ""},
        // The shadow flag is on above 0, said, and saved as the 1 it means.
        {File::Light, "enableShadow", IntEntry("enableShadow", "5"), "on",
         "\"enableShadow\" of 5 is not 1 (on) or 0 (off): it is on and saved as 1", IntEntry("enableShadow", "1")},
        {File::Light, "enableShadow", IntEntry("enableShadow", "-1"), "off",
         "\"enableShadow\" of -1 is not 1 (on) or 0 (off): it is off and saved as 0", IntEntry("enableShadow", "0")},
        {File::Light, "enableShadow", IntEntry("enableShadow", "0"), "off", ""},
        // "playerSettings.ini": any number but for the speeds' size and the mass.
        {File::Player, "m_recoilFactor", FloatEntry("m_recoilFactor", "-1000.0"), "-1000", ""},
        {File::Player, "m_playerRunMultiplier", FloatEntry("m_playerRunMultiplier", "0.5"), "0.5", ""},
        {File::Player, "m_playerMass", FloatEntry("m_playerMass", "0.5"), "0.5", ""},
        {File::Player, "m_playerMass", FloatEntry("m_playerMass", "0.0"), "1.19209e-07",
         "\"m_playerMass\" of 0.0 is outside 1.19209e-07 to 1000000, using 1.19209e-07" + kKept},
        // 2^-23 itself (as the game writes it), which in six digits reads like the bound just above it.
        {File::Player, "m_playerMass", FloatEntry("m_playerMass", "1.1920928955078126e-7"), "1.19209e-07",
         "\"m_playerMass\" of 1.1920928955078126e-7 is outside 1.192093e-07 to 1000000, using 1.192093e-07" +
             kKept},
        // Heavier than the physics world stops at a wall, or far heavier, a weight beyond the floats.
        {File::Player, "m_playerMass", FloatEntry("m_playerMass", "3e38"), "1e+06",
         "\"m_playerMass\" of 3e38 is outside 1.19209e-07 to 1000000, using 1000000" + kKept},
        {File::Player, "m_playerMass", FloatEntry("m_playerMass", "1e39"), "1e+06",
         "\"m_playerMass\" of 1e39 is outside 1.19209e-07 to 1000000, using 1000000" + kKept},
        {File::Player, "m_playerMass", FloatEntry("m_playerMass", "100000000.0"), "1e+06",
         "\"m_playerMass\" of 100000000.0 is outside 1.19209e-07 to 1000000, using 1000000" + kKept},
        {File::Player, "m_playerMass", FloatEntry("m_playerMass", "1e9"), "1e+06",
         "\"m_playerMass\" of 1e9 is outside 1.19209e-07 to 1000000, using 1000000" + kKept},
        {File::Player, "m_playerMoveSpeed", FloatEntry("m_playerMoveSpeed", "3e38"), "5000",
         "\"m_playerMoveSpeed\" of 3e38 is outside -5000 to 5000, using 5000" + kKept},
        {File::Player, "m_playerJumpSpeed", FloatEntry("m_playerJumpSpeed", "1e39"), "5000",
         "\"m_playerJumpSpeed\" of 1e39 is outside -5000 to 5000, using 5000" + kKept},
        // A speed keeps its sign.
        {File::Player, "m_playerMoveSpeed", FloatEntry("m_playerMoveSpeed", "-20.0"), "-20", ""},
        {File::Player, "m_playerJumpSpeed", FloatEntry("m_playerJumpSpeed", "-20.0"), "-20", ""},
        {File::Player, "m_playerMoveSpeed", FloatEntry("m_playerMoveSpeed", "-6000.0"), "-5000",
         "\"m_playerMoveSpeed\" of -6000.0 is outside -5000 to 5000, using -5000" + kKept},
        {File::Player, "m_staminaDrainFactor", FloatEntry("m_staminaDrainFactor", "-1e39"), "-3.40282e+38",
         "\"m_staminaDrainFactor\" of -1e39 is beyond what a float holds, using -3.40282e+38" + kKept},
        // Always the stock values in play, whatever the file says, and the file keeps what it says.
        {File::Player, "m_maxStamina", FloatEntry("m_maxStamina", "300.0"), "150",
         "\"m_maxStamina\" of 300.0 plays as 150, the value every run starts with"},
        {File::Player, "m_staminaRecoveryRate", FloatEntry("m_staminaRecoveryRate", "5.0"), "20",
         "\"m_staminaRecoveryRate\" of 5.0 plays as 20, the value every run starts with"},
        {File::Player, "m_maxStamina", FloatEntry("m_maxStamina", "150.0"), "150", ""},
        {File::Player, "m_maxStamina", FloatEntry("m_maxStamina", "3E+2"), "150",
         "\"m_maxStamina\" of 3E+2 plays as 150, the value every run starts with"},
        // A key written twice: the one used is said; the save writes only that one.
        {File::Graphics, "m_fogDensity", FloatEntry("m_fogDensity", "0.01") + "," + FloatEntry("m_fogDensity", "0.02"),
         "0.02",
         "\"m_fogDensity\" is written 2 times; the one in entry 2, 0.02, is used, and the others are left out "
         "when the file is saved",
         FloatEntry("m_fogDensity", "0.019999999552965165")},
        {File::Player, "m_recoilFactor", FloatEntry("m_recoilFactor", "-1.0") + "," + FloatEntry("m_recoilFactor", "[]"),
         "-1",
         "\"m_recoilFactor\" is written 2 times; the one in entry 1, -1.0, is used, and the others are left out "
         "when the file is saved",
         FloatEntry("m_recoilFactor", "-1.0")},
        // Of a key written twice with two types, the one of its own type is used, whichever comes
        // last, and the save writes that one: the player's readable value is never dropped.
        {File::Player, "m_playerMoveSpeed",
         FloatEntry("m_playerMoveSpeed", "321.0") + "," + StringEntry("m_playerMoveSpeed", "\"oops\""), "321",
         "\"m_playerMoveSpeed\" is written 2 times; the one in entry 1, 321.0, is used, and the others are left "
         "out when the file is saved",
         FloatEntry("m_playerMoveSpeed", "321.0")},
        {File::Player, "m_playerMoveSpeed",
         StringEntry("m_playerMoveSpeed", "\"oops\"") + "," + FloatEntry("m_playerMoveSpeed", "321.0"), "321",
         "\"m_playerMoveSpeed\" is written 2 times; the one in entry 2, 321.0, is used, and the others are left "
         "out when the file is saved",
         FloatEntry("m_playerMoveSpeed", "321.0")},
        {File::Light, "overworld_proj_w",
         IntEntry("overworld_proj_w", "1200") + "," + FloatEntry("overworld_proj_w", "1300.5"), "1200",
         "\"overworld_proj_w\" is written 2 times; the one in entry 11, 1200, is used, and the others are left out "
         "when the file is saved",
         IntEntry("overworld_proj_w", "1200")},
        {File::Graphics, "m_distanceFogColor",
         FloatEntry("m_distanceFogColor", "0.5") + "," + Vec3Entry("m_distanceFogColor", "[0.5,0.25,0.125]") + "," +
             IntEntry("m_distanceFogColor", "7"),
         "(0.5, 0.25, 0.125)",
         "\"m_distanceFogColor\" is written 3 times; the one in entry 2, [0.5,0.25,0.125], is used, and the others "
         "are left out when the file is saved",
         Vec3Entry("m_distanceFogColor", "[0.5,0.25,0.125]")},
        {File::Config, "w", "1024,\"w\":1280", "1024",
         "\"w\" is written 2 times; the first, 1024, is used, and the others are left out when the file is saved",
         "1024"},
        {File::Config, "fullscreen", "1.0e0,\"fullscreen\":true", "false",
         "\"fullscreen\" is written 2 times; the first, 1.0e0, is used, and the others are left out when the file "
         "is saved\n" + ShownPathOf(File::Config) +
             ": \"fullscreen\" of 1.0e0 is not true or false, using false" + kKept,
         "1.0e0"},
        // "config.ini": a window that opens.
        {File::Config, "w", "1280", "1280", ""},
        {File::Config, "w", "100000", "7680", "\"w\" of 100000 is outside 1 to 7680, using 7680" + kKept},
        // A size of 0 or below is no size: that side opens at its default.
        {File::Config, "h", "0", "600", "\"h\" of 0 is not above 0, using 600" + kKept},
        {File::Config, "w", "-1024", "800", "\"w\" of -1024 is not above 0, using 800" + kKept},
        {File::Config, "h", "1", "1", ""},
        // Beyond the 32-bit range a size is no integer the file can hold: the window keeps its own.
        {File::Config, "w", "99999999999", "800", "\"w\" of 99999999999 is beyond a 32-bit integer, using 800" + kKept},
        {File::Config, "h", "-99999999999", "600", "\"h\" of -99999999999 is beyond a 32-bit integer, using 600" + kKept},
        {File::Config, "w", "1280.0", "800", "\"w\" of 1280.0 is not an integer, using 800" + kKept},
        {File::Config, "w", "1e10", "800", "\"w\" of 1e10 is not an integer, using 800" + kKept},
        {File::Config, "fullscreen", "5", "false", "\"fullscreen\" of 5 is not true or false, using false" + kKept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.file)) + " " + c.entry);
        const std::string out = LoadAndSave(c.file, c.key, c.entry);
        EXPECT_EQ(Played(c.file, c.key), c.played);
        EXPECT_EQ(out, c.line.empty() ? "" : ShownPathOf(c.file) + ": " + c.line + "\n");
        EXPECT_EQ(SavedEntry(c.file, PathOf(c.file), c.key), c.saved.empty() ? c.entry : c.saved);
    }

    // Nothing of the player's in the file: it is written afresh at its first save (at start-up
    // for "settings.ini", at exit for the others, on "Save Settings" for the light settings).
    struct EmptyFile {
        File file;
        std::string bytes;
        std::string line;
    };
    const EmptyFile emptyFiles[] = {
        {File::Graphics, "", ""},
        {File::Graphics, "{\"data\":[]}", ""},
        {File::Graphics, " \n", ""},
        {File::Player, "", ""},
        {File::Player, "{\"data\":[]}", ""},
        {File::Light, "", ""},
        // Its own reader names a file that is not JSON; with nothing in it, it is written all the same.
        {File::Config, "", " is not a proper json file format\n"},
        {File::Config, " \n", " is not a proper json file format\n"},
    };
    for (const EmptyFile& c : emptyFiles) {
        SCOPED_TRACE(std::string(NameOf(c.file)) + " holding '" + c.bytes + "'");
        zttest::WriteBytes(PathOf(c.file), c.bytes);
        const std::string out = LoadAndSaveFile(c.file);
        EXPECT_EQ(out, c.line.empty() ? "" : ShownPathOf(c.file) + c.line);
        const std::string saved = ReadBytes(PathOf(c.file));
        EXPECT_EQ(saved.rfind(c.file == File::Config ? "{\"w\":800,\"h\":600," : "{\"data\":[{\"__name\":", 0), 0u)
            << saved;
    }
}

// Not a finite number: JSON has no form for one, so such a file does not read at all. It is named
// in one line, the settings keep their defaults, and the file stays byte for byte.
TEST_F(SettingsFiles, AFileThatCannotBeReadIsNamedAndKeptByteForByte)
{
    struct Case {
        File file;
        std::string bytes;
        std::string line;  // the start of what is printed
    };
    const Case cases[] = {
        {File::Graphics, "{\"data\":[" + FloatEntry("m_fogDensity", "1e400") + "]}",
         " holds no setting the game can read (byte "},
        {File::Player, "{\"data\":[" + FloatEntry("m_playerMoveSpeed", "NaN") + "]}",
         " could not be read (byte "},
        {File::Config, "{\"w\":1e400}", " is not a proper json file format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        zttest::WriteBytes(PathOf(c.file), c.bytes);
        const std::string out = LoadAndSaveFile(c.file);
        EXPECT_EQ(out.rfind(ShownPathOf(c.file) + c.line, 0), 0u) << out;
        EXPECT_EQ(ReadBytes(PathOf(c.file)), c.bytes);
    }
    EXPECT_EQ(graphics.m_fogDensity, 0.007f);
    EXPECT_EQ(player.m_playerMoveSpeed, 500.0f);
    EXPECT_EQ(config.m_width, 800u);
}

// A "config.ini" that is there but cannot be read is not a missing one: the window opens at the
// defaults, one line names the file, and the save at exit leaves it as it was. A folder fails on
// its first read; a link that leads to itself fails to open, as a file without read permission
// does (which root reads all the same, so that case runs only for other users).
TEST_F(SettingsFiles, AnUnreadableConfigFileIsNamedAndNeverOverwritten)
{
    const std::string path = PathOf(File::Config);
    auto check = [&](const std::string& why) {
        const std::string out = LoadAndSaveFile(File::Config);
        EXPECT_EQ(out, ShownPathOf(File::Config) + " could not be read (" + why +
                           "): the window uses 800 x 600, and the file is left as it is\n");
        EXPECT_EQ(config.m_width, 800u);
        EXPECT_EQ(config.m_height, 600u);
    };
    {
        SCOPED_TRACE("a folder");
        std::filesystem::create_directory(path);
        zttest::WriteBytes(std::filesystem::path(path) / "inside", "kept");
        check("Is a directory");
        EXPECT_TRUE(std::filesystem::is_directory(path));
        EXPECT_EQ(ReadBytes(std::filesystem::path(path) / "inside"), "kept");
        zttest::RemoveScratch(path);
    }
    {
        SCOPED_TRACE("a link to itself");
        std::filesystem::create_symlink("config.ini", path);
        check("Too many levels of symbolic links");
        EXPECT_TRUE(std::filesystem::is_symlink(path));
        EXPECT_EQ(std::filesystem::read_symlink(path), "config.ini");
        std::filesystem::remove(path);
    }
    if (::geteuid() != 0) {
        SCOPED_TRACE("no read permission");
        const std::string text = R"({"w":1920,"h":1080,"fullscreen":true,"vsync":true})";
        zttest::WriteBytes(path, text);
        ::chmod(path.c_str(), 0);
        check("Permission denied");
        ::chmod(path.c_str(), 0644);
        EXPECT_EQ(ReadBytes(path), text);
    }
}

// A link that leads to no file is there all the same, and may lead to the player's file once
// what it names is back: every file names it, and the saves leave it a link. The light settings'
// "Save Settings", which the player asks for, would make the file where the link leads, but its
// folder is not there either.
TEST_F(SettingsFiles, ALinkThatLeadsNowhereIsNamedAndKept)
{
    const std::string why = "it is a link to a file that is not there";
    const struct {
        File file;
        std::string line;
    } cases[] = {
        {File::Config, " could not be read (" + why + "): the window uses 800 x 600, and the file is left as it is\n"},
        {File::Graphics, " holds no setting the game can read (" + why +
                             "); the graphics options keep their current values, and the file is left as it is "
                             "until \"Apply Settings\" in the Options window replaces it\n"},
        {File::Player,
         " could not be read (" + why + "): using the default player settings, the file is left unchanged\n"},
        {File::Light, " could not be read as a settings file; the default shadow settings are used (" + why + ")\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(NameOf(c.file));
        const std::filesystem::path path = PathOf(c.file);
        const std::filesystem::path target = std::filesystem::path("elsewhere") / NameOf(c.file);
        std::filesystem::create_symlink(target, path);
        EXPECT_EQ(LoadAndSaveFile(c.file), ShownPathOf(c.file) + c.line);
        EXPECT_EQ(std::filesystem::read_symlink(path), target);
        EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere"));
    }
}

// The other two files are named and kept the same way when they are folders.
TEST_F(SettingsFiles, AFolderInPlaceOfASettingsFileIsNamedAndKept)
{
    const struct {
        File file;
        std::string line;
    } cases[] = {
        {File::Graphics, " holds no setting the game can read (Is a directory); the graphics options keep their "
                         "current values, and the file is left as it is until \"Apply Settings\" in the Options "
                         "window replaces it\n"},
        {File::Player, " could not be read (Is a directory): using the default player settings, the file is left "
                       "unchanged\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(NameOf(c.file));
        const std::filesystem::path path = PathOf(c.file);
        std::filesystem::create_directory(path);
        zttest::WriteBytes(path / "inside", "kept");
        const std::string out = LoadAndSaveFile(c.file);
        EXPECT_EQ(out, ShownPathOf(c.file) + c.line);
        EXPECT_EQ(ReadBytes(path / "inside"), "kept");
    }
    EXPECT_EQ(graphics.m_fogDensity, 0.007f);
    EXPECT_EQ(player.m_playerMass, 50.0f);
}

// A settings file kept elsewhere behind links (a player's dotfiles folder) stays a link through a
// start, a save and a quit: the save replaces the file at the end of the chain, each relative
// target taken from the folder of its own link, and nothing is left beside the links. The file
// then holds what a plain file would.
TEST_F(SettingsFiles, AWorkingLinkStaysALinkAndItsFileHoldsTheSave)
{
    namespace fs = std::filesystem;
    struct Case {
        File file;
        std::string bytes;
        std::function<bool()> readThroughLink;
        std::function<void()> play;
    };
    const Case cases[] = {
        {File::Config, R"({"w":1024})", [&] { return config.m_width == 1024u; }, {}},
        {File::Graphics, "{\"data\":[" + FloatEntry("m_fogDensity", "0.02") + "]}",
         [&] { return graphics.m_fogDensity == 0.02f; }, [&] { graphics.m_setGammaFactor = 3.0f; }},
        {File::Player, "{\"data\":[" + FloatEntry("m_playerMoveSpeed", "650.0") + "]}",
         [&] { return player.m_playerMoveSpeed == 650.0f; }, [&] { player.m_playerMass = 70.0f; }},
        {File::Light, "{\"data\":[" + LightEntriesBut("overworld_proj_w") + "," + IntEntry("overworld_proj_w", "1200") + "]}",
         [&] { return overworld.projectionWidth == 1200; }, [&] { dungeon.projectionFar = 500.0f; }},
    };
    auto names = [](const fs::path& folder) {
        std::set<std::string> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            found.insert(entry.path().filename().string());
        return found;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(NameOf(c.file));
        const fs::path link = PathOf(c.file);
        const fs::path dotfiles = dir / "dotfiles";
        const fs::path store = dir / "store";
        const fs::path file = store / NameOf(c.file);
        fs::create_directory(dotfiles);
        fs::create_directory(store);
        zttest::WriteBytes(file, c.bytes);
        // Into the dotfiles folder, and from there, relative to it, on to the store.
        const fs::path first = fs::path("dotfiles") / NameOf(c.file);
        const fs::path second = fs::path("..") / "store" / NameOf(c.file);
        fs::create_symlink(first, link);
        fs::create_symlink(second, dotfiles / NameOf(c.file));

        EXPECT_EQ(LoadAndSaveFile(c.file, c.play), "");
        EXPECT_TRUE(c.readThroughLink());
        ASSERT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), first);
        ASSERT_TRUE(fs::is_symlink(dotfiles / NameOf(c.file)));
        EXPECT_EQ(fs::read_symlink(dotfiles / NameOf(c.file)), second);
        EXPECT_EQ(names(dir), (std::set<std::string>{NameOf(c.file), "dotfiles", "store"}));
        EXPECT_EQ(names(dotfiles), std::set<std::string>{NameOf(c.file)});
        EXPECT_EQ(names(store), std::set<std::string>{NameOf(c.file)});
        const std::string saved = ReadBytes(file);
        EXPECT_NE(saved, c.bytes);

        // The same start, save and quit with a plain file.
        zttest::RemoveScratch(dotfiles);
        zttest::RemoveScratch(store);
        fs::remove(link);
        zttest::WriteBytes(link, c.bytes);
        LoadAndSaveFile(c.file, c.play);
        EXPECT_EQ(saved, ReadBytes(link));
        fs::remove(link);
    }
}

// A pipe at a settings file's name, or a link to a device that never ends, is no settings file:
// the game starts with the defaults at once, names it in one line, and its saves write neither,
// "Save Settings" of the light settings included. Each start runs in a child process with a time
// limit, as reading either would hold it for ever.
TEST_F(SettingsFiles, APipeOrADeviceAtASettingsFilesNameIsNamedAndLeftAlone)
{
    namespace fs = std::filesystem;
    const auto line = [](File file, const std::string& why) -> std::string {
        switch (file) {
        case File::Config:
            return " could not be read (" + why + "): the window uses 800 x 600, and the file is left as it is\n";
        case File::Graphics:
            return " holds no setting the game can read (" + why +
                   "); the graphics options keep their current values, and the file is left as it is until "
                   "\"Apply Settings\" in the Options window replaces it\n";
        case File::Player:
            return " could not be read (" + why + "): using the default player settings, the file is left unchanged\n";
        case File::Light:
            return " could not be read as a settings file; the default shadow settings are used (" + why + ")\n";
        }
        return "";
    };
    fs::path zero = dir / "zero";
    if (::geteuid() != 0 || ::mknod(zero.c_str(), S_IFCHR | 0666, makedev(1, 5)) != 0)
        zero = "/dev/zero";
    for (const File file : {File::Config, File::Graphics, File::Player, File::Light}) {
        for (const bool pipe : {true, false}) {
            SCOPED_TRACE(std::string(NameOf(file)) + (pipe ? ", a pipe" : ", a link to a device"));
            const fs::path path = PathOf(file);
            if (pipe)
                ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
            else
                fs::create_symlink(zero, path);
            const std::string said = zttest::InChildProcess(
                [&] {
                    const std::string out = LoadAndSaveFile(file);
                    const bool defaults = config.m_width == 800u && graphics.m_fogDensity == 0.007f &&
                                          player.m_playerMass == 50.0f;
                    return out + (defaults ? "" : "not the defaults");
                },
                std::chrono::seconds(20));
            EXPECT_EQ(said, ShownPathOf(file) +
                                line(file, pipe ? "it is a pipe, not a file" : "it is a device, not a file"));
            if (pipe) {
                EXPECT_EQ(fs::symlink_status(path).type(), fs::file_type::fifo);
            } else {
                EXPECT_TRUE(fs::is_symlink(path));
                EXPECT_EQ(fs::read_symlink(path), zero);
                EXPECT_TRUE(fs::is_character_file(zero));
            }
            std::set<std::string> names;
            for (const fs::directory_entry& entry : fs::directory_iterator(dir))
                names.insert(entry.path().filename().string());
            EXPECT_EQ(names, (zero.parent_path() == dir ? std::set<std::string>{NameOf(file), "zero"}
                                                         : std::set<std::string>{NameOf(file)}));
            fs::remove(path);
        }
    }
}

// What a file holds that the game does not know (a note of the player's, a key mistyped, a member
// beside "data") is said when the file is read, one line each: the saves write only the settings
// the game knows, so these leave the file.
TEST_F(SettingsFiles, WhatTheGameDoesNotKnowIsSaidAndLeftOut)
{
    const std::string unknown = " is not a setting the game knows; it is left out when the file is saved";
    for (File file : {File::Config, File::Graphics, File::Player, File::Light}) {
        SCOPED_TRACE(NameOf(file));
        const std::string path = PathOf(file);
        std::vector<std::string> lines;
        if (file == File::Config) {
            zttest::WriteBytes(path, R"({"w":1024,"comment":"mine","W":1280})");
            lines = {"\"comment\"" + unknown, "\"W\"" + unknown};
        } else {
            // The entries the game knows come first, all of them for the light settings.
            const std::string known = file == File::Light      ? LightEntriesBut("")
                                      : file == File::Graphics ? FloatEntry("m_fogGradient", "4.0")
                                                               : FloatEntry("m_staminaCostPerBlock", "3.0");
            const size_t first = file == File::Light ? 12 : 1;
            zttest::WriteBytes(path, "{\"note\":\"mine\",\"data\":[" + known + "," + FloatEntry("m_myNote", "1.0") + "," +
                                         FloatEntry("m_fogDensty", "0.02") + R"(,{"__type":0,"__size":1,"__data":3.0}],)" +
                                         "\"data\":[]}");
            lines = {"\"note\" beside \"data\"" + unknown,
                     "a second \"data\" is not read; it is left out when the file is saved",
                     "entry " + std::to_string(first) + " (\"m_myNote\")" + unknown,
                     "entry " + std::to_string(first + 1) + " (\"m_fogDensty\")" + unknown,
                     "entry " + std::to_string(first + 2) +
                         ": \"__name\" is missing or not a string; the entry is not used, and it is left out when the "
                         "file is saved"};
        }
        std::string said;
        for (const std::string& line : lines)
            said += ShownPathOf(file) + ": " + line + "\n";
        EXPECT_EQ(LoadAndSaveFile(file), said);

        const std::string saved = ReadBytes(path);
        for (const char* gone : {"mine", "m_myNote", "m_fogDensty", "\"W\"", "[]"})
            EXPECT_EQ(saved.find(gone), std::string::npos) << gone << " in " << saved;
        // Only the settings the game knows, each once.
        rapidjson::Document document;
        ztengine::ParseJsonText(document, saved);
        ASSERT_TRUE(document.IsObject()) << saved;
        EXPECT_EQ(document.MemberCount(), file == File::Config ? 4u : 1u) << saved;
        if (file != File::Config) {
            EXPECT_EQ(document["data"].Size(), file == File::Graphics ? 18u : file == File::Player ? 13u : 15u);
        }
    }
}

// A name the file gives an entry is quoted in the lines as JSON quotes a string: a line break in
// it cannot forge a line of its own, a terminal's escape does not reach the terminal, and a name
// holding a zero byte is neither taken for the key it begins with nor shown as that key.
TEST_F(SettingsFiles, NamesFromTheFileAreQuotedAndNeverTakenForTheKeysTheyBeginWith)
{
    const std::string unknown = " is not a setting the game knows; it is left out when the file is saved";
    struct Case {
        File file;
        std::string bytes;
        std::vector<std::string> lines;
        std::function<void()> check;
    };
    const Case cases[] = {
        {File::Config, R"({"w\u0000":4000,"x\nconfig.ini: \"w\" of 1024 is fine":1,"\u001b[2J":2})",
         {R"("w\u0000")" + unknown, R"("x\nconfig.ini: \"w\" of 1024 is fine")" + unknown,
          R"("\u001B[2J")" + unknown},
         [&] { EXPECT_EQ(config.m_width, 800u); }},
        {File::Graphics,
         R"({"x\ny":1,"data":[)" + FloatEntry("m_fogDensity\\u0000", "0.02") + "," +
             FloatEntry("a\\r\\n\\u001b[31m", "1.0") + "]}",
         {R"("x\ny" beside "data")" + unknown, R"(entry 0 ("m_fogDensity\u0000"))" + unknown,
          R"(entry 1 ("a\r\n\u001B[31m"))" + unknown},
         [&] { EXPECT_EQ(graphics.m_fogDensity, 0.007f); }},
        {File::Player, "{\"data\":[" + FloatEntry("m_playerMass\\u0000", "3.0") + "]}",
         {R"(entry 0 ("m_playerMass\u0000"))" + unknown}, [&] { EXPECT_EQ(player.m_playerMass, 50.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        zttest::WriteBytes(PathOf(c.file), c.bytes);
        std::string said;
        for (const std::string& line : c.lines)
            said += ShownPathOf(c.file) + ": " + line + "\n";
        EXPECT_EQ(LoadAndSaveFile(c.file), said);
        c.check();
    }

    // The reader's own line for an entry it cannot use quotes the name the same way.
    zttest::WriteBytes(PathOf(File::Graphics), R"({"data":[{"__name":"a\nb","__type":9,"__size":1,"__data":1}]})");
    ztengine::Params params;
    ztengine::ParamsProblems problems;
    params.LoadFromFile(PathOf(File::Graphics).c_str(), &problems);
    EXPECT_EQ(problems, ztengine::ParamsProblems{R"(entry 0 ("a\nb"): "__type" 9 is not 0 to 4; the entry is not used)"});
}

// Once the player sets a refused value in the game, the save writes the new one.
TEST_F(SettingsFiles, ARefusedValueChangedInTheGameIsSaved)
{
    LoadAndSave(File::Graphics, "m_blurSampleCount", IntEntry("m_blurSampleCount", "0"),
                [&] { graphics.m_blurSampleCount = 30; });
    EXPECT_EQ(SavedEntry(File::Graphics, PathOf(File::Graphics), "m_blurSampleCount"),
              IntEntry("m_blurSampleCount", "30"));

    LoadAndSave(File::Player, "m_playerMass", FloatEntry("m_playerMass", "-50.0"),
                [&] { player.m_playerMass = 70.0f; });
    EXPECT_EQ(SavedEntry(File::Player, PathOf(File::Player), "m_playerMass"),
              FloatEntry("m_playerMass", "70.0"));
}

// A value or a name of megabytes is quoted in its line only as far as a line holds, never cut
// inside a character or an escape, and the line says where it was cut; the save keeps the value
// whole.
TEST_F(SettingsFiles, ALongValueIsCutInItsLineAndKeptWholeInTheFile)
{
    const std::string big(1 << 20, 'a');
    const std::string digits = "1." + std::string(1000, '0');
    struct Case {
        File file;
        const char* key;
        std::string entry;
        std::string line;  // after "<file>: "
        bool kept;         // the entry is saved as written
    };
    const Case cases[] = {
        {File::Graphics, "m_fogDensity", StringEntry("m_fogDensity", "\"" + big + "\""),
         "\"m_fogDensity\" of \"" + std::string(199, 'a') + "... (cut at 200 of 1048578 bytes) has \"__type\" 4 "
         "where a Float (\"__type\" 0) belongs, using 0.007" + kKept,
         true},
        // An escape or a character of several bytes that would reach past the cut is left out whole.
        {File::Player, "m_playerMass", StringEntry("m_playerMass", "\"" + std::string(198, 'a') + "\\n" + big + "\""),
         "\"m_playerMass\" of \"" + std::string(198, 'a') + "... (cut at 199 of 1048778 bytes) has \"__type\" 4 "
         "where a Float (\"__type\" 0) belongs, using 50" + kKept,
         true},
        {File::Player, "m_playerMass", StringEntry("m_playerMass", "\"" + std::string(198, 'a') + "\u20ac" + big + "\""),
         "\"m_playerMass\" of \"" + std::string(198, 'a') + "... (cut at 199 of 1048779 bytes) has \"__type\" 4 "
         "where a Float (\"__type\" 0) belongs, using 50" + kKept,
         true},
        // A number in the player's long spelling, one too small for a double among them.
        {File::Player, "m_playerMoveSpeed", FloatEntry("m_playerMoveSpeed", "-0." + std::string(400, '0') + "1"),
         "\"m_playerMoveSpeed\" of -0." + std::string(197, '0') + "... (cut at 200 of 404 bytes) is beyond what a "
         "float holds, using 0" + kKept,
         true},
        {File::Config, "w", digits,
         "\"w\" of " + digits.substr(0, 200) + "... (cut at 200 of 1002 bytes) is not an integer, using 800" + kKept,
         true},
        // A name the game does not know.
        {File::Player, "x", FloatEntry(big.c_str(), "1.0"),
         "entry 1 (\"" + std::string(199, 'a') + "... (cut at 200 of 1048578 bytes)) is not a setting the game "
         "knows; it is left out when the file is saved",
         false},
        // What the JSON writer leaves in a string is escaped in the line all the same: DEL, a C1
        // control (U+009B begins a terminal's command) and a right-to-left override. (The save
        // keeps the string, though spelled as the writer spells it.)
        {File::Graphics, "m_fogDensity", StringEntry("m_fogDensity", R"("\u007f\u009b2J\u202e")"),
         R"("m_fogDensity" of "\u007F\u009B2J\u202E" has "__type" 4 where a Float ("__type" 0) belongs, using 0.007)" +
             kKept,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.file)) + " " + c.key);
        const std::string out = LoadAndSave(c.file, c.key, c.entry);
        EXPECT_EQ(out, ShownPathOf(c.file) + ": " + c.line + "\n");
        if (c.kept) {
            EXPECT_EQ(SavedEntry(c.file, PathOf(c.file), c.key), c.entry);
        }
    }

    // The lines of a key written twice and of config.ini's member the game does not know.
    const std::string cutBig = "\"" + std::string(199, 'a') + "... (cut at 200 of 1048578 bytes)";
    const std::string longFifty = "50." + std::string(1000, '0');
    const std::pair<File, std::string> files[][2] = {
        {{File::Config, R"({"w":")" + big + R"(","w":1024})"},
         {File::Config, "\"w\" is written 2 times; the first, " + cutBig +
                            ", is used, and the others are left out when the file is saved"}},
        {{File::Config, R"({")" + big + R"(":1})"},
         {File::Config, cutBig + " is not a setting the game knows; it is left out when the file is saved"}},
        {{File::Player, "{\"data\":[" + FloatEntry("m_playerMass", "60.0") + "," + FloatEntry("m_playerMass", longFifty) + "]}"},
         {File::Player, "\"m_playerMass\" is written 2 times; the one in entry 1, " + longFifty.substr(0, 200) +
                            "... (cut at 200 of 1003 bytes), is used, and the others are left out when the file is saved"}},
    };
    for (const auto& [written, said] : files) {
        SCOPED_TRACE(said.second.substr(0, 40));
        zttest::WriteBytes(PathOf(written.first), written.second);
        const std::string out = LoadAndSaveFile(written.first);
        const std::string line = ShownPathOf(written.first) + ": " + said.second + "\n";
        EXPECT_EQ(out.substr(0, line.size()), line);
    }
}

// The stamina limit and recovery are the run's: boosts raise them and a Restart sets them anew
// (150 and 15). The save keeps the file's own entries of the two as written, and a file that has
// none gets the values every run starts with, so the next start says only what the player wrote.
TEST_F(SettingsFiles, TheStaminaEntriesKeepWhatTheFileHeldWhateverTheRunMadeOfThem)
{
    const std::function<void()> runs[] = {
        [&] { player.m_maxStamina = 150.0f; player.m_staminaRecoveryRate = 15.0f; },  // a Restart
        [&] { player.m_maxStamina = 160.0f; player.m_staminaRecoveryRate = 26.0f; },  // a boost
    };
    struct Case {
        std::string entries;  // of the two, as the file holds them ("-": no file at all)
        std::string savedMax;
        std::string savedRate;
        std::string nextStart;  // what the next start says
    };
    const std::string path = PathOf(File::Player);
    const Case cases[] = {
        {"-", FloatEntry("m_maxStamina", "150.0"), FloatEntry("m_staminaRecoveryRate", "20.0"), ""},
        {"", FloatEntry("m_maxStamina", "150.0"), FloatEntry("m_staminaRecoveryRate", "20.0"), ""},
        {FloatEntry("m_maxStamina", "150") + "," + FloatEntry("m_staminaRecoveryRate", "2E1"),
         FloatEntry("m_maxStamina", "150"), FloatEntry("m_staminaRecoveryRate", "2E1"), ""},
        {FloatEntry("m_staminaRecoveryRate", "5.0"), FloatEntry("m_maxStamina", "150.0"),
         FloatEntry("m_staminaRecoveryRate", "5.0"),
         ShownPathOf(File::Player) +
             ": \"m_staminaRecoveryRate\" of 5.0 plays as 20, the value every run starts with\n"},
        {FloatEntry("m_maxStamina", "\"lots\""), FloatEntry("m_maxStamina", "\"lots\""),
         FloatEntry("m_staminaRecoveryRate", "20.0"),
         ShownPathOf(File::Player) + ": \"m_maxStamina\" of \"lots\" is not a Float, using 150" + kKept + "\n"},
    };
    for (const Case& c : cases) {
        for (size_t run = 0; run < std::size(runs); ++run) {
            SCOPED_TRACE(c.entries + (run == 0 ? ", a Restart" : ", a boost"));
            std::filesystem::remove(path);
            if (c.entries != "-")
                zttest::WriteBytes(path, "{\"data\":[" + c.entries + "]}");
            LoadAndSaveFile(File::Player, runs[run]);
            EXPECT_EQ(SavedEntry(File::Player, path, "m_maxStamina"), c.savedMax);
            EXPECT_EQ(SavedEntry(File::Player, path, "m_staminaRecoveryRate"), c.savedRate);
            EXPECT_EQ(LoadAndSaveFile(File::Player), c.nextStart);
            EXPECT_EQ(player.m_maxStamina, 150.0f);
            EXPECT_EQ(player.m_staminaRecoveryRate, 20.0f);
        }
    }
}

namespace {

enum class Kind { Float, Int, Switch, Vec3, Flag, Fixed };

// One key of a settings file. `limits`: what the game can play with, beyond which the nearest
// limit is used (none: every value of the key's type plays as written). `control`: the range of
// the game's own control for the key (none: its control takes any value). `played`: the default
// as Played shows it; for Fixed keys the value always played. `noneAtOrBelowZero`: a number of 0
// or below is no value at all, and the default plays.
struct KeyRule {
    File file;
    const char* key;
    Kind kind;
    std::optional<ztengine::NumberRange> limits;
    std::optional<ztengine::NumberRange> control;
    const char* played;
    bool noneAtOrBelowZero = false;
};

constexpr double kFloatMax = FLT_MAX;
constexpr double kIntMax = 2147483647.0;

const std::vector<KeyRule>& EveryKey()
{
    using R = ztengine::NumberRange;
    static const std::vector<KeyRule> keys = {
        {File::Config, "w", Kind::Int, R{1, 7680}, {}, "800", true},
        {File::Config, "h", Kind::Int, R{1, 4320}, {}, "600", true},
        {File::Config, "fullscreen", Kind::Flag, {}, {}, "false"},
        {File::Config, "vsync", Kind::Flag, {}, {}, "false"},

        {File::Graphics, "m_distanceFogColor", Kind::Vec3, {}, {}, "(1, 1, 1)"},
        {File::Graphics, "m_enableMotionBlur", Kind::Switch, {}, {}, "on"},
        {File::Graphics, "m_blurSampleCount", Kind::Int, {}, R{1, 62}, "16"},
        {File::Graphics, "m_enableSSAO", Kind::Switch, {}, {}, "on"},
        {File::Graphics, "m_enableDOF", Kind::Switch, {}, {}, "on"},
        {File::Graphics, "m_enableParallaxMapping", Kind::Switch, {}, {}, "off"},
        {File::Graphics, "m_enableFog", Kind::Switch, {}, {}, "off"},
        {File::Graphics, "m_motionBlurScale", Kind::Float, {}, R{0, 1}, "0.75"},
        {File::Graphics, "m_ssaoRadius", Kind::Float, {}, R{0, 20}, "0.85"},
        {File::Graphics, "m_ssaoStrength", Kind::Float, {}, R{0, 25}, "2.3"},
        {File::Graphics, "m_ssao_allowance", Kind::Float, {}, R{0, 1}, "0"},
        {File::Graphics, "m_DOFFocalRange", Kind::Float, {}, R{0, 10000}, "1000"},
        {File::Graphics, "m_DOFocalPerc", Kind::Float, {}, R{0, 1}, "0"},
        {File::Graphics, "m_fogGradient", Kind::Float, {}, R{0, 20}, "1.5"},
        {File::Graphics, "m_fogDensity", Kind::Float, {}, R{0, 0.035}, "0.007"},
        {File::Graphics, "m_setGammaFactor", Kind::Float, {}, R{1, 5}, "2.2"},
        {File::Graphics, "m_bloomIntensity", Kind::Float, {}, R{0, 1}, "1"},
        {File::Graphics, "m_bloomFilterThreshold", Kind::Vec3, {}, {}, "(0.2126, 0.7152, 0.0722)"},

        // Speeds, either way: beyond them a frame's walk leaves every room behind. Mass: the
        // physics world takes a body only above 2^-23, and stops none heavier than 1e6 at a wall.
        {File::Player, "m_playerMoveSpeed", Kind::Float, R{-5000, 5000}, {}, "500"},
        {File::Player, "m_playerJumpSpeed", Kind::Float, R{-5000, 5000}, {}, "800"},
        {File::Player, "m_playerRunMultiplier", Kind::Float, {}, {}, "2.5"},
        {File::Player, "m_staminaDrainFactor", Kind::Float, {}, {}, "3.5"},
        {File::Player, "m_maxStamina", Kind::Fixed, {}, {}, "150"},
        {File::Player, "m_staminaRecoveryRate", Kind::Fixed, {}, {}, "20"},
        {File::Player, "m_staminaCostPerAttack", Kind::Float, {}, {}, "5"},
        {File::Player, "m_staminaCostPerParry", Kind::Float, {}, {}, "15"},
        {File::Player, "m_staminaCostPerBlock", Kind::Float, {}, {}, "3.5"},
        {File::Player, "m_shieldDurability", Kind::Float, {}, {}, "100"},
        {File::Player, "m_shieldDurabilityLoss", Kind::Float, {}, {}, "1.2"},
        {File::Player, "m_recoilFactor", Kind::Float, {}, {}, "-5"},
        {File::Player, "m_playerMass", Kind::Float, R{std::nextafter(std::ldexp(1.0f, -23), 1.0f), 1e6}, {}, "50"},
    };
    return keys;
}

// A number as the game's writer puts it (the shortest form that reads back exactly), or a whole
// number without a fraction for an Int.
std::string Exact(double value, bool whole = false)
{
    if (whole) {
        char text[40];
        std::snprintf(text, sizeof text, "%.0f", value);
        return text;
    }
    return ztengine::CompactJson(rapidjson::Value(value));
}

// A number as its field holds it.
double Stored(Kind kind, double value)
{
    return kind == Kind::Int ? value : static_cast<double>(static_cast<float>(value));
}

std::string PlayedText(Kind kind, double value)
{
    if (kind == Kind::Int)
        return std::to_string(static_cast<long long>(value));
    char text[40];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(static_cast<float>(value)));
    return text;
}

}  // namespace

// Every key of the three files against its row: a value of its kind plays as written up to its
// limits (with a line beyond its control), a number beyond a limit plays as the limit with a line
// and stays in the file, and a value of another type keeps the default.
TEST_F(SettingsFiles, EveryKeyFollowsItsRowOfTheTable)
{
    // The file's entry for `key` holding `data` as `kind`.
    auto entry = [](File file, const KeyRule& rule, const std::string& data) {
        if (file == File::Config)
            return data;
        return rule.kind == Kind::Vec3 ? Vec3Entry(rule.key, data)
               : rule.kind == Kind::Int || rule.kind == Kind::Switch ? IntEntry(rule.key, data)
                                                                      : FloatEntry(rule.key, data);
    };
    for (const KeyRule& rule : EveryKey()) {
        SCOPED_TRACE(std::string(NameOf(rule.file)) + " " + rule.key);
        const std::string path = PathOf(rule.file);
        const std::string said = ShownPathOf(rule.file) + ": \"" + rule.key + "\" ";
        // Played as written; said only beyond the control.
        auto asWritten = [&](double value) {
            SCOPED_TRACE("as written: " + Exact(value, rule.kind == Kind::Int));
            const std::string out =
                LoadAndSave(rule.file, rule.key, entry(rule.file, rule, Exact(value, rule.kind == Kind::Int)));
            EXPECT_EQ(PlayedNumber(rule.file, rule.key), Stored(rule.kind, value));
            const bool beyondControl = rule.control && (value < rule.control->min || value > rule.control->max);
            if (beyondControl)
                EXPECT_EQ(out.rfind(said + "of ", 0), 0u) << out;
            else
                EXPECT_EQ(out, "");
        };
        // Played as the limit, said, and kept in the file.
        auto bounded = [&](const std::string& written, double limit) {
            SCOPED_TRACE("bounded: " + written);
            const std::string data = entry(rule.file, rule, written);
            const std::string out = LoadAndSave(rule.file, rule.key, data);
            EXPECT_EQ(PlayedNumber(rule.file, rule.key), Stored(rule.kind, limit));
            EXPECT_EQ(out.rfind(said + "of " + written + " is ", 0), 0u) << out;
            EXPECT_NE(out.find(", using " + (rule.kind == Kind::Int ? PlayedText(rule.kind, limit) : "")), std::string::npos)
                << out;
            EXPECT_EQ(SavedEntry(rule.file, path, rule.key), data);
        };
        // No value at all: the default plays, said, and kept in the file.
        auto none = [&](const std::string& written) {
            SCOPED_TRACE("none: " + written);
            const std::string data = entry(rule.file, rule, written);
            const std::string out = LoadAndSave(rule.file, rule.key, data);
            EXPECT_EQ(Played(rule.file, rule.key), rule.played);
            EXPECT_EQ(out, said + "of " + written + " is not above 0, using " + rule.played + kKept + "\n");
            EXPECT_EQ(SavedEntry(rule.file, path, rule.key), data);
        };

        switch (rule.kind) {
        case Kind::Float:
        case Kind::Int: {
            const bool isInt = rule.kind == Kind::Int;
            const ztengine::NumberRange limits = rule.limits.value_or(
                isInt ? ztengine::NumberRange{-kIntMax - 1, kIntMax} : ztengine::NumberRange{-kFloatMax, kFloatMax});
            // At each limit: as written. Just beyond it: the limit.
            asWritten(limits.min);
            asWritten(limits.max);
            auto beyond = [&](double limit, double outward) {
                if (isInt)
                    return Exact(limit + outward, true);
                if (std::fabs(limit) == kFloatMax)
                    return std::string(outward > 0 ? "1e39" : "-1e39");
                return Exact(std::nextafter(static_cast<float>(limit), static_cast<float>(outward * kFloatMax)));
            };
            if (rule.noneAtOrBelowZero) {
                none("0");
                none("-1");
            } else {
                bounded(beyond(limits.min, -1), limits.min);
            }
            bounded(beyond(limits.max, 1), limits.max);
            // Without a limit on a side, far out on it plays too.
            if (!rule.limits) {
                asWritten(isInt ? -2000000000.0 : -1e30);
                asWritten(isInt ? 2000000000.0 : 1e30);
            }
            if (rule.control)
                asWritten(rule.control->max * 2 + 1);
            break;
        }
        case Kind::Switch:
            LoadAndSave(rule.file, rule.key, entry(rule.file, rule, "1"));
            EXPECT_EQ(Played(rule.file, rule.key), "on");
            LoadAndSave(rule.file, rule.key, entry(rule.file, rule, "0"));
            EXPECT_EQ(Played(rule.file, rule.key), "off");
            EXPECT_EQ(LoadAndSave(rule.file, rule.key, entry(rule.file, rule, "2")).rfind(said + "of 2 is not 1", 0), 0u);
            EXPECT_EQ(Played(rule.file, rule.key), "off");
            break;
        case Kind::Vec3:
            EXPECT_EQ(LoadAndSave(rule.file, rule.key, entry(rule.file, rule, "[-1e30,1e30,-0.5]")), "");
            EXPECT_EQ(Played(rule.file, rule.key), "(-1e+30, 1e+30, -0.5)");
            EXPECT_EQ(LoadAndSave(rule.file, rule.key, entry(rule.file, rule, "[1e39,0,-1e39]")).rfind(said, 0), 0u);
            EXPECT_EQ(Played(rule.file, rule.key), "(3.40282e+38, 0, -3.40282e+38)");
            break;
        case Kind::Flag:
            LoadAndSave(rule.file, rule.key, "true");
            EXPECT_EQ(Played(rule.file, rule.key), "true");
            LoadAndSave(rule.file, rule.key, "false");
            EXPECT_EQ(Played(rule.file, rule.key), "false");
            break;
        case Kind::Fixed: {
            const std::string out = LoadAndSave(rule.file, rule.key, entry(rule.file, rule, "1e30"));
            EXPECT_EQ(out, said + "of 1e30 plays as " + rule.played + ", the value every run starts with\n");
            EXPECT_EQ(Played(rule.file, rule.key), rule.played);
            break;
        }
        }

        // Another type keeps the default, is said and kept.
        const std::string other = rule.file == File::Config ? "\"x\"" : StringEntry(rule.key, "\"x\"");
        const std::string out = LoadAndSave(rule.file, rule.key, other);
        EXPECT_EQ(Played(rule.file, rule.key), rule.played);
        EXPECT_EQ(out.rfind(said, 0), 0u) << out;
        EXPECT_EQ(SavedEntry(rule.file, path, rule.key), other);
    }
    // The table holds every key each file is saved with.
    for (File file : {File::Config, File::Graphics, File::Player}) {
        LoadAndSaveFile(file);
        rapidjson::Document saved;
        ztengine::ParseJsonText(saved, ReadBytes(PathOf(file)));
        std::vector<std::string> inFile;
        if (file == File::Config)
            for (const auto& member : saved.GetObject())
                inFile.push_back(member.name.GetString());
        else
            for (const auto& element : saved["data"].GetArray())
                inFile.push_back(element["__name"].GetString());
        for (const std::string& key : inFile) {
            bool listed = false;
            for (const KeyRule& rule : EveryKey())
                listed = listed || (rule.file == file && key == rule.key);
            EXPECT_TRUE(listed) << NameOf(file) << " " << key;
        }
    }
}

// "lightSettings.config" is read by the same rule: whole numbers are numbers, a number beyond its
// type plays as the nearest one it holds and is said, and "Save Settings" keeps what the player
// wrote for it.
TEST_F(SettingsFiles, TheLightSettingsFollowTheSameRule)
{
    const std::string path = PathOf(File::Light);
    const std::string width = IntEntry("overworld_proj_w", "99999999999");
    const std::string far = FloatEntry("dungeon_proj_f", "1e39");
    zttest::WriteBytes(path, "{\"data\":[" + Vec3Entry("overworld_sun_pos", "[1,2,3]") + "," + width + "," +
                                 far + "," + FloatEntry("overworld_d", "-1e30") + "]}");
    ztengine::ShadowSettings overworld;
    ztengine::ShadowSettings dungeon;
    bool shadow = false;
    const std::string out =
        zttest::CaptureStdout([&] { ztengine::ReadShadowSettings(path.c_str(), overworld, dungeon, shadow, &refused); });
    EXPECT_EQ(overworld.sunPosition, ztmath::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(overworld.projectionWidth, INT32_MAX);
    EXPECT_EQ(dungeon.projectionFar, FLT_MAX);
    EXPECT_EQ(overworld.distance, -1e30f);
    const std::string shown = ShownPathOf(File::Light);
    EXPECT_NE(out.find(shown + ": \"overworld_proj_w\" of 99999999999 is beyond a 32-bit integer, using 2147483647" +
                       kKept + "\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(shown + ": \"dungeon_proj_f\" of 1e39 is beyond what a float holds, using 3.40282e+38" + kKept +
                       "\n"),
              std::string::npos)
        << out;

    zttest::CaptureStdout([&] { ztengine::WriteShadowSettings(path.c_str(), overworld, dungeon, shadow, &refused); });
    const std::string saved = ReadBytes(path);
    EXPECT_NE(saved.find(width), std::string::npos) << saved;
    EXPECT_NE(saved.find(far), std::string::npos) << saved;
    EXPECT_NE(saved.find(Vec3Entry("overworld_sun_pos", "[1.0,2.0,3.0]")), std::string::npos) << saved;
}
