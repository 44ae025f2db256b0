// Params: the exact bytes of saved files, round trips, the lenient loader (including hand-edited
// and malformed files), and saving that never damages the file it replaces.
#include "core/serialization/Params.h"

#include <gtest/gtest.h>

#include <cfloat>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "core/util/QuotedName.h"
#include "support/TestSupport.h"

using ztengine::ParamType;
using ztengine::Params;
using ztengine::ParamValue;
using ztmath::Vector3;
using ztmath::Vector4;

namespace {

using zttest::ReadBytes;

using zttest::WriteBytes;

// Fixture for each test: Save and Load share the one path `file`, so a Load overwrites whatever a
// previous Save wrote there, and a reload in a test reads the latest save.
class ParamsFile : public testing::Test {
protected:
    // The initializer runs when gtest builds the fixture for each TEST_F, so every test names its
    // own folder from MakeTempDir; `file` below depends on it and must stay declared after it.
    std::filesystem::path dir = zttest::MakeTempDir("params");
    std::filesystem::path file = dir / "settings.ini";

    // Uses EXPECT rather than ASSERT so the bytes are still returned on a failed save; they are
    // then whatever the file already held, and the caller's byte comparison reports the mismatch.
    std::string Save(const Params& params)
    {
        EXPECT_TRUE(params.SaveToFile(file.string().c_str()));
        return ReadBytes(file);
    }

    // Writes the text, then loads it into a fresh Params, so values from earlier cases never carry
    // over; a rejected file is recorded as a failure but still returns the empty Params.
    Params Load(const std::string& text)
    {
        WriteBytes(file, text);
        Params params;
        EXPECT_TRUE(params.LoadFromFile(file.string().c_str()));
        return params;
    }

    // The caller joins entries with commas; Wrap("") gives the same bytes as the "empty" case
    // expects, an empty "data" array.
    std::string Wrap(const std::string& entries) { return "{\"data\":[" + entries + "]}"; }
};

// One row of the save table: `name` labels failures via SCOPED_TRACE, `fill` sets values on an
// empty Params, `expected` is the exact file text.
struct SaveCase {
    const char* name;
    std::function<void(Params&)> fill;
    std::string expected;
};

}  // namespace

