// Instance buffers without GL: the per-instance matrix layout, the fixed capacity, and the change
// marks that decide what the next frame uploads.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "core/graphics/framework/InstanceBuffers.h"
#include "core/math/Matrix4x4.h"
#include "support/NullRenderer3D.h"

namespace {

using ztengine::GpuInstance;
using ztengine::InstanceBufferKey;
using ztengine::InstanceBufferStore;
using ztmath::Vector3;

// Records what one UploadChanged callback received: the key, the record count and the first
// record's 16 matrix floats.
struct Recorded {
    uint32_t key;
    uint32_t count;
    std::vector<float> firstMatrix;
};

std::vector<Recorded> Upload(InstanceBufferStore& store)
{
    std::vector<Recorded> uploads;
    // The callback runs once for each buffer that is written, and it always reads records[0]. The
    // tests below show that empty lists never reach it.
    store.UploadChanged([&](uint32_t key, const InstanceBufferKey&, const GpuInstance* records, uint32_t count) {
        uploads.push_back({key, count, std::vector<float>(records[0].m_matrix, records[0].m_matrix + 16)});
    });
    return uploads;
}

// A key with only its capacity set; every other field keeps its default.
InstanceBufferKey Key(uint32_t capacity)
{
    InstanceBufferKey key;
    key.m_capacity = capacity;
    return key;
}

TEST(GpuInstance, MatrixIsTranslationRotationScaleColumnByColumn)
{
    // The 16 matrix floats take 64 bytes, so the texture offset follows directly. The GL attribute
    // at offset 64 depends on this.
    static_assert(offsetof(GpuInstance, m_textureOffset) == 64);
    ztmath::Basis basis;
    basis.Yaw(30.0f);
    basis.Pitch(-20.0f);
    const Vector3 position(3.0f, -4.0f, 5.0f);
    const GpuInstance instance = ztengine::MakeGpuInstance(position, basis, 2.5f, {0.25f, 0.5f});

    // Scale is applied first, then rotation from the basis axes, then translation. Position
    // (3,-4,5) ends up in the last column.
    const ztmath::Matrix4x4 expected = ztmath::Matrix4x4::MakeTranslation(position) *
                                       ztmath::Matrix4x4::FromAxes(basis.right, basis.up, basis.forward, Vector3()) *
                                       ztmath::Matrix4x4::MakeScale(Vector3(2.5f, 2.5f, 2.5f));
    // Our matrices are row-major; the record holds column c at floats 4c .. 4c + 3.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(instance.m_matrix[4 * column + row], expected[4 * row + column], 1e-6f)
                << "row " << row << " column " << column;
    }
    EXPECT_EQ(instance.m_matrix[12], 3.0f);
    EXPECT_EQ(instance.m_matrix[13], -4.0f);
    EXPECT_EQ(instance.m_matrix[14], 5.0f);
    EXPECT_EQ(instance.m_matrix[15], 1.0f);
    EXPECT_EQ(instance.m_textureOffset[0], 0.25f);
    EXPECT_EQ(instance.m_textureOffset[1], 0.5f);
}

