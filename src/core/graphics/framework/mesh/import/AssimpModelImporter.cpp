// Copying an Assimp scene into plain records: first mesh, bones, node tree, animations.
#include "core/graphics/framework/mesh/import/AssimpModelImporter.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "core/util/QuotedName.h"

namespace ztengine {

using ztmath::Matrix4x4;
using ztmath::Quaternion;
using ztmath::Vector2;
using ztmath::Vector3;

namespace {

Vector3 ToVector3(const aiVector3D& v)
{
    return Vector3(v.x, v.y, v.z);
}

// Passes Assimp's sixteen elements row by row, a1 to a4 first, then the b, c and d rows.
Matrix4x4 ToMatrix(const aiMatrix4x4& m)
{
    return Matrix4x4(m.a1, m.a2, m.a3, m.a4, m.b1, m.b2, m.b3, m.b4, m.c1, m.c2, m.c3, m.c4, m.d1,
                     m.d2, m.d3, m.d4);
}

// Copies exactly s.length bytes instead of stopping at the first zero byte.
CountedString ToString(const aiString& s)
{
    return CountedString(s.C_Str(), s.length);
}

// Copies one mesh's attributes into model, each only when the mesh has it and with its flag set;
// per-vertex arrays get vertexCount entries each.
void ReadMesh(const aiMesh& mesh, ImportedModel& model)
{
    // Only a warning: non-triangle faces are filtered out further down.
    if (mesh.mPrimitiveTypes != aiPrimitiveType_TRIANGLE)
        std::printf("Primitive is not a triangle\n");

    // A mesh without positions counts as having 0 vertices, so every per-vertex loop runs zero
    // times and no face index passes the bound check.
    const uint32_t vertexCount = mesh.mVertices ? mesh.mNumVertices : 0;
    model.vertexCount = vertexCount;

    if (mesh.mVertices != nullptr) {
        model.positions.reserve(vertexCount);
        for (uint32_t i = 0; i < vertexCount; ++i)
            model.positions.push_back(ToVector3(mesh.mVertices[i]));
        model.flags |= kImportedPositions;
    }

    if (mesh.HasNormals()) {
        model.normals.reserve(vertexCount);
        for (uint32_t i = 0; i < vertexCount; ++i) {
            Vector3 n = ToVector3(mesh.mNormals[i]);
            // A zero normal (a collapsed face) stays zero rather than becoming NaN.
            if (n.LengthSquared() > 0.0f)
                n.Normalize();
            model.normals.push_back(n);
        }
        model.flags |= kImportedNormals;
    }

    if (mesh.HasFaces()) {
        // Points and lines (a first mesh can be one after sorting by type) and faces naming
        // vertices the mesh does not have are left out: three indices are read only where
        // there are three valid ones.
        for (uint32_t f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            if (face.mNumIndices != 3 || face.mIndices == nullptr)
                continue;
            if (face.mIndices[0] >= vertexCount || face.mIndices[1] >= vertexCount ||
                face.mIndices[2] >= vertexCount)
                continue;
            for (int k = 0; k < 3; ++k)
                model.indices.push_back(face.mIndices[k]);
        }
        // Counts only kept triangles: 10 faces of which 2 are lines give 8 faces and 24 indices.
        model.faceCount = static_cast<uint32_t>(model.indices.size() / 3);
        model.indexCount = static_cast<uint32_t>(model.indices.size());
        model.flags |= kImportedFaces;
    }

    if (mesh.HasTangentsAndBitangents()) {
        model.tangents.reserve(vertexCount);
        model.bitangents.reserve(vertexCount);
        for (uint32_t i = 0; i < vertexCount; ++i) {
            model.tangents.push_back(ToVector3(mesh.mTangents[i]));
            model.bitangents.push_back(ToVector3(mesh.mBitangents[i]));
        }
        model.flags |= kImportedTangents;
    }

    if (mesh.HasTextureCoords(0)) {
        model.texCoords.reserve(vertexCount);
        for (uint32_t i = 0; i < vertexCount; ++i)
            model.texCoords.push_back(Vector2(mesh.mTextureCoords[0][i].x, mesh.mTextureCoords[0][i].y));
        model.flags |= kImportedTexCoords;
    }

    // influences is sized to vertexCount first so a checked mVertexId can index it directly. A
    // null bone still gets an empty entry, keeping model.bones[b] aligned with the bone index b
    // that the influences name.
    if (mesh.HasBones()) {
        model.boneCount = mesh.mNumBones;
        model.influences.assign(vertexCount, {});
        model.bones.reserve(mesh.mNumBones);
        for (uint32_t b = 0; b < mesh.mNumBones; ++b) {
            const aiBone* source = mesh.mBones[b];
            ImportedBone bone;
            if (source != nullptr) {
                bone.name = ToString(source->mName);
                bone.offset = ToMatrix(source->mOffsetMatrix);
                for (uint32_t w = 0; source->mWeights != nullptr && w < source->mNumWeights; ++w) {
                    const aiVertexWeight& weight = source->mWeights[w];
                    // A weight for a vertex the mesh lacks is dropped from both the bone's and the
                    // vertex's lists.
                    if (weight.mVertexId >= vertexCount)
                        continue;
                    bone.weights.push_back({weight.mVertexId, weight.mWeight});
                    model.influences[weight.mVertexId].push_back(
                        {static_cast<int32_t>(b), weight.mWeight});
                }
            }
            model.bones.push_back(std::move(bone));
        }
    }
}

// Depth first, each node before its children, children in file order.
void FlattenNodes(const aiNode* root, CountedVector<ImportedNode>& nodes)
{
    // Pairs a node with the index its parent already has in nodes, -1 for the root.
    struct Pending {
        const aiNode* node;
        int32_t parent;
    };
    CountedVector<Pending> stack;
    if (root != nullptr)
        stack.push_back({root, -1});
    while (!stack.empty()) {
        const Pending pending = stack.back();
        stack.pop_back();

        const auto index = static_cast<uint32_t>(nodes.size());
        ImportedNode node;
        node.name = ToString(pending.node->mName);
        node.transform = ToMatrix(pending.node->mTransformation);
        node.parentIndex = pending.parent;
        nodes.push_back(std::move(node));
        // The parent is always in nodes already, since a node is stacked only after its parent is
        // written. The reference is taken after push_back, which may reallocate.
        if (pending.parent >= 0) {
            ImportedNode& parent = nodes[static_cast<size_t>(pending.parent)];
            parent.children.push_back(index);
            parent.childCount += 1;
        }

        // Children are stacked last to first so they pop in file order: A, B, C are pushed as C,
        // B, A and A comes off first.
        for (uint32_t c = pending.node->mNumChildren; c > 0; --c) {
            const aiNode* child = pending.node->mChildren[c - 1];
            if (child != nullptr)
                stack.push_back({child, static_cast<int32_t>(index)});
        }
    }
}

// Copies every position, rotation and scaling key with its time as stored; a null key array gives
// an empty list whatever its count says.
AnimationChannel ReadNodeChannel(const aiNodeAnim& source)
{
    AnimationChannel channel;
    channel.nodeName = ToString(source.mNodeName);
    for (uint32_t k = 0; source.mPositionKeys != nullptr && k < source.mNumPositionKeys; ++k)
        channel.positionKeys.push_back(
            {source.mPositionKeys[k].mTime, ToVector3(source.mPositionKeys[k].mValue)});
    for (uint32_t k = 0; source.mRotationKeys != nullptr && k < source.mNumRotationKeys; ++k) {
        const aiQuaternion& q = source.mRotationKeys[k].mValue;
        channel.rotationKeys.push_back({source.mRotationKeys[k].mTime, Quaternion(q.x, q.y, q.z, q.w)});
    }
    for (uint32_t k = 0; source.mScalingKeys != nullptr && k < source.mNumScalingKeys; ++k)
        channel.scaleKeys.push_back(
            {source.mScalingKeys[k].mTime, ToVector3(source.mScalingKeys[k].mValue)});
    return channel;
}

// Null animations and null channels are skipped, so positions in the set can differ from the
// scene's: animations A, null, C become A, C.
ImportedAnimationSet ReadAnimations(const aiScene& scene)
{
    ImportedAnimationSet set;
    for (uint32_t a = 0; a < scene.mNumAnimations; ++a) {
        const aiAnimation* source = scene.mAnimations[a];
        if (source == nullptr)
            continue;
        ImportedAnimation animation;
        animation.name = ToString(source->mName);
        animation.duration = source->mDuration;
        animation.ticksPerSecond = source->mTicksPerSecond;
        for (uint32_t c = 0; source->mChannels != nullptr && c < source->mNumChannels; ++c) {
            if (source->mChannels[c] != nullptr)
                animation.nodeChannels.push_back(ReadNodeChannel(*source->mChannels[c]));
        }
        for (uint32_t c = 0; source->mMeshChannels != nullptr && c < source->mNumMeshChannels; ++c) {
            const aiMeshAnim* meshSource = source->mMeshChannels[c];
            if (meshSource == nullptr)
                continue;
            MeshAnimationChannel channel;
            channel.name = ToString(meshSource->mName);
            for (uint32_t k = 0; meshSource->mKeys != nullptr && k < meshSource->mNumKeys; ++k)
                channel.keys.push_back({meshSource->mKeys[k].mTime, meshSource->mKeys[k].mValue});
            animation.meshChannels.push_back(std::move(channel));
        }
        set.animations.push_back(std::move(animation));
    }
    return set;
}

// The importer's own error ("Unable to open file "<path>".") with the path it quotes escaped as
// the game's lines quote a path: the path comes from a resource file and may hold anything.
std::string ErrorNamingPath(std::string error, std::string_view path)
{
    const std::string raw = "\"" + std::string(path) + "\"";
    const std::string quoted = QuotedPath(path);
    // The search resumes after the inserted text, so a quoted form that itself contains the raw
    // one is not replaced again and again without end.
    for (size_t at = error.find(raw); at != std::string::npos; at = error.find(raw, at + quoted.size()))
        error.replace(at, raw.size(), quoted);
    return error;
}

}  // namespace

// Slot 0 of both lists holds an empty placeholder, so Load numbers new entries from 1 and the
// counts match the list sizes.
AssimpModelImporter::AssimpModelImporter() : m_importer(std::make_unique<Assimp::Importer>())
{
    m_models.emplace_back();
    m_animationSets.emplace_back();
    m_modelCount = 1;
    m_animationSetCount = 1;
}

AssimpModelImporter::~AssimpModelImporter() = default;

ImportResult AssimpModelImporter::Load(const char* path)
{
    // A null path is read as an empty file name. The scene belongs to the Assimp importer and is
    // freed by its next ReadFile, so m_lastScene is valid only until the next Load.
    const aiScene* scene = m_importer->ReadFile(path ? path : "", kPostProcessFlags);
    m_lastScene = scene;
    if (scene == nullptr) {
        std::printf("%s\n", ErrorNamingPath(m_importer->GetErrorString(), path ? path : "").c_str());
        // Nothing is appended on failure.
        return {-1, -1};
    }

    ImportedModel model;
    // Only the first mesh is read; a scene without one still gives a model holding the node tree.
    if (scene->mNumMeshes > 0 && scene->mMeshes != nullptr && scene->mMeshes[0] != nullptr)
        ReadMesh(*scene->mMeshes[0], model);
    FlattenNodes(scene->mRootNode, model.nodes);

    ImportResult result;
    // Without animations, animationSetIndex keeps ImportResult's default.
    if (scene->mNumAnimations > 0 && scene->mAnimations != nullptr) {
        m_animationSets.push_back(ReadAnimations(*scene));
        result.animationSetIndex = static_cast<int32_t>(m_animationSetCount++);
    }
    // Each successful Load appends one model, so earlier indices stay valid.
    m_models.push_back(std::move(model));
    result.modelIndex = static_cast<int32_t>(m_modelCount++);
    return result;
}

// An out-of-range index, such as -1 from a failed Load, gives the placeholder model 0.
const ImportedModel& AssimpModelImporter::GetModel(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_models.size())
        return m_models[0];
    return m_models[static_cast<size_t>(index)];
}

// Out of range gives nullptr; index 0 gives the empty placeholder set.
const ImportedAnimationSet* AssimpModelImporter::GetAnimationSet(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_animationSets.size())
        return nullptr;
    return &m_animationSets[static_cast<size_t>(index)];
}

}  // namespace ztengine