// Every value is written in its exact file form, and loading that file and saving it again gives
// the same bytes.
TEST_F(ParamsFile, SavesExactBytesAndRoundTrips)
{
    // These arrays are captured by reference in the [&] lambdas of the table, so they must stay
    // declared in this scope, before and alongside `cases`.
    const Vector3 two[2] = {{1, 2, 3}, {4, 5, 6}};
    const float floats[2] = {0.5f, 1.5f};
    const int32_t ints[3] = {1, -2, 3};
    const char* strings[2] = {"a", "bc"};

    // A float is written as the double it widens to: 0.4f is held as 0.4000000059604645, and
    // reading that back narrows to 0.4f again, so the second save repeats the bytes. Whole floats
    // keep ".0" while ints do not.
    const SaveCase cases[] = {
        {"empty", [](Params&) {}, "{\"data\":[]}"},
        {"float", [](Params& p) { p.SetFloat("radius", 1.5f); },
         Wrap(R"({"__name":"radius","__type":0,"__size":1,"__data":1.5})")},
        {"whole float", [](Params& p) { p.SetFloat("f", 600.0f); },
         Wrap(R"({"__name":"f","__type":0,"__size":1,"__data":600.0})")},
        {"float widened", [](Params& p) { p.SetFloat("f", 0.4f); },
         Wrap(R"({"__name":"f","__type":0,"__size":1,"__data":0.4000000059604645})")},
        {"zero", [](Params& p) { p.SetFloat("f", 0.0f); },
         Wrap(R"({"__name":"f","__type":0,"__size":1,"__data":0.0})")},
        {"negative zero", [](Params& p) { p.SetFloat("f", -0.0f); },
         Wrap(R"({"__name":"f","__type":0,"__size":1,"__data":-0.0})")},
        // Grisu2's digits: not always the nearest shortest string, but one that reads back.
        {"small", [](Params& p) { p.SetFloat("f", std::ldexp(1.0f, -30)); },
         Wrap(R"({"__name":"f","__type":0,"__size":1,"__data":9.313225746154786e-10})")},
        {"large", [](Params& p) { p.SetFloat("f", std::ldexp(1.0f, 80)); },
         Wrap(R"({"__name":"f","__type":0,"__size":1,"__data":1.2089258196146293e24})")},
        {"int", [](Params& p) { p.SetInt("i", -3); },
         Wrap(R"({"__name":"i","__type":1,"__size":1,"__data":-3})")},
        {"vec3 array", [&](Params& p) { p.SetVec3Array("v", two, 2); },
         Wrap(R"({"__name":"v","__type":2,"__size":2,"__data":[1.0,2.0,3.0,4.0,5.0,6.0]})")},
        {"vec3", [](Params& p) { p.SetVec3("v", {0.5f, -1.0f, 2.0f}); },
         Wrap(R"({"__name":"v","__type":2,"__size":1,"__data":[0.5,-1.0,2.0]})")},
        {"vec4", [](Params& p) { p.SetVec4("c", 1.0f, 0.5f, 0.25f, 1.0f); },
         Wrap(R"({"__name":"c","__type":3,"__size":1,"__data":[1.0,0.5,0.25,1.0]})")},
        {"float array", [&](Params& p) { p.SetFloatArray("fa", floats, 2); },
         Wrap(R"({"__name":"fa","__type":0,"__size":2,"__data":[0.5,1.5]})")},
        {"int array", [&](Params& p) { p.SetIntArray("ia", ints, 3); },
         Wrap(R"({"__name":"ia","__type":1,"__size":3,"__data":[1,-2,3]})")},
        {"string", [](Params& p) { p.SetString("s", "say \"hi\"\\\n\xC3\xA9"); },
         Wrap(R"({"__name":"s","__type":4,"__size":1,"__data":"say \"hi\"\\\n)" "\xC3\xA9\"}")},
        {"string array", [&](Params& p) { p.SetStringArray("sa", strings, 2); },
         Wrap(R"({"__name":"sa","__type":4,"__size":2,"__data":["a","bc"]})")},
        {"key byte order",
         [](Params& p) {
             // Keys go in out of order; the file lists them by unsigned byte value: "B" (0x42),
             // "_" (0x5F), "a" (0x61), "b" (0x62), then the two-byte UTF-8 key starting 0xC3.
             p.SetInt("b", 1);
             p.SetInt("\xC3\xA9", 2);
             p.SetInt("a", 3);
             p.SetInt("_", 4);
             p.SetInt("B", 5);
         },
         Wrap(R"({"__name":"B","__type":1,"__size":1,"__data":5},)"
              R"({"__name":"_","__type":1,"__size":1,"__data":4},)"
              R"({"__name":"a","__type":1,"__size":1,"__data":3},)"
              R"({"__name":"b","__type":1,"__size":1,"__data":1},)"
              "{\"__name\":\"\xC3\xA9\",\"__type\":1,\"__size\":1,\"__data\":2}")},
        {"replaced with another type",
         [](Params& p) {
             // A second Set on the same key replaces the value and its __type, so only the float
             // entry is written.
             p.SetString("k", "text");
             p.SetFloat("k", 2.0f);
         },
         Wrap(R"({"__name":"k","__type":0,"__size":1,"__data":2.0})")},
    };

    // Each case saves, then reloads that file into a new Params and saves again over it; both
    // saves must give the same bytes. ASSERT stops the whole test at the first case that fails.
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        Params params;
        c.fill(params);
        ASSERT_EQ(Save(params), c.expected);

        Params reloaded;
        ASSERT_TRUE(reloaded.LoadFromFile(file.string().c_str()));
        EXPECT_EQ(Save(reloaded), c.expected);
    }
}

