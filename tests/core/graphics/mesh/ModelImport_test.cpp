// Importing model files: first mesh only, skin weights, the skeleton and animations, and files
// that lack parts (no UVs, only lines, no animation, nothing readable at all).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "SceneFixtures.h"
#include "core/animation/Skeleton/AnimationLoader.h"
#include "core/graphics/framework/mesh/builders/CustomMeshBuilder.h"
#include "core/graphics/framework/mesh/core/MeshLoader.h"
#include "core/graphics/framework/mesh/import/AssimpModelImporter.h"
#include "core/util/QuotedName.h"
#include "support/TestSupport.h"

using namespace ztengine;
using namespace meshfixtures;
using ztmath::Matrix4x4;
using ztmath::Vector3;

namespace {

// The first object is one triangle near the origin. The second is two triangles on four vertices
// around (5, 5, 5), each more than 8 units from the origin.
const char* kTwoObjects =
    "o First\n"
    "v 0 0 0\nv 1 0 0\nv 0 1 0\n"
    "f 1 2 3\n"
    "o Second\n"
    "v 5 5 5\nv 6 5 5\nv 5 6 5\nv 6 6 5\n"
    "f 4 5 6\nf 5 7 6\n";

// One polyline through three vertices and no face.
const char* kLinesOnly =
    "v 0 0 0\nv 1 0 0\nv 1 1 0\n"
    "l 1 2 3\n";

// A quad of two triangles at z = 0, and a third triangle beside it, driven by six bones in a
// chain.
FixtureScene SkinnedQuad()
{
    FixtureScene scene;
    FixtureMesh mesh;
    mesh.name = "Quad";
    // Vertex 4 at (2, 0, 0) belongs only to the third triangle.
    mesh.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}};
    mesh.faces = {{0, 1, 2}, {1, 3, 2}, {1, 4, 3}};
    // Vertex 0 is pulled by all six bones, vertex 4 by the first five (a negative weight: none);
    // the heaviest of each (bones 5 and 4) lie past the four lowest bones.
    const float vertex0[6] = {0.05f, 0.30f, 0.10f, 0.25f, 0.02f, 0.28f};
    const float vertex4[6] = {0.10f, 0.05f, 0.15f, 0.10f, 0.60f, -1.0f};
    // Resulting influences: vertex 0 six, summing to 1.0; vertex 4 five, also 1.0; vertex 1 a
    // single zero weight; vertex 2 two, summing to 0.8; vertex 3 none.
    for (int b = 0; b < 6; ++b) {
        FixtureBone bone;
        bone.name = "Bone" + std::to_string(b);
        bone.weights.push_back({0u, vertex0[b]});
        // Skips the -1.0 entry, which is how vertex 4 ends with five influences rather than six.
        if (vertex4[b] >= 0.0f)
            bone.weights.push_back({4u, vertex4[b]});
        if (b == 0)
            bone.weights.push_back({1u, 0.0f});  // vertex 1: only a zero weight
        if (b == 2)
            bone.weights.push_back({2u, 0.2f});
        if (b == 4)
            bone.weights.push_back({2u, 0.6f});
        // Bone b sits b units up the chain; its offset undoes that.
        bone.offset = Translation(0.0f, -static_cast<float>(b), 0.0f);
        mesh.bones.push_back(bone);
    }
    scene.meshes.push_back(mesh);

    // Root is node 0 with parent -1, and QuadNode hangs under it.
    scene.nodes.push_back({"Root", -1, aiMatrix4x4(), {}});
    scene.nodes.push_back({"QuadNode", 0, aiMatrix4x4(), {0}});
    for (int b = 0; b < 6; ++b) {
        // Bone0 hangs under Root. Every later bone hangs under the node pushed just before it,
        // whose index is size() - 1, giving the chain Bone0, Bone1 and so on. Every bone but Bone0
        // moves 1 up from its parent, so bone b sits b units up.
        const int parent = b == 0 ? 0 : static_cast<int>(scene.nodes.size()) - 1;
        scene.nodes.push_back({"Bone" + std::to_string(b), parent,
                               b == 0 ? aiMatrix4x4() : Translation(0, 1, 0), {}});
    }
    return scene;
}