TEST(InstanceBufferStore, OnlyChangedListsWithInstancesAreUploaded)
{
    InstanceBufferStore store;
    const uint32_t a = store.Add(Key(4));
    const uint32_t b = store.Add(Key(16));
    // New buffers are marked, but an empty list has nothing to write.
    EXPECT_TRUE(store.IsDirty(a));
    EXPECT_TRUE(Upload(store).empty());
    // An upload clears the change marks even on buffers it did not write.
    EXPECT_FALSE(store.IsDirty(a));
    EXPECT_FALSE(store.IsDirty(b));

    const GpuInstance one = ztengine::MakeGpuInstance(Vector3(1.0f, 0.0f, 0.0f), {}, 1.0f, {});
    EXPECT_TRUE(store.AddInstance(b, one));
    EXPECT_TRUE(store.AddInstance(b, one));
    std::vector<Recorded> uploads = Upload(store);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].key, b);
    EXPECT_EQ(uploads[0].count, 2u);
    // Nothing changed since: nothing to write.
    EXPECT_TRUE(Upload(store).empty());

    // Hiding and tinting are drawing state, not instance data.
    store.SetHidden(b, true);
    store.SetTint(b, {0.5f, 0.5f, 0.5f, 1.0f});
    EXPECT_TRUE(Upload(store).empty());
    EXPECT_EQ(store.GetInstanceCount(b), 2u);
    // SetHidden sets m_visible to 0 without marking the buffer changed.
    EXPECT_EQ(store.GetKey(b).m_visible, 0);

    // Cleared and refilled within one frame: exactly the new ones are written.
    store.Clear(b);
    for (int i = 0; i < 10; ++i)
        store.AddInstance(b, ztengine::MakeGpuInstance(Vector3(7.0f, 0.0f, 0.0f), {}, 1.0f, {}));
    uploads = Upload(store);
    ASSERT_EQ(uploads.size(), 1u);
    // Clear resets the count, so the upload holds 10 records, not 12.
    EXPECT_EQ(uploads[0].count, 10u);
    EXPECT_EQ(uploads[0].firstMatrix[12], 7.0f);

    // Cleared and left empty: nothing written, the list stays empty.
    store.Clear(b);
    EXPECT_TRUE(Upload(store).empty());
    // A cleared buffer is not written, but its count still reads 0.
    EXPECT_EQ(store.GetInstanceCount(b), 0u);
}

TEST(InstanceBufferStore, FullBuffersAndInvalidKeysChangeNothing)
{
    InstanceBufferStore store;
    const uint32_t key = store.Add(Key(3));
    const GpuInstance instance = ztengine::MakeGpuInstance(Vector3(), {}, 1.0f, {});
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(store.AddInstance(key, instance));
    Upload(store);
    // A full buffer refuses the fourth instance. The count stays 3, and the buffer is not marked
    // changed.
    EXPECT_FALSE(store.AddInstance(key, instance));
    EXPECT_EQ(store.GetInstanceCount(key), 3u);
    EXPECT_FALSE(store.IsDirty(key));

    // Key 1 was never made, so adding to it fails and its count reads 0. Clear(7) and SetHidden(7)
    // change nothing, and one buffer remains.
    EXPECT_FALSE(store.AddInstance(1, instance));
    EXPECT_EQ(store.GetInstanceCount(1), 0u);
    EXPECT_EQ(store.GetCapacity(0), 3u);
    store.Clear(7);
    store.SetHidden(7, true);
    EXPECT_EQ(store.GetBufferCount(), 1u);
}