TEST_F(ParamsFile, RoundTripKeepsEveryValue)
{
    const Vector4 colours[2] = {{1, 0, 0, 0.3f}, {0, 0, 1, 0.3f}};
    const char* names[3] = {"one", "", "three"};
    Params params;
    params.SetVec4Array("colours", colours, 2);
    params.SetStringArray("names", names, 3);
    // Written as a decimal and read back, it must land on the same subnormal bits, not round to
    // zero.
    params.SetFloat("tiny", 1e-45f);  // the smallest subnormal float
    params.SetFloat("max", std::numeric_limits<float>::max());
    const float extremes[3] = {std::numeric_limits<float>::max(), 0.3f,
                               -std::numeric_limits<float>::max()};
    params.SetFloatArray("extremes", extremes, 3);
    params.SetVec3("corner", {extremes[0], extremes[1], extremes[2]});
    // The most negative int32 has no positive counterpart, so its digits and sign must survive the
    // text form.
    params.SetInt("min", std::numeric_limits<int32_t>::min());
    Save(params);

    Params loaded;
    ASSERT_TRUE(loaded.LoadFromFile(file.string().c_str()));
    const ParamValue* c = loaded.GetParam("colours");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetCount(), 2u);
    EXPECT_EQ(c->GetVec4At(1).z, 1.0f);
    EXPECT_EQ(c->GetVec4At(1).w, 0.3f);
    const ParamValue* n = loaded.GetParam("names");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->GetCount(), 3u);
    EXPECT_STREQ(n->GetString(), "one");
    EXPECT_STREQ(n->GetStringAt(1), "");
    EXPECT_STREQ(n->GetStringAt(2), "three");
    // 23 bytes expected: 3 × 4 bytes for the three elements, plus each string with its terminating
    // zero, 4 for "one", 1 for "" and 6 for "three".
    EXPECT_EQ(n->GetByteSize(), 3u * 4u + 4u + 1u + 6u);
    // Exact float equality: the round trip must restore identical values, not close ones.
    EXPECT_EQ(loaded.GetParam("tiny")->GetFloat(), 1e-45f);
    EXPECT_EQ(loaded.GetParam("max")->GetFloat(), std::numeric_limits<float>::max());
    EXPECT_EQ(loaded.GetParam("min")->GetInt(), std::numeric_limits<int32_t>::min());
    ASSERT_TRUE(loaded.HasParam("extremes") && loaded.HasParam("corner"));
    EXPECT_EQ(loaded.GetParam("extremes")->GetCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(loaded.GetParam("extremes")->GetFloatAt(i), extremes[i]);
    EXPECT_EQ(loaded.GetParam("corner")->GetVec3(), Vector3(extremes[0], extremes[1], extremes[2]));
}

namespace {

// One row of the load table: `entries` goes through Wrap, and `check` inspects the loaded Params.
struct LoadCase {
    const char* name;
    std::string entries;  // the elements of "data"
    std::function<void(const Params&)> check;
};

// Returns a reference so checks can chain getters. A missing key records a failure and yields a
// shared default-constructed value, so the check goes on without dereferencing null.
const ParamValue& Get(const Params& p, const char* key)
{
    const ParamValue* v = p.GetParam(key);
    EXPECT_NE(v, nullptr) << key;
    static const ParamValue empty;
    return v != nullptr ? *v : empty;
}

}  // namespace