// One channel on Bone1 with keys at 0, 1 and 2 that all equal its node transform: 1 up, zero
// rotation, unit scale. Every sample of the clip is therefore the bind pose.
FixtureAnimation BindPoseAnimation(const std::string& name)
{
    FixtureAnimation animation;
    animation.name = name;
    animation.duration = 2.0;
    FixtureChannel channel;
    channel.node = "Bone1";
    for (double t : {0.0, 1.0, 2.0}) {
        channel.positions.push_back(VectorKeyAt(t, 0, 1, 0));
        channel.rotations.push_back(RotationKeyAt(t, aiVector3D(0, 0, 1), 0.0f));
        channel.scales.push_back(VectorKeyAt(t, 1, 1, 1));
    }
    animation.channels.push_back(channel);
    return animation;
}

std::string Str(const CountedString& s)
{
    // Uses the explicit size, so the copy does not depend on a terminating null.
    return std::string(s.c_str(), s.size());
}

// Vertex of a built mesh at a position; import may reorder vertices.
int FindVertex(const MeshInfo& mesh, const Vector3& position)
{
    // Linear search within 1e-5 that returns the first match, or -1 when no vertex lies there.
    for (uint32_t i = 0; i < mesh.GetVertexCount(); ++i) {
        if ((mesh.GetVertex(i)->position - position).Length() < 1e-5f)
            return static_cast<int>(i);
    }
    return -1;
}

class ModelImportTest : public testing::Test {
protected:
    void SetUp() override { m_dir = zttest::MakeTempDir("model-import"); }

    std::filesystem::path WriteFbx(const std::string& name, const FixtureScene& scene)
    {
        const std::filesystem::path file = m_dir / name;
        // Writes the scene under the export id "fbxa". A failure shows up as a non-empty error,
        // but the path is returned either way.
        const std::string error = WriteScene(scene, file, "fbxa");
        EXPECT_EQ(error, "");
        return file;
    }

    std::filesystem::path WriteObj(const std::string& name, const std::string& text)
    {
        const std::filesystem::path file = m_dir / name;
        WriteText(file, text);
        return file;
    }

    std::filesystem::path m_dir;
};

// Builds a mesh from a file with a builder of the test's own.
struct BuiltMesh {
    // builder is declared before loader, so it is constructed first, and loader gets a pointer to
    // a live builder. SetFile must then come before Build.
    explicit BuiltMesh(const std::filesystem::path& file) : loader(&builder)
    {
        // The folder is passed with a trailing slash appended.
        builder.SetFile(file.parent_path().string() + "/", file.filename().string());
        ok = loader.Build();
    }
    CustomMeshBuilder builder;
    MeshLoader<> loader;
    bool ok = false;
};

}  // namespace

TEST_F(ModelImportTest, OnlyTheFirstMeshOfAFileIsUsed)
{
    AssimpModelImporter importer;
    const ImportResult result = importer.Load(WriteObj("two.obj", kTwoObjects).c_str());
    // The first import lands at index 1. No animations means animationSetIndex -1.
    EXPECT_EQ(result.modelIndex, 1);
    EXPECT_EQ(result.animationSetIndex, -1);
    const ImportedModel& model = importer.GetModel(result.modelIndex);
    EXPECT_EQ(model.vertexCount, 3u);
    EXPECT_EQ(model.faceCount, 1u);
    EXPECT_EQ(model.indexCount, 3u);
    // Every vertex of the second object is at least sqrt(75), about 8.66, from the origin, so a
    // length under 2 proves only the first object came through.
    for (const Vector3& p : model.positions)
        EXPECT_LT(p.Length(), 2.0f);
}

TEST_F(ModelImportTest, MeshWithoutTextureCoordinatesGetsZerosAndGeneratedNormals)
{
    BuiltMesh built(WriteObj("plain.obj", kTwoObjects));
    ASSERT_TRUE(built.ok);
    const ImportedModel& model = built.builder.GetImporter().GetModel(built.builder.GetLastResult().modelIndex);
    EXPECT_EQ(model.flags & kImportedTexCoords, 0u);
    EXPECT_EQ(model.flags & kImportedTangents, 0u);
    // Normals are flagged as imported even though the file has none; the expected z of 1 comes
    // from the triangle's winding.
    EXPECT_NE(model.flags & kImportedNormals, 0u);

    ASSERT_EQ(built.loader.GetVertexCount(), 3u);
    EXPECT_EQ(built.loader.GetFaceCount(), 1u);
    for (uint32_t i = 0; i < 3; ++i) {
        const MeshVertex& v = *built.loader.GetVertex(i);
        EXPECT_EQ(v.u, 0.0f);
        EXPECT_EQ(v.v, 0.0f);
        EXPECT_EQ(v.tangent, Vector3(0, 0, 0));
        // (1,0,0) x (0,1,0) = (0,0,1), the face normal of the triangle at z = 0.
        EXPECT_NEAR(v.normal.z, 1.0f, 1e-5f);
    }
    EXPECT_FALSE(built.loader.HasSkin());
    EXPECT_FALSE(built.loader.HasAnimations());
    // Equals the vertex count of the last build.
    EXPECT_EQ(built.builder.EstimateVertexCount(), 3u);
}

