// Imported meshes: vertices, skin weights, skeleton and animations from the first mesh of a file.
#include "core/graphics/framework/mesh/builders/CustomMeshBuilder.h"

#include <algorithm>
#include <array>

#include "core/animation/Skeleton/AnimationLoader.h"
#include "core/graphics/framework/mesh/core/MeshCreator.h"

namespace ztengine {

using ztmath::Vector3;
using ztmath::Vector4;

namespace {

// A vertex keeps the influences of its four lowest bone indices (the lighter one first where a
// bone is named twice), scaled to sum 1. A vertex whose kept weights are all 0 keeps them: there
// is nothing to scale. Our own models never give a vertex more than four.
void AddVertexSkin(MeshCreator& creator, const CountedVector<VertexInfluence>& influences)
{
    // The copy is sorted and cut; the model's own influence list stays as imported.
    CountedVector<VertexInfluence> kept(influences);
    // Example: (bone 7, 0.5), (2, 0.3), (2, 0.1), (9, 0.2), (3, 0.4) sorts to (2, 0.1), (2, 0.3),
    // (3, 0.4), (7, 0.5), (9, 0.2); bone 9 is dropped, the sum is 1.3 and the weights become about
    // 0.077, 0.231, 0.308 and 0.385.
    std::sort(kept.begin(), kept.end(), [](const VertexInfluence& a, const VertexInfluence& b) {
        if (a.bone != b.bone)
            return a.bone < b.bone;
        return a.weight < b.weight;
    });
    if (kept.size() > CustomMeshBuilder::kMaxInfluences)
        kept.resize(CustomMeshBuilder::kMaxInfluences);

    float sum = 0.0f;
    for (const VertexInfluence& influence : kept)
        sum += influence.weight;

    // Slots left over when a vertex has fewer influences keep bone 0 with weight 0, which adds
    // nothing.
    Vector4 weights(0.0f, 0.0f, 0.0f, 0.0f);
    std::array<int32_t, 4> bones = {0, 0, 0, 0};
    for (size_t i = 0; i < kept.size(); ++i) {
        weights[static_cast<int>(i)] = sum > 0.0f ? kept[i].weight / sum : kept[i].weight;
        bones[i] = kept[i].bone;
    }
    creator.AddSkinWeights(weights, bones);
}

// Builds one Bone per imported bone, taking hierarchy and transform from the node of the same
// name; a bone with no such node keeps Bone's defaults. parentIndex and children are node indices
// from the flattened tree, not indices into m_bones. Every node is then appended to mNodeBuffer in
// model order.
void AddSkeleton(MeshCreator& creator, const ImportedModel& model)
{
    Skeleton& skeleton = creator.GetMutableSkeleton();
    for (const ImportedBone& imported : model.bones) {
        Bone bone;
        bone.name = imported.name;
        bone.offset = imported.offset;

        // When several nodes share the name, the last one wins.
        const ImportedNode* node = nullptr;
        for (const ImportedNode& candidate : model.nodes) {
            if (candidate.name == imported.name)
                node = &candidate;
        }
        if (node != nullptr) {
            bone.parentIndex = node->parentIndex;
            bone.childCount = node->childCount;
            bone.children = node->children;
            bone.nodeTransform = node->transform;
            // m_rootMatrix is set only when the root node is itself named by a bone.
            if (node->parentIndex == -1)
                skeleton.m_rootMatrix = node->transform;
        }
        skeleton.m_bones.push_back(std::move(bone));
    }

    for (const ImportedNode& imported : model.nodes) {
        SkeletonNode node;
        node.name = imported.name;
        node.transform = imported.transform;
        node.children = imported.children;
        skeleton.mNodeBuffer.push_back(std::move(node));
    }
}

}  // namespace

// A function-local static built on first call: all callers share one builder and its importer,
// whose model list grows with every Build.
CustomMeshBuilder& CustomMeshBuilder::Instance()
{
    static CustomMeshBuilder instance;
    return instance;
}

// The views are copied, so the caller's strings need not outlive this call.
void CustomMeshBuilder::SetFile(std::string_view filePath, std::string_view fileName)
{
    m_filePath.assign(filePath.data(), filePath.size());
    m_fileName.assign(fileName.data(), fileName.size());
}

bool CustomMeshBuilder::Build(MeshCreator& creator)
{
    // "models" and "ship.fbx" join as "models/ship.fbx"; "models/" gets no second separator; an
    // empty path gives "ship.fbx".
    CountedString fullPath = m_filePath;
    if (!fullPath.empty() && fullPath.back() != '/' && fullPath.back() != '\\')
        fullPath += '/';
    fullPath += m_fileName;

    // A failed load gives modelIndex -1; GetModel then hands back the placeholder model at index
    // 0, so the steps below run on that and Build returns false.
    m_lastResult = m_importer.Load(fullPath.c_str());
    const ImportedModel& model = m_importer.GetModel(m_lastResult.modelIndex);
    m_estimate = model.vertexCount;

    // Whatever the file lacks is passed on as zeros.
    const bool hasPositions = model.positions.size() >= model.vertexCount;
    const bool hasNormals = (model.flags & kImportedNormals) && model.normals.size() >= model.vertexCount;
    const bool hasTexCoords =
        (model.flags & kImportedTexCoords) && model.texCoords.size() >= model.vertexCount;
    const bool hasTangents =
        (model.flags & kImportedTangents) && model.tangents.size() >= model.vertexCount;
    const bool hasSkin = model.boneCount > 0 && model.influences.size() >= model.vertexCount;

    for (uint32_t v = 0; v < model.vertexCount; ++v) {
        const float uv[2] = {hasTexCoords ? model.texCoords[v].x : 0.0f,
                             hasTexCoords ? model.texCoords[v].y : 0.0f};
        creator.AddVertex(hasPositions ? &model.positions[v] : nullptr,
                          hasNormals ? &model.normals[v] : nullptr, uv,
                          hasTangents ? &model.tangents[v] : nullptr);
        if (hasSkin)
            AddVertexSkin(creator, model.influences[v]);
    }

    // Indices are read in whole triangles; one or two trailing indices would be ignored.
    for (size_t i = 0; i + 2 < model.indices.size(); i += 3)
        creator.AddTriangle(model.indices[i], model.indices[i + 1], model.indices[i + 2]);

    AddSkeleton(creator, model);

    if (const ImportedAnimationSet* animations = m_importer.GetAnimationSet(m_lastResult.animationSetIndex)) {
        SkeletalAnimationSet& target = creator.GetMutableAnimations();
        // The animations receive the skeleton built just above, so AddSkeleton must run first.
        target.m_skeleton = creator.GetMutableSkeleton();
        AppendImportedAnimations(*animations, target);
    }
    // Success depends only on the model index; whatever was added to creator stays either way.
    return m_lastResult.modelIndex >= 0;
}

}  // namespace ztengine