// The loader's rules for what hand-edited files may hold, and what it does with what files
// written by the game never hold: it keeps what it can use and never reads past the data.
TEST_F(ParamsFile, LoaderTakesWhatItCanUse)
{
    const LoadCase cases[] = {
        {"vec4 runs whatever the size says",
         R"({"__name":"v","__type":3,"__size":1,"__data":[1,2,3,4,5,6,7,8.5]})",
         [](const Params& p) {
             // The run count follows the data length, not __size: 8 numbers / 4 gives 2 vec4s
             // although __size says 1.
             const ParamValue& v = Get(p, "v");
             EXPECT_TRUE(v.IsVec4());
             EXPECT_EQ(v.GetCount(), 2u);
             EXPECT_EQ(v.GetVec4At(1).w, 8.5f);
         }},
        {"float given as an integer", R"({"__name":"f","__type":0,"__size":1,"__data":2})",
         [](const Params& p) { EXPECT_EQ(Get(p, "f").GetFloat(), 2.0f); }},
        // Whole numbers are numbers; one beyond the float range is the nearest float.
        {"float array takes whole numbers",
         R"({"__name":"f","__type":0,"__size":3,"__data":[1,2.5,3]})",
         [](const Params& p) {
             // The integer 3 in a float array is taken as 3.0f; all three elements count.
             EXPECT_EQ(Get(p, "f").GetCount(), 3u);
             EXPECT_EQ(Get(p, "f").GetFloatAt(2), 3.0f);
         }},
        {"float array drops what is not a number",
         R"({"__name":"f","__type":0,"__size":3,"__data":[1,"x",-1e39]})",
         [](const Params& p) {
             // "x" is dropped and -1e39 becomes -FLT_MAX, so 2 of the 3 elements remain and the
             // clamped one sits at index 1.
             EXPECT_EQ(Get(p, "f").GetCount(), 2u);
             EXPECT_EQ(Get(p, "f").GetFloatAt(1), -FLT_MAX);
         }},
        {"float array without a usable element",
         R"({"__name":"f","__type":0,"__size":2,"__data":["x",null]})",
         [](const Params& p) { EXPECT_FALSE(p.HasParam("f")); }},
        {"single vec3 of whole numbers loads",
         R"({"__name":"v","__type":2,"__size":1,"__data":[1,0,0]})",
         [](const Params& p) { EXPECT_EQ(Get(p, "v").GetVec3(), Vector3(1, 0, 0)); }},
        {"single vec3 beyond the float range is the nearest float",
         R"({"__name":"v","__type":2,"__size":1,"__data":[1e39,0.5,-1e39]})",
         [](const Params& p) { EXPECT_EQ(Get(p, "v").GetVec3(), Vector3(FLT_MAX, 0.5f, -FLT_MAX)); }},
        {"vec3 array of integers loads",
         R"({"__name":"v","__type":2,"__size":2,"__data":[1,2,3,4,5,6]})",
         [](const Params& p) {
             // Six integers make two vec3s; the second holds 4, 5, 6.
             EXPECT_EQ(Get(p, "v").GetCount(), 2u);
             EXPECT_EQ(Get(p, "v").GetVec3At(1), Vector3(4, 5, 6));
         }},
        {"vec3 array with a partial run",
         R"({"__name":"v","__type":2,"__size":3,"__data":[1,2,3,4,5,6,7]})",
         [](const Params& p) { EXPECT_EQ(Get(p, "v").GetCount(), 2u); }},
        {"vec3 array drops a run that is not all numbers",
         R"({"__name":"v","__type":2,"__size":2,"__data":[1,2,"z",4,5,6]})",
         [](const Params& p) {
             // The first run [1,2,"z"] is dropped whole, so the later run [4,5,6] becomes element
             // 0.
             EXPECT_EQ(Get(p, "v").GetCount(), 1u);
             EXPECT_EQ(Get(p, "v").GetVec3(), Vector3(4, 5, 6));
         }},
        {"vec3 too short", R"({"__name":"v","__type":2,"__size":1,"__data":[1.0,2.0]})",
         [](const Params& p) { EXPECT_FALSE(p.HasParam("v")); }},
        {"vec4 too short", R"({"__name":"v","__type":3,"__size":1,"__data":[1.0,2.0,3.0]})",
         [](const Params& p) { EXPECT_FALSE(p.HasParam("v")); }},
        {"vec4 not an array", R"({"__name":"v","__type":3,"__size":1,"__data":1.0})",
         [](const Params& p) { EXPECT_FALSE(p.HasParam("v")); }},
        {"int array keeps integers, the nearest 32-bit one beyond the range",
         R"({"__name":"i","__type":1,"__size":4,"__data":[7,3000000000,2.5,-8]})",
         [](const Params& p) {
             // 2.5 is not an integer and is dropped; 3000000000 becomes INT32_MAX. Left are 7,
             // INT32_MAX, -8, so -8 is at index 2.
             EXPECT_EQ(Get(p, "i").GetCount(), 3u);
             EXPECT_EQ(Get(p, "i").GetIntAt(1), INT32_MAX);
             EXPECT_EQ(Get(p, "i").GetIntAt(2), -8);
         }},
        {"string array shorter than its size",
         R"({"__name":"s","__type":4,"__size":5,"__data":["a",1,"b"]})",
         [](const Params& p) {
             // The non-string 1 is skipped, leaving 2 strings although __size says 5.
             EXPECT_EQ(Get(p, "s").GetCount(), 2u);
             EXPECT_STREQ(Get(p, "s").GetStringAt(1), "b");
         }},
        {"string array longer than its size",
         R"({"__name":"s","__type":4,"__size":2,"__data":["a","b","c"]})",
         [](const Params& p) { EXPECT_EQ(Get(p, "s").GetCount(), 2u); }},
        {"scalars of the wrong kind",
         R"({"__name":"f","__type":0,"__size":1,"__data":"1.5"},)"
         R"({"__name":"i","__type":1,"__size":1,"__data":2.5},)"
         R"({"__name":"s","__type":4,"__size":1,"__data":5},)"
         R"({"__name":"big","__type":0,"__size":1,"__data":1e39},)"
         R"({"__name":"huge","__type":1,"__size":1,"__data":99999999999})",
         [](const Params& p) {
             // A string for a float, 2.5 for an int and a number for a string are each refused
             // outright, while numbers beyond range are clamped: 1e39 to FLT_MAX, 99999999999 to
             // INT32_MAX.
             EXPECT_FALSE(p.HasParam("f"));
             EXPECT_FALSE(p.HasParam("i"));
             EXPECT_FALSE(p.HasParam("s"));
             EXPECT_EQ(Get(p, "big").GetFloat(), FLT_MAX);
             EXPECT_EQ(Get(p, "huge").GetInt(), INT32_MAX);
         }},
        {"elements that are not usable are skipped",
         R"(1,"text",null,[],{},)"
         R"({"__name":5,"__type":0,"__size":1,"__data":1.0},)"
         R"({"__name":"t","__type":"0","__size":1,"__data":1.0},)"
         R"({"__name":"u","__type":0,"__size":1.0,"__data":1.0},)"
         R"({"__name":"w","__type":0,"__size":1},)"
         R"({"__name":"x","__type":9,"__size":1,"__data":1.0},)"
         R"({"__name":"e","__type":null,"__size":null,"__data":null},)"
         R"({"__name":"ok","__type":1,"__size":1,"__data":4})",
         [](const Params& p) {
             // Each of these breaks one rule: a string type, a non-integer size, no __data, a type
             // out of range, or null fields. Only "ok" is kept; the loader skips the bad elements
             // and goes on.
             for (const char* key : {"t", "u", "w", "x", "e"})
                 EXPECT_FALSE(p.HasParam(key)) << key;
             EXPECT_EQ(Get(p, "ok").GetInt(), 4);
         }},
        {"a repeated key ends with its later value",
         R"({"__name":"k","__type":1,"__size":1,"__data":1},)"
         R"({"__name":"k","__type":4,"__size":1,"__data":"two"})",
         [](const Params& p) { EXPECT_STREQ(Get(p, "k").GetString(), "two"); }},
    };

    // Each case loads into a fresh Params through Load, so no keys leak between cases.
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(Load(Wrap(c.entries)));
    }
}

