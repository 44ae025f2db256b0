// The three resource lists: exact bytes of their writers, their loaders on good and malformed
// files (nothing overwritten at exit), the shipped lists in canonical form, and the build jobs
// and Add operations against the headless renderer.
#include <gtest/gtest.h>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "core/resources/MaterialManager.h"
#include "core/resources/MeshManager.h"
#include "core/resources/ModelManager.h"
#include "core/resources/ResourceTestUtil.h"
#include "core/util/QuotedName.h"
#include "support/NullRenderer3D.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using ztengine::MaterialInfo;
using ztengine::MaterialManager;
using ztengine::MaterialTextures;
using ztengine::MeshBuildInfo;
using ztengine::MeshManager;
using ztengine::ModelInfo;
using ztengine::ModelManager;
using zttest::ReadBytes;
using zttest::WriteBytes;

// `text` as a JSON string, as a list written by hand would hold it.
std::string JsonString(const std::string& text)
{
    // Writes `text` through a rapidjson Writer, which adds the surrounding quotes and escapes
    // quotes, backslashes and control bytes, so a temp folder path can be spliced into a
    // hand-written list and still parse.
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Counts the animation loads the model list asks for.
class RecordingRenderer : public zttest::NullRenderer3D {
public:
    // Records each requested path in call order and reports failure, so a test sees exactly which
    // animation files a model asked for without anything being loaded.
    bool LoadAnimation(int32_t model, const char* path) override
    {
        animationLoads.emplace_back(path);
        return false;
    }
    // Paths passed to LoadAnimation, in call order; empty until a model build asks for one.
    std::vector<std::string> animationLoads;
};

// Each test gets a fresh temp folder, and every manager's m_fileName is pointed into it, so loads
// and saves never touch the shipped lists.
class ResourceListTest : public testing::Test {
protected:
    fs::path File(const std::string& name) const { return dir / name; }
    // A path as the lines show it.
    static std::string Shown(const std::string& path) { return ztengine::BareOrQuotedPath(path); }

    // Loads `bytes` as the manager's file and returns what the load printed.
    template <class Manager>
    std::string LoadFrom(Manager& manager, const std::string& bytes)
    {
        // Every call writes the same list.init, so a second LoadFrom in one test replaces the
        // first file's bytes; the printed text is returned so messages can be compared exactly.
        manager.m_fileName = File("list.init").string();
        WriteBytes(manager.m_fileName, bytes);
        return zttest::CaptureStdout([&] { manager.Load(); });
    }

    // Saves to saved.init rather than the loaded file and returns the bytes on disk; m_fileName is
    // left pointing at saved.init, and Save's own messages are discarded.
    template <class Manager>
    std::string Saved(Manager& manager)
    {
        manager.m_fileName = File("saved.init").string();
        zttest::CaptureStdout([&] { manager.Save(); });
        return ReadBytes(manager.m_fileName);
    }

    // Initialised per fixture instance, so each test's files live in their own folder.
    fs::path dir = zttest::MakeTempDir("resource-lists");
};

// ---------------------------------------------------------------------------------------------
// Material list

TEST_F(ResourceListTest, MaterialListIsWrittenCompactInMemberOrderWithJsonEscapes)
{
    MaterialManager materials;
    // An empty manager writes exactly "[]": no whitespace and no trailing newline.
    EXPECT_EQ(Saved(materials), "[]");

    // Fields are the four texture paths (diffuse, specular, normal, displacement), the name and a
    // handle; the handle 7 does not appear in the output, only the name and paths, keyed mat,
    // diff, spec, nrm, disp.
    materials.m_materials.push_back(
        MaterialInfo{{"textures/diff/stone.png", "", "textures/nrm/stone_n.png", ""}, "stone", 7});
    materials.m_materials.push_back(
        MaterialInfo{{"a\"b\\c", "tab\there", "\x01\x7f", "\xc3\xa9/x"}, "odd", 0});
    EXPECT_EQ(Saved(materials),
              "[{\"mat\":\"stone\",\"diff\":\"textures/diff/stone.png\",\"spec\":\"\","
              "\"nrm\":\"textures/nrm/stone_n.png\",\"disp\":\"\"},"
              "{\"mat\":\"odd\",\"diff\":\"a\\\"b\\\\c\",\"spec\":\"tab\\there\","
              "\"nrm\":\"\\u0001\x7f\",\"disp\":\"\xc3\xa9/x\"}]");
}

TEST_F(ResourceListTest, MaterialLoaderTakesCompleteElementsAndTheLaterDuplicateName)
{
    MaterialManager materials;
    // Record numbers count every array element from 0: record 1 lacks "disp", record 2 has a
    // numeric "diff", records 3 and 4 are not objects, record 5 carries an unknown key and is
    // still taken, and record 6 repeats "a"; CRLF between elements is plain whitespace.
    const std::string printed = LoadFrom(
        materials,
        "[{\"mat\":\"a\",\"diff\":\"d.png\",\"spec\":\"\",\"nrm\":\"\",\"disp\":\"\"},\r\n"
        " {\"mat\":\"nodisp\",\"diff\":\"\",\"spec\":\"\",\"nrm\":\"\"},\n"
        " {\"mat\":\"numeric\",\"diff\":1,\"spec\":\"\",\"nrm\":\"\",\"disp\":\"\"},\n"
        " \"not an object\", 5,\n"
        " {\"extra\":true,\"mat\":\"b\",\"diff\":\"\",\"spec\":\"s.png\",\"nrm\":\"\",\"disp\":\"\"},\n"
        " {\"mat\":\"a\",\"diff\":\"d2.png\",\"spec\":\"\",\"nrm\":\"\",\"disp\":\"\"}]");
    const std::string file = Shown(materials.m_fileName);
    EXPECT_EQ(printed,
              file + ": record 1 is not used (\"disp\" is missing); it is kept as it is in the file\n" +
              file + ": record 2 is not used (\"diff\" is not a string); it is kept as it is in the file\n" +
              file + ": record 3 is not used (not an object); it is kept as it is in the file\n" +
              file + ": record 4 is not used (not an object); it is kept as it is in the file\n");
    // Only accepted records enter m_materials, in file order: a (d.png), b, a (d2.png).
    ASSERT_EQ(materials.m_materials.size(), 3u);
    EXPECT_EQ(materials.m_materials[0].m_textures.m_diffuse, "d.png");
    EXPECT_EQ(materials.m_materials[1].m_textures.m_specular, "s.png");
    // Loading builds nothing, so every handle is still 0.
    for (const MaterialInfo& info : materials.m_materials)
        EXPECT_EQ(info.m_materialHandle, 0);
    // The later "a" is indexed (2, not 0); "nodisp" was rejected so it has no index, and an
    // unknown name's handle is 0.
    EXPECT_EQ(materials.GetMaterialIndex("a"), 2);
    EXPECT_EQ(materials.GetMaterialIndex("b"), 1);
    EXPECT_EQ(materials.GetMaterialIndex("nodisp"), -1);
    EXPECT_EQ(materials.GetMaterialHandle("unknown"), 0);
}

// Each list names its own file in the message; the model and mesh lists keep the material
// list's words, as they always have.
TEST_F(ResourceListTest, MalformedListsPrintOneLineAndAreNotOverwrittenAtExit)
{
    struct Case {
        const char* name;
        std::string bytes;
        // Nothing is built or saved here; the flag only says which bytes the file must hold after
        // the save.
        bool kept;  // false: the file held nothing, so saving over it loses nothing
    };
    // Three files that are not one valid array (a syntax error, an object root, text after a
    // complete array) and two that hold no JSON value at all.
    const Case cases[] = {
        {"syntax error", "[{\"mat\":\"a\",}]", true},
        {"object root", "{\"mat\":\"a\"}", true},
        {"trailing text", "[] []", true},
        {"empty file", "", false},
        {"white space", " \r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh managers per case, so nothing loaded in one case carries into the next; the three
        // file names are reused and rewritten.
        MaterialManager materials;
        MeshManager meshes;
        ModelManager models;
        const std::string materialFile = File("material.init").string();
        const std::string meshFile = File("mesh.init").string();
        const std::string modelFile = File("model.init").string();
        materials.m_fileName = materialFile;
        meshes.m_fileName = meshFile;
        models.m_fileName = modelFile;
        for (const std::string& file : {materialFile, meshFile, modelFile})
            WriteBytes(file, c.bytes);

        const std::string printed = zttest::CaptureStdout([&] {
            materials.Load();
            meshes.Load();
            models.Load();
        });
        // Each manager names its own file, but all three use the material list's wording, in load
        // order.
        EXPECT_EQ(printed, Shown(materialFile) + " is not a proper array of materials info\n" + Shown(meshFile) +
                               " is not a proper array of materials info\n" + Shown(modelFile) +
                               " is not a proper array of materials info\n");
        EXPECT_TRUE(materials.m_materials.empty());
        EXPECT_TRUE(meshes.m_meshes.empty());
        EXPECT_TRUE(models.m_models.empty());

        // For a kept file Save leaves the bytes alone and prints that it was not rewritten; for an
        // empty or whitespace-only file it writes "[]". Only the material list's message is
        // checked.
        const std::string saved = zttest::CaptureStdout([&] {
            materials.Save();
            meshes.Save();
            models.Save();
        });
        for (const std::string& file : {materialFile, meshFile, modelFile})
            EXPECT_EQ(ReadBytes(file), c.kept ? c.bytes : "[]") << file;
        if (c.kept) {
            EXPECT_NE(saved.find(Shown(materialFile) + " was not rewritten"), std::string::npos);
        }
    }
}

// The save at exit puts an empty list where a missing one was: each says so once.
TEST_F(ResourceListTest, MissingListLoadsNothingAndSaysSo)
{
    MaterialManager materials;
    MeshManager meshes;
    ModelManager models;
    // Names that are never written, so each Load finds no file.
    materials.m_fileName = File("none1").string();
    meshes.m_fileName = File("none2").string();
    models.m_fileName = File("none3").string();
    std::string expected;
    for (const std::string& name : {materials.m_fileName, meshes.m_fileName, models.m_fileName})
        expected += Shown(name) + " was not found: the list starts empty and is written at exit\n";
    EXPECT_EQ(zttest::CaptureStdout([&] {
                  materials.Load();
                  meshes.Load();
                  models.Load();
              }),
              expected);
    EXPECT_TRUE(materials.m_materials.empty() && meshes.m_meshes.empty() && models.m_models.empty());
}

TEST_F(ResourceListTest, AddingAKnownMaterialRebuildsEveryRecordOfThatName)
{
    zttest::NullRenderer3D renderer;
    MaterialManager materials;
    // Records 0 and 2 share the name "a", so one Add must reach both.
    LoadFrom(materials,
             "[{\"mat\":\"a\",\"diff\":\"1.png\",\"spec\":\"\",\"nrm\":\"\",\"disp\":\"\"},"
             "{\"mat\":\"b\",\"diff\":\"2.png\",\"spec\":\"\",\"nrm\":\"\",\"disp\":\"\"},"
             "{\"mat\":\"a\",\"diff\":\"3.png\",\"spec\":\"\",\"nrm\":\"\",\"disp\":\"\"}]");

    // AddMaterial makes exactly one renderer material even though two records carry the name.
    const uint32_t before = renderer.GetMaterialCount();
    const int32_t handle = materials.AddMaterial(renderer, "a", MaterialTextures{"new.png", "", "", ""});
    EXPECT_EQ(renderer.GetMaterialCount(), before + 1);
    // A known name appends no record, and the name's index stays at the later record, 2.
    EXPECT_EQ(materials.m_materials.size(), 3u);
    EXPECT_EQ(materials.GetMaterialIndex("a"), 2);
    // Both "a" records, at 0 and 2, take the new textures and the one new handle.
    for (size_t i : {size_t{0}, size_t{2}}) {
        EXPECT_EQ(materials.m_materials[i].m_textures.m_diffuse, "new.png");
        EXPECT_EQ(materials.m_materials[i].m_materialHandle, handle);
    }

    // All four paths empty: the renderer's default material, and still a record.
    EXPECT_EQ(materials.AddMaterial(renderer, "plain", MaterialTextures{}), 0);
    // The new name is appended after the three loaded records, at index 3.
    EXPECT_EQ(materials.GetMaterialIndex("plain"), 3);

    // Removing b re-indexes what follows it.
    materials.RemoveMaterial("b");
    // After b at index 1 goes, the list is a, a, plain: the later a moves from 2 to 1 and plain
    // from 3 to 2.
    ASSERT_EQ(materials.m_materials.size(), 3u);
    EXPECT_EQ(materials.GetMaterialIndex("b"), -1);
    EXPECT_EQ(materials.GetMaterialIndex("a"), 1);
    EXPECT_EQ(materials.GetMaterialIndex("plain"), 2);
    // An unknown name removes nothing and leaves the list at three records.
    materials.RemoveMaterial("nobody");
    EXPECT_EQ(materials.m_materials.size(), 3u);
}

TEST_F(ResourceListTest, MaterialJobsBuildOneRecordEachAndSurviveADeletedRecord)
{
    zttest::NullRenderer3D renderer;
    zttest::JobQueueApp app;
    MaterialManager materials;
    LoadFrom(materials,
             "[{\"mat\":\"a\",\"diff\":\"textures/diff/a.png\",\"spec\":\"\",\"nrm\":\"n.png\",\"disp\":\"\"},"
             "{\"mat\":\"b\",\"diff\":\"\",\"spec\":\"\",\"nrm\":\"\",\"disp\":\"\"},"
             "{\"mat\":\"c\",\"diff\":\"c.png\",\"spec\":\"\",\"nrm\":\"\",\"disp\":\"\"}]");
    // One job per record is queued and none has run yet, so the first record's handle is still 0.
    materials.QueueBuildJobs(renderer, app);
    EXPECT_EQ(app.GetPendingJobCount(), 3u);
    ASSERT_EQ(materials.m_materials.size(), 3u);
    EXPECT_EQ(materials.m_materials[0].m_materialHandle, 0);

    // Running one job builds only record 0; its renderer material carries the listed diffuse and
    // normal paths.
    app.RunNextJob();
    const int32_t a = materials.m_materials[0].m_materialHandle;
    EXPECT_GT(a, 0);
    EXPECT_EQ(renderer.GetTexturePath(renderer.GetMaterial(a).m_diffuseTexture), "textures/diff/a.png");
    EXPECT_EQ(renderer.GetTexturePath(renderer.GetMaterial(a).m_normalTexture), "n.png");

    // The editor deletes a material while the loading screen still has its job queued.
    materials.RemoveMaterial("c");
    // The two jobs left (b and c) still run after c's record is gone; b stays at handle 0 like any
    // material with no textures, and a keeps the handle it already had.
    EXPECT_EQ(app.DrainJobs(), 2);
    EXPECT_EQ(materials.m_materials[1].m_materialHandle, 0);  // b has no textures
    EXPECT_EQ(materials.GetMaterialHandle("a"), a);
}

// ---------------------------------------------------------------------------------------------
// Mesh list

MeshBuildInfo Mesh(std::string name, int32_t type, int32_t stacks, int32_t slices, float start,
                   float end, float minor, std::string path, std::string file)
{
    // Argument order follows the record: name, kind, stacks, slices, start angle, end angle, minor
    // factor, folder, file.
    return MeshBuildInfo{std::move(name), type, stacks, slices, start, end, minor,
                         std::move(path), std::move(file)};
}

TEST_F(ResourceListTest, MeshListIsWrittenCompactWithShortestRoundTripFloats)
{
    MeshManager meshes;
    EXPECT_EQ(Saved(meshes), "[]");

    // The end angle is negative zero, which must keep its sign through the writer and loader.
    meshes.m_meshes.push_back(Mesh("ball", 3, 8, 16, 0.0f, -0.0f, 0.5f, "", ""));
    // Counts are written as given, negative stacks and INT32_MAX slices included, with no clamping
    // on save.
    meshes.m_meshes.push_back(Mesh("ring", 5, -2, 2147483647, 0.4f, 1e-7f, 1000.0f, "", ""));
    meshes.m_meshes.push_back(Mesh("gun", 8, 0, 0, 2.2f, 0.1f, 1e21f, "models/", "gun.obj"));
    // Each float is written as the shortest decimal of its double value: 0.4f gives
    // 0.4000000059604645, whole values keep ".0", -0.0 keeps its sign and 1e21f switches to
    // exponent form.
    EXPECT_EQ(Saved(meshes),
              "[{\"MeshName\":\"ball\",\"MeshType\":3,\"MeshStacks\":8,\"MeshSlices\":16,"
              "\"MeshStartAngle\":0.0,\"MeshEndAngle\":-0.0,\"MeshMinorFactor\":0.5,"
              "\"MeshFilePath\":\"\",\"MeshFileName\":\"\"},"
              "{\"MeshName\":\"ring\",\"MeshType\":5,\"MeshStacks\":-2,\"MeshSlices\":2147483647,"
              "\"MeshStartAngle\":0.4000000059604645,\"MeshEndAngle\":1.0000000116860974e-7,"
              "\"MeshMinorFactor\":1000.0,\"MeshFilePath\":\"\",\"MeshFileName\":\"\"},"
              "{\"MeshName\":\"gun\",\"MeshType\":8,\"MeshStacks\":0,\"MeshSlices\":0,"
              "\"MeshStartAngle\":2.200000047683716,\"MeshEndAngle\":0.10000000149011612,"
              "\"MeshMinorFactor\":1.0000000200408774e21,\"MeshFilePath\":\"models/\","
              "\"MeshFileName\":\"gun.obj\"}]");

    // Every field, used by its kind or not, comes back, and the next save is the same bytes.
    const std::string first = ReadBytes(meshes.m_fileName);
    // LoadFrom writes the saved bytes to list.init and Saved writes saved.init, so the final
    // comparison reads two different files.
    MeshManager again;
    LoadFrom(again, first);
    ASSERT_EQ(again.m_meshes.size(), 3u);
    EXPECT_EQ(again.m_meshes[1].m_stacks, -2);
    // Exact float equality holds because the printed double converts back to the same float.
    EXPECT_EQ(again.m_meshes[1].m_startAngle, 0.4f);
    EXPECT_EQ(again.m_meshes[1].m_endAngle, 1e-7f);
    // EXPECT_EQ cannot tell 0.0 from -0.0, so the sign is checked on its own.
    EXPECT_TRUE(std::signbit(again.m_meshes[0].m_endAngle));
    EXPECT_EQ(again.m_meshes[2].m_filePath, "models/");
    EXPECT_EQ(Saved(again), first);
}

TEST_F(ResourceListTest, NonFiniteMeshValuesAreWrittenAsNumbersAndTheFileStaysWhole)
{
    MeshManager meshes;
    meshes.m_meshes.push_back(Mesh("bad", 5, 4, 4, std::numeric_limits<float>::quiet_NaN(),
                                   std::numeric_limits<float>::infinity(),
                                   -std::numeric_limits<float>::infinity(), "", ""));
    meshes.m_meshes.push_back(Mesh("after", 2, 0, 0, 0.0f, 0.0f, 0.0f, "", ""));
    // Set directly rather than through Saved, because the reload below must read this same file.
    meshes.m_fileName = File("mesh.init").string();
    const std::string printed = zttest::CaptureStdout([&] { meshes.Save(); });
    // The message names the field; per the reload below, NaN comes back as 0, +inf as the float
    // maximum and -inf as its negative.
    EXPECT_NE(printed.find("\"MeshStartAngle\" is not a finite number"), std::string::npos);

    MeshManager again;
    again.m_fileName = meshes.m_fileName;
    // The reload prints nothing, so the file is a valid array and both records, including the one
    // after the bad values, are accepted.
    EXPECT_EQ(zttest::CaptureStdout([&] { again.Load(); }), "");
    ASSERT_EQ(again.m_meshes.size(), 2u);
    EXPECT_EQ(again.m_meshes[0].m_startAngle, 0.0f);
    EXPECT_EQ(again.m_meshes[0].m_endAngle, std::numeric_limits<float>::max());
    EXPECT_EQ(again.m_meshes[0].m_minorFactor, -std::numeric_limits<float>::max());
    EXPECT_EQ(again.m_meshes[1].m_name, "after");
}

TEST_F(ResourceListTest, MeshLoaderTakesOnlyElementsWithEveryMemberInItsExactForm)
{
    // One member of a good element replaced by the text given; accepted or not.
    const std::string good =
        "\"MeshName\":\"m\",\"MeshType\":3,\"MeshStacks\":4,\"MeshSlices\":5,"
        "\"MeshStartAngle\":0.0,\"MeshEndAngle\":0.0,\"MeshMinorFactor\":0.0,"
        "\"MeshFilePath\":\"\",\"MeshFileName\":\"\"";
    struct Case {
        const char* from;
        const char* to;
        bool accepted;
    };
    // Angles need a fraction or exponent and must fit a float (3.4028234e38 does, 3.5e38 does
    // not); integer members need a plain integer literal within int32 (INT32_MIN passes, INT32_MAX
    // + 1 fails); strings, missing members and null are rejected, while an extra member is
    // ignored.
    const Case cases[] = {
        {"\"MeshStartAngle\":0.0", "\"MeshStartAngle\":0", false},
        {"\"MeshStartAngle\":0.0", "\"MeshStartAngle\":1e2", true},
        {"\"MeshStartAngle\":0.0", "\"MeshStartAngle\":-2.5E-3", true},
        {"\"MeshStartAngle\":0.0", "\"MeshStartAngle\":3.4028234e38", true},
        {"\"MeshStartAngle\":0.0", "\"MeshStartAngle\":3.5e38", false},
        {"\"MeshMinorFactor\":0.0", "\"MeshMinorFactor\":\"0.0\"", false},
        {"\"MeshType\":3", "\"MeshType\":3.0", false},
        {"\"MeshType\":3", "\"MeshType\":3e0", false},
        {"\"MeshStacks\":4", "\"MeshStacks\":2147483648", false},
        {"\"MeshStacks\":4", "\"MeshStacks\":-2147483648", true},
        {"\"MeshSlices\":5,", "", false},
        {"\"MeshFileName\":\"\"", "\"MeshFileName\":null", false},
        {"\"MeshName\":\"m\"", "\"Other\":1,\"MeshName\":\"m\"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        std::string element = good;
        // Replaces the first match only; the MeshSlices case includes its comma so the element
        // stays valid JSON once the member is removed.
        element.replace(element.find(c.from), std::string(c.from).size(), c.to);
        MeshManager meshes;
        // The trailing [] is record 2 and is rejected as not an object in every case, while record
        // 1 is always the good element; so the count is 2 when the edited element is accepted and
        // 1 when it is not.
        const std::string printed = LoadFrom(meshes, "[{" + element + "},{" + good + "},[]]");
        EXPECT_EQ(printed.find(": record 0 is not used") == std::string::npos, c.accepted) << printed;
        EXPECT_NE(printed.find(": record 2 is not used (not an object)"), std::string::npos);
        EXPECT_EQ(meshes.m_meshes.size(), c.accepted ? 2u : 1u);
    }
}

TEST_F(ResourceListTest, MeshJobsBuildTheListAndTheFirstOfTwoNamesWins)
{
    zttest::NullRenderer3D renderer;
    zttest::JobQueueApp app;
    MeshManager meshes;
    // Kinds 1, 2, 3, 9, 6 and 8; "ball" appears twice with different kinds, and the file mesh
    // loads a cube model shipped with the runtime.
    meshes.m_meshes = {
        Mesh("shared", 1, 0, 0, 0.0f, 0.0f, 0.0f, "", ""),
        Mesh("own", 2, 0, 0, 0.0f, 0.0f, 0.0f, "", ""),
        Mesh("ball", 3, 4, 6, 0.0f, 0.0f, 0.0f, "", ""),
        Mesh("never", 9, 0, 0, 0.0f, 0.0f, 0.0f, "", ""),
        Mesh("ball", 6, 1, 1, 0.0f, 0.0f, 0.0f, "", ""),
        Mesh("file", 8, 0, 0, 0.0f, 0.0f, 0.0f, zttest::RuntimeDir().string() + "/models", "cube1cm.obj"),
    };
    // Before QueueBuildJobs a listed name resolves to -1.
    EXPECT_EQ(meshes.GetMesh("ball"), -1);

    const uint32_t before = renderer.GetMeshCount();
    meshes.QueueBuildJobs(renderer, app);
    // QueueBuildJobs makes the default cube at once, before any job runs, and queues five jobs
    // because the kind-9 record gets none.
    EXPECT_EQ(renderer.GetMeshCount(), before + 1);  // the default cube, at once
    EXPECT_EQ(app.GetPendingJobCount(), 5u);         // kind 9 builds nothing
    // While the jobs wait, a listed name resolves to the default cube.
    EXPECT_EQ(meshes.GetMesh("ball"), meshes.m_defaultCubeMesh);

    // An Add while the jobs wait appends a record and may move the others.
    meshes.AddSphereMesh(renderer, "late", 2, 2);
    // Reserving past the current capacity makes the vector reallocate, so the waiting jobs must
    // reach records that have moved in memory.
    meshes.m_meshes.reserve(meshes.m_meshes.capacity() + 16);

    app.DrainJobs();
    EXPECT_EQ(meshes.GetMesh("shared"), meshes.m_defaultCubeMesh);
    EXPECT_NE(meshes.GetMesh("own"), meshes.m_defaultCubeMesh);
    EXPECT_EQ(meshes.m_meshHandles.count("never"), 0u);
    // Five names have handles: shared, own, ball, file, and late from the Add; "never" has none.
    EXPECT_EQ(meshes.m_meshHandles.size(), 5u);
    // Both "ball" records were built; the sphere, built first, keeps the name.
    EXPECT_EQ(renderer.GetMeshCount(), before + 1 + 4 + 1);  // kind 1 shares the cube
    EXPECT_LT(meshes.GetMesh("ball"), meshes.GetMesh("file"));
    // A nonzero index count shows the .obj file was actually read.
    EXPECT_GT(renderer.GetRawModel(static_cast<uint32_t>(meshes.GetMesh("file"))).m_indexCount, 0u);
    // An unknown name falls back to the default cube.
    EXPECT_EQ(meshes.GetMesh("unknown"), meshes.m_defaultCubeMesh);
}

// A mesh's name and a model's path come from "mesh.init" and may hold anything a JSON string
// can: the lines that name them quote them as the settings lines quote a name.
TEST_F(ResourceListTest, MeshNamesAndModelPathsAreQuotedEscapedInTheBuildLines)
{
    zttest::NullRenderer3D renderer;
    zttest::JobQueueApp app;
    MeshManager meshes;
    // The first name holds an ESC byte, a newline and quotes, and its kind-3 record has 0 stacks;
    // the second record points at a file that does not exist in the temp folder, named with ESC
    // and a newline.
    LoadFrom(meshes,
             "[{\"MeshName\":\"orb\\u001b[31m\\nmesh \\\"x\\\"\",\"MeshType\":3,\"MeshStacks\":0,"
             "\"MeshSlices\":8,\"MeshStartAngle\":0.0,\"MeshEndAngle\":0.0,\"MeshMinorFactor\":0.0,"
             "\"MeshFilePath\":\"\",\"MeshFileName\":\"\"},"
             "{\"MeshName\":\"statue\",\"MeshType\":8,\"MeshStacks\":0,\"MeshSlices\":0,"
             "\"MeshStartAngle\":0.0,\"MeshEndAngle\":0.0,\"MeshMinorFactor\":0.0,"
             "\"MeshFilePath\":" + JsonString(dir.string()) + ",\"MeshFileName\":\"no\\u001b[2J\\nsuch.obj\"}]");
    ASSERT_EQ(meshes.m_meshes.size(), 2u);
    const std::string printed = zttest::CaptureStdout([&] {
        meshes.QueueBuildJobs(renderer, app);
        app.DrainJobs();
    });
    EXPECT_NE(printed.find("mesh \"orb\\u001B[31m\\nmesh \\\"x\\\"\": 0 stacks is out of range, building it with 1\n"),
              std::string::npos)
        << printed;
    // The whole path is quoted as the line quotes a path, whatever the folder's part holds.
    const std::string model = ztengine::QuotedPath(dir.string() + "/no\x1b[2J\nsuch.obj");
    EXPECT_NE(printed.find("Unable to open file " + model + ".\n"), std::string::npos) << printed;
    // The escaped end of the path is checked literally as well, so the expected form does not rest
    // on QuotedPath alone.
    EXPECT_NE(printed.find("/no\\u001B[2J\\nsuch.obj\".\n"), std::string::npos) << printed;
    // No raw ESC byte reaches the console.
    EXPECT_EQ(printed.find('\x1b'), std::string::npos);
}

TEST_F(ResourceListTest, MeshAddOperationsRecordTheirKindAndKeepUnusedFields)
{
    zttest::NullRenderer3D renderer;
    MeshManager meshes;
    // Set by hand because QueueBuildJobs, which would make it, is not called here.
    meshes.m_defaultCubeMesh = renderer.CreateCubeMesh();

    const int32_t torus = meshes.AddTorusMesh(renderer, "t", 8, 8, 0.25f, 0.5f, 0.75f);
    EXPECT_EQ(meshes.GetMesh("t"), torus);
    // A second Add of a known name replaces that name's record and handle instead of appending.
    const int32_t sphere = meshes.AddSphereMesh(renderer, "t", 3, 4);
    EXPECT_NE(sphere, torus);
    EXPECT_EQ(meshes.GetMesh("t"), sphere);
    ASSERT_EQ(meshes.m_meshes.size(), 1u);
    const MeshBuildInfo& t = meshes.m_meshes[0];
    // The sphere takes only stacks and slices, so the torus's angles and minor factor stay in the
    // replaced record.
    EXPECT_EQ(t.m_type, 3);
    EXPECT_EQ(t.m_stacks, 3);
    EXPECT_EQ(t.m_slices, 4);
    EXPECT_EQ(t.m_startAngle, 0.25f);
    EXPECT_EQ(t.m_endAngle, 0.5f);
    EXPECT_EQ(t.m_minorFactor, 0.75f);

    // A cube is recorded as the shared kind but gets a cube of its own.
    const int32_t cube = meshes.AddCubeMesh(renderer, "c");
    EXPECT_NE(cube, meshes.m_defaultCubeMesh);
    // Kind 1 is the same kind the jobs test shows sharing the default cube.
    EXPECT_EQ(meshes.m_meshes[1].m_type, 1);

    const std::string models = zttest::RuntimeDir().string() + "/models/";
    // The folder is recorded exactly as passed, trailing slash included, and the unused counts
    // stay 0.
    meshes.AddCustomMesh(renderer, "f", models.c_str(), "cube1cm.obj");
    EXPECT_EQ(meshes.m_meshes[2].m_type, 8);
    EXPECT_EQ(meshes.m_meshes[2].m_filePath, models);
    EXPECT_EQ(meshes.m_meshes[2].m_stacks, 0);

    // A mistyped count is built within bounds instead of taking the memory; the record keeps it.
    const std::string printed =
        zttest::CaptureStdout([&] { meshes.AddPlaneMesh(renderer, "p", -1, 100000); });
    EXPECT_NE(printed.find("-1 stacks is out of range"), std::string::npos);
    EXPECT_EQ(meshes.m_meshes[3].m_stacks, -1);
    EXPECT_EQ(meshes.m_meshes[3].m_slices, 100000);

    // The record goes (4 to 3) and its name then resolves to the default cube.
    meshes.RemoveMesh("t");
    EXPECT_EQ(meshes.m_meshes.size(), 3u);
    EXPECT_EQ(meshes.GetMesh("t"), meshes.m_defaultCubeMesh);
}

// ---------------------------------------------------------------------------------------------
// Model list

TEST_F(ResourceListTest, ModelListIsWrittenCompactAndAModelWithoutAnimationsShowsOneEmptyName)
{
    ModelManager models;
    // An empty model list writes exactly "[]".
    EXPECT_EQ(Saved(models), "[]");

    RecordingRenderer renderer;
    MaterialManager materials;
    MeshManager meshes;
    // Set by hand because no mesh jobs run in this test.
    meshes.m_defaultCubeMesh = renderer.CreateCubeMesh();
    // Field order is material, mesh, model name, animations, handle, while the writer's key order
    // is ModelName, MeshName, MaterialName, AnimationNames.
    models.m_models.push_back(ModelInfo{"red", "arrow", "arrowmodel", {}, -1});
    // A record pushed with no animations writes [], but AddModel with none records one empty name;
    // the material and mesh managers here are empty, so the names are unknown to them.
    models.AddModel(renderer, "CoinModel", materials, meshes, "coin", "gold", {});
    EXPECT_EQ(Saved(models),
              "[{\"ModelName\":\"arrowmodel\",\"MeshName\":\"arrow\",\"MaterialName\":\"red\","
              "\"AnimationNames\":[]},{\"ModelName\":\"CoinModel\",\"MeshName\":\"coin\","
              "\"MaterialName\":\"gold\",\"AnimationNames\":[\"\"]}]");

    // Re-creating it from its record must not ask for an animation file named "".
    models.AddModel(renderer, "CoinModel", materials, meshes, "coin", "gold",
                    models.m_models[1].m_animationNames);
    // Empty names are skipped, so the CoinModel rebuild with [""] asks for nothing and only the
    // two real paths reach LoadAnimation, in order.
    models.AddModel(renderer, "walker", materials, meshes, "m", "x",
                    {"animation/a.fbx", "", "animation/b.fbx"});
    EXPECT_EQ(renderer.animationLoads,
              (std::vector<std::string>{"animation/a.fbx", "animation/b.fbx"}));
}

TEST_F(ResourceListTest, ModelLoaderNeedsTheThreeNamesAndTakesStringAnimations)
{
    ModelManager models;
    // Record 0 has no AnimationNames at all and is accepted with an empty list; records 1 to 4
    // fail for the reasons printed below.
    const std::string printed = LoadFrom(
        models,
        "[{\"ModelName\":\"a\",\"MeshName\":\"m\",\"MaterialName\":\"x\"},"
        "{\"ModelName\":\"b\",\"MeshName\":\"m\"},"
        "{\"ModelName\":\"c\",\"MeshName\":\"m\",\"MaterialName\":\"x\","
        "\"AnimationNames\":[\"one\",2,\"\",\"two\"]},"
        "{\"ModelName\":\"d\",\"MeshName\":\"m\",\"MaterialName\":\"x\",\"AnimationNames\":\"one\"},"
        "7]");
    // A record with a missing name or animations that are not all names is reported and kept
    // as it stands for the next save, rather than used with its animations cut.
    const std::string file = Shown(models.m_fileName);
    EXPECT_EQ(printed,
              file + ": record 1 is not used (\"MaterialName\" is missing); it is kept as it is in the file\n" +
              file + ": record 2 is not used (\"AnimationNames\" holds a value that is not a string); it is kept as it is in the file\n" +
              file + ": record 3 is not used (\"AnimationNames\" is not an array); it is kept as it is in the file\n" +
              file + ": record 4 is not used (not an object); it is kept as it is in the file\n");
    ASSERT_EQ(models.m_models.size(), 1u);
    EXPECT_TRUE(models.m_models[0].m_animationNames.empty());
    // Loading builds nothing: handles stay -1 and no name has a model handle yet.
    for (const ModelInfo& info : models.m_models)
        EXPECT_EQ(info.m_modelHandle, -1);
    EXPECT_TRUE(models.m_modelHandles.empty());
    // With nothing built, the name gives 0.
    EXPECT_EQ(models.GetModel("a"), 0);
}

TEST_F(ResourceListTest, BuildModelsResolvesNamesAndFallsBackToTheDefaultCube)
{
    RecordingRenderer renderer;
    zttest::JobQueueApp app;
    MaterialManager materials;
    MeshManager meshes;
    ModelManager models;
    // Filled by hand instead of loaded, so the name-to-index map is set alongside the records.
    materials.m_materials = {MaterialInfo{{"r.png", "", "", ""}, "red", 0},
                             MaterialInfo{{"g.png", "", "", ""}, "gold", 0}};
    materials.m_materialIndices = {{"red", 0}, {"gold", 1}};
    meshes.m_meshes = {Mesh("arrow", 3, 4, 4, 0.0f, 0.0f, 0.0f, "", ""),
                       Mesh("coin", 4, 4, 4, 0.0f, 0.0f, 0.0f, "", "")};
    // Records: one with an animation, CoinModel, one naming an unknown mesh and material, and a
    // second CoinModel.
    models.m_models = {ModelInfo{"red", "arrow", "arrowmodel", {"animation/x.fbx"}, -1},
                       ModelInfo{"gold", "coin", "CoinModel", {}, -1},
                       ModelInfo{"nosuch", "nosuch", "Fallback", {}, -1},
                       ModelInfo{"red", "coin", "CoinModel", {}, -1}};
    // Materials and meshes are built first so BuildModels can resolve their handles.
    materials.QueueBuildJobs(renderer, app);
    meshes.QueueBuildJobs(renderer, app);
    app.DrainJobs();

    // Taken before the models exist, a reference is to the default model: it shows the cube
    // once that is built (a copy would keep 0, whatever model 0 turns out to be).
    int32_t& early = models.GetModel("arrowmodel");
    EXPECT_EQ(early, 0);

    const std::string printed = zttest::CaptureStdout(
        [&] { models.BuildModels(renderer, materials, meshes); });
    // The animation search prints that it found no files, and no LoadAnimation call reaches the
    // renderer.
    EXPECT_NE(printed.find("No files found for: animation/*.FBX"), std::string::npos);
    EXPECT_TRUE(renderer.animationLoads.empty());

    // The renderer's record for a model handle, holding the mesh and material it was built with.
    auto batch = [&](int32_t model) { return renderer.GetModel(static_cast<uint32_t>(model)); };
    const int32_t arrow = models.GetModel("arrowmodel");
    EXPECT_EQ(models.m_models[0].m_modelHandle, arrow);
    EXPECT_EQ(batch(arrow).m_mesh, meshes.GetMesh("arrow"));
    EXPECT_EQ(batch(arrow).m_material, materials.GetMaterialHandle("red"));
    EXPECT_NE(batch(arrow).m_material, 0);
    // Unknown material and mesh names give material 0 and the default cube.
    EXPECT_EQ(batch(models.GetModel("Fallback")).m_material, 0);
    EXPECT_EQ(batch(models.GetModel("Fallback")).m_mesh, meshes.m_defaultCubeMesh);
    // The later of two records of a name wins.
    EXPECT_EQ(models.GetModel("CoinModel"), models.m_models[3].m_modelHandle);
    EXPECT_NE(models.m_models[1].m_modelHandle, models.m_models[3].m_modelHandle);

    // An unknown name: the default model, a new cube of its own with the default material.
    const int32_t fallback = models.GetModel("KoboldModel");
    // Every unknown name returns the same m_defaultModel; its value is the newest renderer model,
    // built with its own cube mesh and material 0.
    EXPECT_EQ(&models.GetModel("KoboldModel"), &models.m_defaultModel);
    EXPECT_EQ(fallback, static_cast<int32_t>(renderer.GetModelCount()) - 1);
    EXPECT_EQ(batch(fallback).m_material, 0);
    EXPECT_NE(batch(fallback).m_mesh, meshes.m_defaultCubeMesh);

    // The reference taken before follows a rebuild of its name.
    int32_t& coin = models.GetModel("CoinModel");
    // Rebuilding a known name updates both CoinModel records, handle and mesh name, and the
    // earlier reference reads the new handle.
    const int32_t rebuilt = models.AddModel(renderer, "CoinModel", materials, meshes, "arrow",
                                            "gold", {});
    EXPECT_EQ(coin, rebuilt);
    EXPECT_EQ(models.m_models[1].m_modelHandle, rebuilt);
    EXPECT_EQ(models.m_models[3].m_modelHandle, rebuilt);
    EXPECT_EQ(models.m_models[3].m_meshName, "arrow");
    // `early` was taken before BuildModels, so it refers to m_defaultModel and now reads that
    // model's handle.
    EXPECT_EQ(early, fallback);

    models.RemoveModel("CoinModel");
    // The list goes from four records to three and the name no longer resolves, so GetModel gives
    // the default model's value.
    EXPECT_EQ(models.m_models.size(), 3u);
    EXPECT_EQ(models.GetModel("CoinModel"), fallback);
}

// A run that saves at exit leaves every shipped list exactly as it was authored.
TEST_F(ResourceListTest, ShippedListsAreInTheFormTheGameWritesBack)
{
    const fs::path data = zttest::DataDir();
    MaterialManager materials;
    MeshManager meshes;
    ModelManager models;
    const std::string materialBytes = ReadBytes(data / "material.init");
    const std::string meshBytes = ReadBytes(data / "mesh.init");
    const std::string modelBytes = ReadBytes(data / "model.init");
    // Loading each shipped list prints nothing, so no record in them is rejected.
    EXPECT_EQ(LoadFrom(materials, materialBytes), "");
    EXPECT_EQ(LoadFrom(meshes, meshBytes), "");
    EXPECT_EQ(LoadFrom(models, modelBytes), "");
    EXPECT_FALSE(materials.m_materials.empty());
    // Saving gives back each file byte for byte, so the shipped files are already in the writer's
    // form.
    EXPECT_EQ(Saved(materials), materialBytes);
    EXPECT_EQ(Saved(meshes), meshBytes);
    EXPECT_EQ(Saved(models), modelBytes);

    // Every model names a listed mesh and material (a missing one would silently be a cube).
    for (const ModelInfo& info : models.m_models) {
        SCOPED_TRACE(info.m_modelName);
        EXPECT_GE(materials.GetMaterialIndex(info.m_materialName), 0);
        bool meshListed = false;
        // Checked against the records directly, because GetMesh gives an unknown name the default
        // cube rather than a miss.
        for (const MeshBuildInfo& mesh : meshes.m_meshes)
            meshListed = meshListed || mesh.m_name == info.m_meshName;
        EXPECT_TRUE(meshListed);
    }
}

}  // namespace