// Normals written in the file at any length arrive as unit vectors in their own directions.
TEST_F(ModelImportTest, NormalsFromTheFileAreMadeUnitLength)
{
    // The "v//n" form gives each corner a normal without a texture coordinate.
    const char* kLongAndShortNormals =
        "v 0 0 0\nv 1 0 0\nv 0 1 0\n"
        "vn 0 0 5\nvn 0 0.2 0\nvn 3 4 0\n"
        "f 1//1 2//2 3//3\n";
    // (0,0,5) scales to (0,0,1), (0,0.2,0) to (0,1,0), and (3,4,0) divided by its length 5 to
    // (0.6,0.8,0).
    const Vector3 expected[3] = {{0, 0, 1}, {0, 1, 0}, {0.6f, 0.8f, 0}};

    BuiltMesh built(WriteObj("normals.obj", kLongAndShortNormals));
    ASSERT_TRUE(built.ok);
    const ImportedModel& model = built.builder.GetImporter().GetModel(built.builder.GetLastResult().modelIndex);
    EXPECT_NE(model.flags & kImportedNormals, 0u);
    ASSERT_EQ(model.normals.size(), 3u);
    const Vector3 corners[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Looked up by position, then checked both in the importer's model and in the built
        // vertex.
        const int v = FindVertex(built.loader, corners[i]);
        ASSERT_GE(v, 0);
        const Vector3 n = model.normals[static_cast<size_t>(v)];
        EXPECT_NEAR(n.Length(), 1.0f, 1e-5f);
        EXPECT_NEAR((n - expected[i]).Length(), 0.0f, 1e-5f);
        EXPECT_NEAR((built.loader.GetVertex(static_cast<uint32_t>(v))->normal - expected[i]).Length(), 0.0f, 1e-5f);
    }
}

// A normal of no length, as a file or a collapsed face gives one, has no direction to keep: made
// unit length it would be NaN, and so would the light on every pixel of its faces.
TEST_F(ModelImportTest, AZeroNormalFromTheFileStaysZero)
{
    // Corner 1 uses the zero normal; corners 2 and 3 share (0, 0, 2).
    const char* kZeroNormal =
        "v 0 0 0\nv 1 0 0\nv 0 1 0\n"
        "vn 0 0 0\nvn 0 0 2\n"
        "f 1//1 2//2 3//2\n";
    BuiltMesh built(WriteObj("zero-normal.obj", kZeroNormal));
    ASSERT_TRUE(built.ok);
    const int collapsed = FindVertex(built.loader, {0, 0, 0});
    const int whole = FindVertex(built.loader, {1, 0, 0});
    ASSERT_GE(collapsed, 0);
    ASSERT_GE(whole, 0);
    EXPECT_EQ(built.loader.GetVertex(static_cast<uint32_t>(collapsed))->normal, Vector3(0, 0, 0));
    // The non-zero normal (0,0,2) is still scaled to unit length.
    EXPECT_EQ(built.loader.GetVertex(static_cast<uint32_t>(whole))->normal, Vector3(0, 0, 1));
}

TEST_F(ModelImportTest, LinesOnlyMeshImportsWithoutTriangles)
{
    const std::filesystem::path file = WriteObj("lines.obj", kLinesOnly);
    std::unique_ptr<BuiltMesh> built;
    // The builder is made inside the capture so its printing is caught; unique_ptr lets it outlive
    // the lambda.
    const std::string out = zttest::CaptureStdout([&] { built = std::make_unique<BuiltMesh>(file); });
    EXPECT_NE(out.find("Primitive is not a triangle\n"), std::string::npos) << out;
    // Build still succeeds and keeps the vertices, with no face.
    EXPECT_TRUE(built->ok);
    EXPECT_GT(built->loader.GetVertexCount(), 0u);
    EXPECT_EQ(built->loader.GetFaceCount(), 0u);
}