// Loading merges into the existing Params: keys in the file replace their values, and others stay.
TEST_F(ParamsFile, LoadKeepsOtherKeysAndReportsUnreadableFiles)
{
    Params params;
    params.SetInt("kept", 1);
    params.SetInt("replaced", 1);
    WriteBytes(file, Wrap(R"({"__name":"replaced","__type":1,"__size":1,"__data":2})"));
    ASSERT_TRUE(params.LoadFromFile(file.string().c_str()));
    EXPECT_EQ(params.GetParam("kept")->GetInt(), 1);
    EXPECT_EQ(params.GetParam("replaced")->GetInt(), 2);

    // Empty text, non-JSON, a top-level array, an object without "data", and trailing text after
    // the object: each makes LoadFromFile return false without printing and without touching
    // values already held.
    const std::string unreadable[] = {"", "not json", "[1,2]", "{\"other\":[]}",
                                      "{\"data\":[]} trailing"};
    for (const std::string& text : unreadable) {
        SCOPED_TRACE(text);
        WriteBytes(file, text);
        const std::string out = zttest::CaptureStdout(
            [&] { EXPECT_FALSE(params.LoadFromFile(file.string().c_str())); });
        EXPECT_EQ(out, "");
        EXPECT_EQ(params.GetParam("replaced")->GetInt(), 2);
    }
    // A missing file fails the same way as an unreadable one.
    EXPECT_FALSE(params.LoadFromFile((dir / "missing.ini").string().c_str()));

    // "data" that is not an array is accepted and reads nothing.
    WriteBytes(file, "{\"data\":{\"replaced\":3}}");
    // Here the load succeeds but reads no entries, so "replaced" keeps 2.
    EXPECT_TRUE(params.LoadFromFile(file.string().c_str()));
    EXPECT_EQ(params.GetParam("replaced")->GetInt(), 2);
}