TEST(RendererInstanceBuffers, BuffersHoldTheMeshMaterialAndRecordsThroughGraphics3D)
{
    zttest::NullRenderer3D renderer;
    ztengine::Graphics3D& g = renderer;
    g.CreateCubeMesh();
    // The cube takes id 0, so the sphere gets id 1.
    const int32_t mesh = g.CreateSphereMesh(4, 4);
    const int32_t key = g.CreateInstanceBuffer(mesh, 2, 0);
    EXPECT_EQ(key, 0);
    EXPECT_TRUE(g.IsValidInstanceBuffer(0));
    EXPECT_FALSE(g.IsValidInstanceBuffer(1));
    EXPECT_EQ(g.GetInstanceCapacity(key), 2u);

    const InstanceBufferKey& record = renderer.GetInstanceBufferStore().GetKey(0);
    // The buffer draws with its mesh's own VAO and index count.
    EXPECT_EQ(record.m_vao, renderer.GetRawModel(static_cast<uint32_t>(mesh)).m_vao);
    EXPECT_EQ(record.m_indexCount, renderer.GetRawModel(static_cast<uint32_t>(mesh)).m_indexCount);
    // 2 × 72 = 144 bytes: the capacity times the record size.
    EXPECT_EQ(record.m_vboSize, 2u * 72u);
    // A new buffer starts with a tint of 1 in x and w, and visible.
    EXPECT_EQ(record.m_tint.x, 1.0f);
    EXPECT_EQ(record.m_tint.w, 1.0f);
    EXPECT_EQ(record.m_visible, 1);

    EXPECT_TRUE(g.AddInstanceToBuffer(0, {1.0f, 2.0f, 3.0f}, {}, 1.0f, {}));
    EXPECT_TRUE(g.AddInstanceToBuffer(0, {1.0f, 2.0f, 3.0f}, {}, 1.0f, {}));
    // The third add exceeds capacity 2. Key 5 does not exist.
    EXPECT_FALSE(g.AddInstanceToBuffer(0, {1.0f, 2.0f, 3.0f}, {}, 1.0f, {}));
    EXPECT_FALSE(g.AddInstanceToBuffer(5, {}, {}, 1.0f, {}));
    EXPECT_EQ(g.GetInstanceCount(0), 2u);
    EXPECT_EQ(g.GetInstanceCount(5), 0u);

    // The frame writes the two records once.
    g.RenderFrame(0.016f);
    // GetLastUploads holds the last frame's writes: two records the first time, nothing the second
    // time because nothing changed.
    ASSERT_EQ(renderer.GetLastUploads().size(), 1u);
    EXPECT_EQ(renderer.GetLastUploads()[0].count, 2u);
    g.RenderFrame(0.016f);
    EXPECT_TRUE(renderer.GetLastUploads().empty());
}

// The material is not checked here: drawing looks it up through GetMaterial, which answers
// an unknown id with the absent-texture record.
TEST(RendererInstanceBuffers, AnyMaterialIdMakesABuffer)
{
    zttest::NullRenderer3D renderer;
    renderer.CreateCubeMesh();
    const int32_t mesh = renderer.CreateCubeMesh();
    const int32_t key = renderer.CreateInstanceBuffer(mesh, 8, 3);
    EXPECT_TRUE(renderer.IsValidInstanceBuffer(static_cast<uint32_t>(key)));
    EXPECT_EQ(renderer.GetInstanceBufferStore().GetKey(static_cast<uint32_t>(key)).m_material, 3);
    EXPECT_EQ(renderer.GetMaterial(3).m_diffuseTexture, 1281u);
}

TEST(RendererInstanceBufferDeathTest, MeshZeroAndBadKeysStop)
{
    // The threadsafe style re-executes the test binary for each death statement.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    zttest::NullRenderer3D renderer;
    renderer.CreateCubeMesh();
    renderer.CreateCubeMesh();
    // The regexes escape parentheses to match the assertion text. Mesh 0 fails the lower bound,
    // and mesh 2 fails because only meshes 0 and 1 exist.
    EXPECT_DEATH(renderer.CreateInstanceBuffer(0, 8, 0), "meshId > 0 && meshId < static_cast<int>\\(m_rawModels.size\\(\\)\\)");
    EXPECT_DEATH(renderer.CreateInstanceBuffer(2, 8, 0), "meshId > 0");
    // The capacity of a key never made is a caller's mistake, caught by the key list.
    EXPECT_DEATH(renderer.GetInstanceCapacity(0), "keyId < m_keys.size\\(\\)");
    // -1 is stopped by the same key-range check.
    EXPECT_DEATH(renderer.GetInstanceCapacity(-1), "keyId < m_keys.size\\(\\)");
    // The tint setter checks a different list, m_instanceBuffers, so its message differs.
    EXPECT_DEATH(renderer.SetInstanceBufferTint(0, {1.0f, 0.0f, 0.0f, 1.0f}), "keyId < m_instanceBuffers.size\\(\\)");
}

}  // namespace