TEST_F(ModelImportTest, UnreadableFilePrintsTheErrorAndLeavesTheMeshEmpty)
{
    // The file is never written.
    const std::filesystem::path file = m_dir / "missing.fbx";
    std::unique_ptr<BuiltMesh> built;
    const std::string out = zttest::CaptureStdout([&] { built = std::make_unique<BuiltMesh>(file); });
    // The importer's line names the whole path, quoted as a line quotes a path.
    EXPECT_NE(out.find(ztengine::QuotedPath(file.string())), std::string::npos) << out;
    EXPECT_EQ(out.back(), '\n');
    EXPECT_FALSE(built->ok);
    // A failed load leaves both indexes at -1.
    EXPECT_EQ(built->builder.GetLastResult().modelIndex, -1);
    EXPECT_EQ(built->builder.GetLastResult().animationSetIndex, -1);
    EXPECT_EQ(built->loader.GetVertexCount(), 0u);
    EXPECT_EQ(built->loader.GetFaceCount(), 0u);
}

TEST_F(ModelImportTest, SkinKeepsTheInfluencesOfTheFourLowestBonesScaledToOne)
{
    BuiltMesh built(WriteFbx("skinned.fbx", SkinnedQuad()));
    ASSERT_TRUE(built.ok);
    const MeshInfo& mesh = built.loader;
    ASSERT_TRUE(mesh.HasSkin());
    EXPECT_FALSE(mesh.HasAnimations());
    ASSERT_EQ(mesh.GetSkeleton().GetBoneCount(), 6u);

    struct Expected {
        Vector3 position;
        size_t influences;  // as imported, before the cut
        int32_t bones[4];
        float weights[4];
    };
    // In order: vertices 0, 4, 2 and 3 of SkinnedQuad. The weights are those of bones 0 to 3, each
    // divided by their own sum.
    const Expected cases[] = {
        // Six influences: bones 0 to 3, whatever their weights, renormalised from 0.70.
        {{0, 0, 0}, 6, {0, 1, 2, 3}, {0.05f / 0.70f, 0.30f / 0.70f, 0.10f / 0.70f, 0.25f / 0.70f}},
        // Five influences: the heaviest, bone 4 with 0.6, is the one left out; 0.40 becomes 1.
        {{2, 0, 0}, 5, {0, 1, 2, 3}, {0.25f, 0.125f, 0.375f, 0.25f}},
        // Two influences summing to 0.8 are scaled up to 1.
        {{0, 1, 0}, 2, {2, 4, 0, 0}, {0.25f, 0.75f, 0, 0}},
        // No influence at all: an empty record.
        {{1, 1, 0}, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    const ImportedModel& model = built.builder.GetImporter().GetModel(built.builder.GetLastResult().modelIndex);
    for (const Expected& e : cases) {
        SCOPED_TRACE(testing::Message() << "vertex at " << e.position.x << ", " << e.position.y);
        const int v = FindVertex(mesh, e.position);
        ASSERT_GE(v, 0);
        // The importer's list keeps the uncut counts, 6 and 5, so the cut to four happens when the
        // mesh builds its SkinWeights.
        EXPECT_EQ(model.influences[static_cast<size_t>(v)].size(), e.influences);
        const SkinWeights skin = mesh.GetSkinWeights(static_cast<uint32_t>(v));
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k) {
            const int32_t bone = skin.boneIds[k];
            const std::string name = Str(mesh.GetSkeleton().m_bones[static_cast<size_t>(bone)].name);
            // Only slots with weight are checked by name: empty slots hold bone id 0, whose name
            // tells nothing.
            if (e.weights[k] > 0.0f) {
                EXPECT_EQ(name, "Bone" + std::to_string(e.bones[k])) << "slot " << k;
            }
            EXPECT_NEAR(skin.weights[k], e.weights[k], 1e-5f) << "slot " << k;
            sum += skin.weights[k];
        }
        // The sum is 1 for every weighted vertex, and 0 only for the vertex with no influence.
        EXPECT_TRUE(std::fabs(sum - 1.0f) < 1e-5f || sum == 0.0f);
    }

    // A vertex whose only weight is 0 keeps it instead of dividing by a zero sum.
    const int lone = FindVertex(mesh, {1, 0, 0});
    ASSERT_GE(lone, 0);
    ASSERT_EQ(model.influences[static_cast<size_t>(lone)].size(), 1u);
    EXPECT_EQ(model.influences[static_cast<size_t>(lone)][0].weight, 0.0f);
    const SkinWeights skin = mesh.GetSkinWeights(static_cast<uint32_t>(lone));
    for (float w : skin.weights)
        EXPECT_EQ(w, 0.0f);
}

TEST_F(ModelImportTest, SkeletonComesFromTheBonesAndTheFlattenedNodeTree)
{
    BuiltMesh built(WriteFbx("skeleton.fbx", SkinnedQuad()));
    ASSERT_TRUE(built.ok);
    const Skeleton& skeleton = built.loader.GetSkeleton();
    const ImportedModel& model = built.builder.GetImporter().GetModel(built.builder.GetLastResult().modelIndex);

    // The skeleton's node buffer mirrors the importer's flattened node list one to one, root
    // first.
    ASSERT_EQ(skeleton.mNodeBuffer.size(), model.nodes.size());
    ASSERT_FALSE(model.nodes.empty());
    EXPECT_EQ(model.nodes[0].parentIndex, -1);
    for (size_t n = 0; n < model.nodes.size(); ++n) {
        const ImportedNode& node = model.nodes[n];
        EXPECT_EQ(node.childCount, node.children.size());
        for (uint32_t child : node.children) {
            // Depth first: children come after their parent and point back to it.
            EXPECT_GT(child, n);
            EXPECT_EQ(model.nodes[child].parentIndex, static_cast<int32_t>(n));
        }
        EXPECT_EQ(skeleton.mNodeBuffer[n].name, node.name);
    }

    // Each bone takes its node's parent and transform: BoneN hangs one unit above BoneN-1.
    for (uint32_t b = 1; b < 6; ++b) {
        const Bone* bone = skeleton.FindBone("Bone" + std::to_string(b));
        ASSERT_NE(bone, nullptr);
        ASSERT_GE(bone->parentIndex, 0);
        EXPECT_EQ(Str(model.nodes[static_cast<size_t>(bone->parentIndex)].name),
                  "Bone" + std::to_string(b - 1));
        // Element 7 holds the y translation: +1 from the node transform, and -b from the offset
        // set in SkinnedQuad.
        EXPECT_NEAR(bone->nodeTransform.m[7], 1.0f, 1e-5f);
        EXPECT_NEAR(bone->offset.m[7], -static_cast<float>(b), 1e-4f);
    }
    // An unknown name gives -1 rather than a bone.
    EXPECT_EQ(skeleton.FindBoneIndex("NoSuchBone"), -1);
    EXPECT_EQ(skeleton.m_rootMatrix, Matrix4x4());
}

TEST_F(ModelImportTest, AnimationsArriveWithTheMeshAndEachImportTakesTheNextIndex)
{
    FixtureScene walk = SkinnedQuad();
    walk.animations.push_back(BindPoseAnimation("Walk"));
    FixtureScene run = SkinnedQuad();
    run.animations.push_back(BindPoseAnimation("Run"));

    AssimpModelImporter importer;
    const ImportResult first = importer.Load(WriteFbx("walk.fbx", walk).c_str());
    const ImportResult second = importer.Load(WriteFbx("run.fbx", run).c_str());
    // Indexes keep rising across loads on one importer, and the counts of 3 show index 0 was taken
    // before either load.
    EXPECT_EQ(first.modelIndex, 1);
    EXPECT_EQ(first.animationSetIndex, 1);
    EXPECT_EQ(second.modelIndex, 2);
    EXPECT_EQ(second.animationSetIndex, 2);
    EXPECT_EQ(importer.GetModelCount(), 3u);
    EXPECT_EQ(importer.GetAnimationSetCount(), 3u);

    const ImportedAnimationSet* set = importer.GetAnimationSet(second.animationSetIndex);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->animations.size(), 1u);
    const ImportedAnimation& animation = set->animations[0];
    // Checks only that the name contains "Run".
    EXPECT_NE(Str(animation.name).find("Run"), std::string::npos);
    EXPECT_GT(animation.duration, 0.0);
    EXPECT_GT(animation.ticksPerSecond, 0.0);
    bool foundBone1 = false;
    for (const AnimationChannel& channel : animation.nodeChannels) {
        if (channel.nodeName != "Bone1")
            continue;
        foundBone1 = true;
        ASSERT_EQ(channel.positionKeys.size(), 3u);
        // The last key, at time 2, keeps Bone1's y translation of 1.
        EXPECT_NEAR(channel.positionKeys[2].value.y, 1.0f, 1e-4f);
        ASSERT_FALSE(channel.rotationKeys.empty());
        // Stored (x, y, z, w): the identity keeps w in the last place.
        EXPECT_NEAR(channel.rotationKeys[0].value.w, 1.0f, 1e-5f);
    }
    EXPECT_TRUE(foundBone1);

    // Built through the mesh path, the animation and a copy of the skeleton come along.
    BuiltMesh built(m_dir / "walk.fbx");
    ASSERT_TRUE(built.ok);
    EXPECT_TRUE(built.loader.HasAnimations());
    const SkeletalAnimationSet& animations = built.loader.GetAnimations();
    EXPECT_EQ(animations.m_animations.size(), 1u);
    EXPECT_EQ(animations.m_skeleton.GetBoneCount(), 6u);
    // The skeleton copy in the animation set has the same nodes as the mesh's own skeleton.
    EXPECT_EQ(animations.m_skeleton.mNodeBuffer.size(), built.loader.GetSkeleton().mNodeBuffer.size());

    // The bind-pose clip poses every bone at identity.
    std::vector<Matrix4x4> pose;
    // Bone b's posed transform is b units up and its offset moves it b down, so each of the six
    // matrices should multiply out to identity at every phase.
    for (float phase : {0.0f, 0.5f, 1.0f}) {
        animations.m_skeleton.ComputePose(animations, phase, Matrix4x4(), 0, pose);
        ASSERT_EQ(pose.size(), 6u);
        for (size_t b = 0; b < pose.size(); ++b)
            for (int k = 0; k < 16; ++k)
                EXPECT_NEAR(pose[b].m[k], Matrix4x4().m[k], 1e-4f) << "bone " << b << " element " << k;
    }
}