// A value JSON cannot hold, or a file that cannot be written, leaves the old file as it was and
// is reported as a failure.
TEST_F(ParamsFile, FailedSaveKeepsTheOldFile)
{
    // The bytes of a good save are kept so each failed save below can be checked to have left the
    // file unchanged.
    Params good;
    good.SetFloat("speed", 500.0f);
    const std::string before = Save(good);

    // NaN and infinity sit in the second element of a vec3 array, so the failure is found partway
    // through the values, after "speed" would have been written.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(),
                      std::numeric_limits<float>::infinity()}) {
        Params params;
        params.SetFloat("speed", 1.0f);
        const Vector3 v[2] = {{0, 0, 0}, {0, bad, 0}};
        params.SetVec3Array("path", v, 2);
        bool saved = true;
        const std::string out =
            zttest::CaptureStdout([&] { saved = params.SaveToFile(file.string().c_str()); });
        EXPECT_FALSE(saved);
        // The message names the key whose value is not finite.
        EXPECT_EQ(out, "error writing out Params to File: " + ztengine::BareOrQuotedPath(file.string()) +
                           " (\"path\" is not a finite number)\n");
        EXPECT_EQ(ReadBytes(file), before);
    }

    // The parent folder does not exist, so the write fails and the message carries the system's
    // error text.
    const std::string nowhere = (dir / "no-such-folder" / "settings.ini").string();
    bool saved = true;
    const std::string out = zttest::CaptureStdout([&] { saved = good.SaveToFile(nowhere.c_str()); });
    EXPECT_FALSE(saved);
    EXPECT_EQ(out, "error writing out Params to File: " + ztengine::BareOrQuotedPath(nowhere) +
                       " (No such file or directory)\n");

    // The target is a folder: no file a save may replace, so nothing is written. The folder and
    // what it holds stay.
    const std::filesystem::path folder = dir / "taken";
    // A file inside shows the save did not remove or replace the folder.
    std::filesystem::create_directories(folder);
    WriteBytes(folder / "inside.txt", "kept");
    saved = true;
    const std::string renameOut =
        zttest::CaptureStdout([&] { saved = good.SaveToFile(folder.string().c_str()); });
    EXPECT_FALSE(saved);
    EXPECT_EQ(renameOut, "error writing out Params to File: " + ztengine::BareOrQuotedPath(folder.string()) +
                             " (it is a folder, not a file, and is left as it is)\n");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(ReadBytes(folder / "inside.txt"), "kept");

    // Nothing is left beside the settings file and that folder by any attempt.
    std::vector<std::string> names;
    // The listing is sorted so the comparison does not depend on the order directory_iterator
    // returns entries; any temporary file left by a save would show here.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"settings.ini", "taken"}));
}

// The allocator's liveBytes is snapshotted first; after the scope it must be back to the same
// value, so every block the copies and the moved-to value held has been released.
TEST(ParamValue, CopiesOwnTheirBlocksAndCountInMemoryStatistics)
{
    const auto& counters = ztengine::MemoryAllocator::Get();
    const uint32_t liveBytes = counters.liveBytes;
    {
        Params a;
        const char* words[2] = {"x", "yz"};
        a.SetStringArray("w", words, 2);
        a.SetFloat("f", 1.0f);
        EXPECT_GT(counters.liveBytes, liveBytes);

        // The copy must hold its own blocks: changes to `a` afterwards, including replacing the
        // string array "w" by an int, leave `b` as it was.
        Params b = a;
        a.SetFloat("f", 2.0f);
        a.SetInt("w", 3);
        EXPECT_EQ(b.GetParam("f")->GetFloat(), 1.0f);
        EXPECT_STREQ(b.GetParam("w")->GetStringAt(1), "yz");

        // Moving out leaves the entry in `b` present but empty, and its two strings now belong to
        // `moved`.
        ParamValue moved = std::move(*b.GetParam("w"));
        EXPECT_TRUE(b.GetParam("w")->IsEmpty());
        EXPECT_EQ(moved.GetCount(), 2u);
    }
    EXPECT_EQ(counters.liveBytes, liveBytes);
}

// Each typed getter stops the process when the stored type differs, and the message includes the
// failed type check.
TEST(ParamValueDeathTest, TypedReadOfTheWrongTypeStops)
{
    Params p;
    p.SetInt("i", 1);
    p.SetFloat("f", 1.0f);
    const ParamValue* i = p.GetParam("i");
    const ParamValue* f = p.GetParam("f");
    EXPECT_DEATH(i->GetFloat(), "IsFloat\\(\\)");
    EXPECT_DEATH(f->GetInt(), "IsInt\\(\\)");
    EXPECT_DEATH(f->GetVec3(), "IsVec3\\(\\)");
    EXPECT_DEATH(f->GetVec4(), "IsVec4\\(\\)");
    EXPECT_DEATH(f->GetString(), "IsString\\(\\)");
    // A single float is not reported as a float array.
    EXPECT_FALSE(f->IsFloatArray());
    // An absent key gives nullptr rather than stopping.
    EXPECT_EQ(p.GetParam("absent"), nullptr);
}