TEST_F(ModelImportTest, LoadingAnAnimationFileAppendsItsClips)
{
    FixtureScene walk = SkinnedQuad();
    walk.animations.push_back(BindPoseAnimation("Walk"));
    const std::filesystem::path walkFile = WriteFbx("walk.fbx", walk);
    const std::filesystem::path still = WriteObj("still.obj", kTwoObjects);

    // The set already holds one clip of its own, to show loading appends rather than replaces.
    SkeletalAnimationSet set;
    set.m_animations.emplace_back();
    set.m_animations[0].name = "Own";
    EXPECT_TRUE(LoadSkeletalAnimations(walkFile.c_str(), set));
    ASSERT_EQ(set.m_animations.size(), 2u);
    EXPECT_EQ(set.m_animations[0].name, "Own");
    EXPECT_NE(Str(set.m_animations[1].name).find("Walk"), std::string::npos);

    // A file without animations and a missing file both return false. Neither changes the set,
    // which stays at two clips.
    EXPECT_FALSE(LoadSkeletalAnimations(still.c_str(), set));
    // Only the missing file's output is captured and required to be non-empty.
    std::string out = zttest::CaptureStdout(
        [&] { EXPECT_FALSE(LoadSkeletalAnimations((m_dir / "none.fbx").c_str(), set)); });
    EXPECT_FALSE(out.empty());
    EXPECT_EQ(set.m_animations.size(), 2u);
}

TEST_F(ModelImportTest, SharedBuilderKeepsCountingModelsAndJoinsAFolderWithoutSlash)
{
    std::filesystem::create_directories(m_dir / "models");
    WriteText(m_dir / "models" / "a.obj", kTwoObjects);
    WriteText(m_dir / "models" / "b.obj", kTwoObjects);

    // The shared builder outlives each test, so its first index here is only known to be at least
    // 1.
    CustomMeshBuilder& shared = CustomMeshBuilder::Instance();
    // The folder is given without a trailing slash; the build succeeding shows the builder joins
    // it itself.
    shared.SetFile((m_dir / "models").string(), "a.obj");
    MeshLoader<> first(&shared);
    ASSERT_TRUE(first.Build());
    const int32_t firstIndex = shared.GetLastResult().modelIndex;
    EXPECT_GE(firstIndex, 1);

    shared.SetFile((m_dir / "models").string() + "/", "b.obj");
    MeshLoader<> second(&shared);
    ASSERT_TRUE(second.Build());
    // A second build through the same builder takes the next model index.
    EXPECT_EQ(shared.GetLastResult().modelIndex, firstIndex + 1);
    EXPECT_EQ(second.GetVertexCount(), 3u);
    // The estimate given to the second build was the first import's vertex count.
    EXPECT_EQ(shared.EstimateVertexCount(), 3u);
}
