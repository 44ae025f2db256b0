// The OpenGL renderer under a real context: start-up with its targets and default material, mesh
// and instance-buffer uploads as GL sees them, and what the frame puts on the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "RendererTestUtil.h"
#include "core/graphics/GLRenderer3D.h"
#include "core/graphics/framework/mesh/builders/HeightMapMeshBuilder.h"
#include "core/util/QuotedName.h"
#include "support/GLTestContext.h"
#include "support/TestSupport.h"

namespace {

using ztengine::GLRenderer3D;
using ztengine::GpuInstance;
using ztengine::InstanceTransform;
using ztmath::Vector3;

// Each test gets a renderer initialised to the test context's window size. Init's stdout is kept
// in initOutput so a test can search it for warnings.
class GLRendererTest : public zttest::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // A skipped test returns before Init, so the renderer is never initialised and the test
        // body does not run.
        if (IsSkipped())
            return;
        width = m_gl->Width();
        height = m_gl->Height();
        // Both size pairs given to Init are the window size, so every expected target size below
        // is worked out from width and height.
        initOutput = zttest::CaptureStdout([&] { renderer.Init(width, height, width, height); });
    }

    void TearDown() override
    {
        // Shutdown makes GL calls, so it runs only when m_gl is set. It runs before the base
        // TearDown.
        if (m_gl)
            renderer.Shutdown();
        GLTest::TearDown();
    }

    // A plane of the given model filling the view: one unit in front of the camera, facing it,
    // four units wide.
    InstanceTransform FacingPlane() const
    {
        InstanceTransform transform;
        transform.m_position = Vector3(0.0f, 0.0f, 1.0f);
        transform.m_scale = Vector3(4.0f, 4.0f, 1.0f);
        // The basis turns the plane toward the camera. Init turns on back-face culling with
        // GL_BACK, as the first test checks, so a plane turned away would draw nothing and the
        // frame would show the clear colour.
        transform.SetBasis(ztmath::Basis(Vector3(0.0f, 0.0f, -1.0f), Vector3(0.0f, 1.0f, 0.0f), true));
        return transform;
    }

    // The four quadrant centres of the window.
    std::vector<zttest::Rgba> Quadrants() const
    {
        // The order matters to ExpectChecker: entries 0 and 3 are one diagonal, entries 1 and 2
        // the other. With integer division, a 640x480 window is sampled at (160,120), (480,120),
        // (160,360) and (480,360).
        return {zttest::GLTestContext::ReadPixel(width / 4, height / 4),
                zttest::GLTestContext::ReadPixel(3 * width / 4, height / 4),
                zttest::GLTestContext::ReadPixel(width / 4, 3 * height / 4),
                zttest::GLTestContext::ReadPixel(3 * width / 4, 3 * height / 4)};
    }

    // The checkerboard under the frame's lighting: black squares stay black, white ones show
    // the light they get as one grey.
    static void ExpectChecker(const std::vector<zttest::Rgba>& q)
    {
        const zttest::Rgba black{0, 0, 0, 255};
        for (const zttest::Rgba& pixel : q) {
            // A lit pixel must be an exact grey brighter than 60. For example (130,130,130)
            // passes, while (130,130,131) or (50,50,50) fails, and so does any pixel that is not
            // pure black.
            const bool lit = pixel[0] > 60 && pixel[0] == pixel[1] && pixel[1] == pixel[2];
            EXPECT_TRUE(pixel == black || lit) << int(pixel[0]) << "," << int(pixel[1]) << "," << int(pixel[2]);
        }
        // Diagonal quadrants alike, neighbours different.
        EXPECT_EQ(q[0], q[3]);
        EXPECT_EQ(q[1], q[2]);
        EXPECT_NE(q[0], q[1]);
    }

    // The clear colour (0.4, 0.4, 0.6) reaches the window as named: (102, 102, 153).
    static void ExpectClearColour(const zttest::Rgba& pixel)
    {
        // 255 × 0.4 = 102 and 255 × 0.6 = 153. The 1.5 tolerance absorbs the rounding in the
        // float-to-byte conversion.
        EXPECT_NEAR(pixel[0], 255.0f * 0.4f, 1.5f);
        EXPECT_NEAR(pixel[1], 255.0f * 0.4f, 1.5f);
        EXPECT_NEAR(pixel[2], 255.0f * 0.6f, 1.5f);
    }

    // The renderer is a fixture member, so TearDown can shut it down after every test, including
    // one that stops on a failed ASSERT.
    GLRenderer3D renderer;
    std::string initOutput;
    int width = 0;
    int height = 0;
};

struct TargetSize {
    int width;
    int height;
};

// Reads the size of mip level 0. The function binds the texture, then leaves GL_TEXTURE_2D bound
// to 0 rather than to whatever was bound before.
TargetSize TextureSize(GLuint texture)
{
    TargetSize size{0, 0};
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &size.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &size.height);
    glBindTexture(GL_TEXTURE_2D, 0);
    return size;
}

// The vector holds one RGBA texel of four floats, and glGetTexImage writes the whole level into
// it. It is only used on the default material's textures, which the expectations below read as a
// single texel.
std::vector<float> TexelsRgba(GLuint texture)
{
    std::vector<float> texels(4);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texels;
}

// Returns one integer parameter, such as a wrap or filter mode, of a 2D texture. The binding is
// reset to 0 afterwards.
GLint TextureParameter(GLuint texture, GLenum name)
{
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    glBindTexture(GL_TEXTURE_2D, 0);
    return value;
}

TEST_F(GLRendererTest, InitCompletesWithEveryTargetComplete)
{
    EXPECT_TRUE(renderer.IsInitialised());
    // npos means Init printed no message about an incomplete framebuffer or a missing uniform
    // location.
    EXPECT_EQ(initOutput.find("incomplete"), std::string::npos) << initOutput;
    EXPECT_EQ(initOutput.find("uniform location not found"), std::string::npos) << initOutput;
    EXPECT_TRUE(renderer.GetGeometryPrograms().IsReady());

    struct Target {
        const char* name;
        ztengine::FrameBufferObject* fbo;
        bool complete;
        size_t colours;
        size_t depths;
        TargetSize size;
    };
    // Each row lists a pass's framebuffer, its colour and depth attachment counts, and the size of
    // its first colour attachment. The shadow map is twice the window in each direction, so an
    // 800x600 window gives 1600x1200.
    const Target targets[] = {
        {"G-buffer", &renderer.GetGeometryPass().GetGBuffer(), renderer.GetGeometryPass().IsComplete(), 4, 1,
         {width, height}},
        {"scene", &renderer.GetLightPass().GetSceneTarget(), renderer.GetLightPass().IsComplete(), 2, 0,
         {width, height}},
        {"shadow map", &renderer.GetShadowPass().GetTarget(), renderer.GetShadowPass().IsComplete(), 1, 1,
         {2 * width, 2 * height}},
    };
    for (const Target& target : targets) {
        SCOPED_TRACE(target.name);
        EXPECT_TRUE(target.complete);
        // GL's own completeness check is made beside each pass's IsComplete flag. The default
        // framebuffer is bound again afterwards.
        glBindFramebuffer(GL_FRAMEBUFFER, target.fbo->GetId());
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // This is an ASSERT because the size query below indexes colour attachment 0.
        ASSERT_EQ(target.fbo->GetColorAttachments().size(), target.colours);
        EXPECT_EQ(target.fbo->GetDepthAttachments().size(), target.depths);
        const TargetSize size = TextureSize(target.fbo->GetColorAttachments()[0]);
        EXPECT_EQ(size.width, target.size.width);
        EXPECT_EQ(size.height, target.size.height);
    }
    // The renderer hands out the shadow pass's single depth attachment as its shadow map.
    EXPECT_EQ(renderer.GetShadowMapTexture(), renderer.GetShadowPass().GetTarget().GetDepthAttachments()[0]);

    // Material 0 from the default textures; the flat normal is encoded as normal maps are.
    const ztengine::RenderMaterial material = renderer.GetMaterial(0);
    // The flat normal (0,0,1), mapped by n × 0.5 + 0.5, gives (0.5,0.5,1). These comparisons are
    // exact, so they depend on the stored floats reading back unchanged.
    EXPECT_EQ(TexelsRgba(material.m_normalTexture), (std::vector<float>{0.5f, 0.5f, 1.0f, 0.0f}));
    EXPECT_EQ(TexelsRgba(material.m_specularTexture), (std::vector<float>{0.01f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(TexelsRgba(material.m_displacementTexture)[0], 0.0f);
    unsigned char checker[12] = {};
    glBindTexture(GL_TEXTURE_2D, material.m_diffuseTexture);
    // The default pack alignment of 4 would pad RGB rows whose byte length is not a multiple of 4,
    // which could write past the 12-byte buffer. This setting stays 1 for the rest of the test.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, checker);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Black, white, white, black: four RGB texels whose diagonals match. This is the pattern
    // ExpectChecker looks for on screen.
    const unsigned char expectedChecker[12] = {0, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0};
    EXPECT_EQ(std::memcmp(checker, expectedChecker, sizeof(checker)), 0);

    // The state every frame starts from.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], width);
    EXPECT_EQ(viewport[3], height);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLint cullFace = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &cullFace);
    EXPECT_EQ(cullFace, GL_BACK);
    // A mask of 7 means the low three effect bits are set after Init.
    EXPECT_EQ(renderer.GetOptions().m_effectsMask, 7);
    EXPECT_EQ(renderer.GetCurrentRenderContextIndex(), 0);
    EXPECT_EQ(renderer.GetCurrentEnvironmentIndex(), 0);
    // Init must leave no pending GL error.
    EXPECT_EQ(zttest::GLTestContext::TakeErrors(), "");

    // Shutdown releases what Init made.
    const GLuint gBuffer = renderer.GetGeometryPass().GetGBuffer().GetId();
    renderer.Shutdown();
    EXPECT_FALSE(renderer.IsInitialised());
    EXPECT_FALSE(glIsFramebuffer(gBuffer));
    EXPECT_FALSE(glIsTexture(material.m_diffuseTexture));
    EXPECT_FALSE(glIsTexture(material.m_normalTexture));
    // Shutdown also empties the texture loader's list, not only the GL objects.
    EXPECT_TRUE(renderer.GetTextureLoader().GetTextures().empty());
}

TEST_F(GLRendererTest, MeshesUploadWithIntegerBoneIdsAndIndices)
{
    // A triangle built with its skinning flag set, so the mesh carries a second vertex buffer.
    renderertest::PointsMesh skinned(renderertest::TrianglePoints(), 0, true);
    const int32_t mesh = renderer.AddMesh(skinned.mesh);
    const GLuint vao = renderer.GetRawModel(static_cast<uint32_t>(mesh)).m_vao;
    // One triangle gives three indices.
    EXPECT_EQ(renderer.GetRawModel(static_cast<uint32_t>(mesh)).m_indexCount, 3u);
    glBindVertexArray(vao);

    struct Attribute {
        GLuint index;
        GLint size;
        GLenum type;
        GLint stride;
        size_t offset;
        bool integer;
    };
    // The vertex buffer's stride of 44 is 12 + 12 + 8 + 12 bytes: attributes 0 to 3 at offsets 0,
    // 12, 24 and 32. The skin buffer's stride is 32: four floats at offset 0 and four ints at
    // offset 16.
    for (const Attribute& a : {Attribute{0, 3, GL_FLOAT, 44, 0, false}, Attribute{1, 3, GL_FLOAT, 44, 12, false},
                               Attribute{2, 2, GL_FLOAT, 44, 24, false}, Attribute{3, 3, GL_FLOAT, 44, 32, false},
                               Attribute{4, 4, GL_FLOAT, 32, 0, false}, Attribute{5, 4, GL_INT, 32, 16, true}}) {
        SCOPED_TRACE(a.index);
        GLint value = 0;
        glGetVertexAttribiv(a.index, GL_VERTEX_ATTRIB_ARRAY_SIZE, &value);
        EXPECT_EQ(value, a.size);
        glGetVertexAttribiv(a.index, GL_VERTEX_ATTRIB_ARRAY_TYPE, &value);
        EXPECT_EQ(static_cast<GLenum>(value), a.type);
        glGetVertexAttribiv(a.index, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &value);
        EXPECT_EQ(value, a.stride);
        glGetVertexAttribiv(a.index, GL_VERTEX_ATTRIB_ARRAY_INTEGER, &value);
        // Only attribute 5 is an integer attribute. Its bone ids reach the shader as ints, not as
        // floats converted from ints.
        EXPECT_EQ(value != 0, a.integer);
        // The passes enable what they draw with.
        glGetVertexAttribiv(a.index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &value);
        EXPECT_EQ(value, 0);
        void* pointer = nullptr;
        glGetVertexAttribPointerv(a.index, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        // For a buffer-backed attribute, GL reports the byte offset as the pointer value.
        EXPECT_EQ(reinterpret_cast<size_t>(pointer), a.offset);
    }
    GLint elements = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elements);
    ASSERT_NE(elements, 0);
    GLint elementBytes = 0;
    glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &elementBytes);
    // Three indices at 4 bytes each, so the indices are 32-bit.
    EXPECT_EQ(elementBytes, 3 * 4);
    glBindVertexArray(0);

    // A mesh without skin has no skin buffer.
    const int32_t cube = renderer.CreateCubeMesh();
    glBindVertexArray(renderer.GetRawModel(static_cast<uint32_t>(cube)).m_vao);
    // The value starts at -1 so that reading 0 proves the query answered.
    GLint skinBuffer = -1;
    glGetVertexAttribiv(4, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &skinBuffer);
    // Binding 0 means attribute 4 has no buffer in the cube's VAO.
    EXPECT_EQ(skinBuffer, 0);
    glBindVertexArray(0);

    // An instance buffer: attributes 6 to 10 read 72-byte records once per instance.
    const int32_t key = renderer.CreateInstanceBuffer(cube, 5, 0);
    const ztengine::InstanceBufferKey& record = renderer.GetInstanceBufferStore().GetKey(static_cast<uint32_t>(key));
    glBindVertexArray(record.m_vao);
    for (GLuint attribute = 6; attribute <= 10; ++attribute) {
        SCOPED_TRACE(attribute);
        GLint value = 0;
        glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_DIVISOR, &value);
        EXPECT_EQ(value, 1);
        glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &value);
        EXPECT_EQ(value, 72);
        glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &value);
        EXPECT_EQ(static_cast<GLuint>(value), record.m_vbo);
        void* pointer = nullptr;
        glGetVertexAttribPointerv(attribute, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        // Attributes 6 to 10 sit at offsets 0, 16, 32, 48 and 64: the matrix's four columns, then
        // the data at offset 64, where GpuInstance keeps m_textureOffset.
        EXPECT_EQ(reinterpret_cast<size_t>(pointer), (attribute - 6) * 16);
    }
    glBindVertexArray(0);
    GLint bytes = 0;
    glBindBuffer(GL_ARRAY_BUFFER, record.m_vbo);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The buffer is allocated at full capacity when it is created, 5 × 72 = 360 bytes, before any
    // instance is added.
    EXPECT_EQ(bytes, 5 * 72);
    EXPECT_EQ(zttest::GLTestContext::TakeErrors(), "");
}

TEST_F(GLRendererTest, TenInstancesAddedAfterAClearUploadExactlyTenRecords)
{
    // This first mesh takes id 0, which CreateInstanceBuffer rejects (see the death test), so the
    // buffer uses the second mesh.
    renderer.CreateCubeMesh();
    const int32_t mesh = renderer.CreateCubeMesh();
    const int32_t key = renderer.CreateInstanceBuffer(mesh, 32, 0);
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(renderer.AddInstanceToBuffer(key, {static_cast<float>(i), 0.0f, 50.0f}, {}, 1.0f, {}));
    renderer.RenderFrame(0.016f);

    renderer.ClearInstances(static_cast<uint32_t>(key));
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(renderer.AddInstanceToBuffer(key, {100.0f + i, 0.0f, 50.0f}, {}, 1.0f, {0.5f, 0.25f}));
    renderer.RenderFrame(0.016f);

    std::vector<GpuInstance> records(32);
    glBindBuffer(GL_ARRAY_BUFFER, renderer.GetInstanceBufferStore().GetKey(static_cast<uint32_t>(key)).m_vbo);
    // The whole capacity of 32 records is read back, so the stale tail can be inspected too.
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, 32 * sizeof(GpuInstance), records.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    for (int i = 0; i < 10; ++i) {
        // Float 12 is the translation x of the column-major matrix.
        EXPECT_EQ(records[i].m_matrix[12], 100.0f + i) << i;
        EXPECT_EQ(records[i].m_textureOffset[0], 0.5f) << i;
    }
    // The records past the ten new ones are what the first upload left: they were not written.
    for (int i = 10; i < 20; ++i)
        EXPECT_EQ(records[i].m_matrix[12], static_cast<float>(i)) << i;
    EXPECT_EQ(zttest::GLTestContext::TakeErrors(), "");
}

TEST_F(GLRendererTest, AModelWithMaterialZeroDrawsTheCheckerboard)
{
    const int32_t plane = renderer.CreatePlaneMesh(1, 1);
    // The plane is paired with material 0, the default checker.
    const int32_t model = renderer.CreateModel(static_cast<uint32_t>(plane), 0);

    // No instance: nothing drawn, the frame keeps its clear colour.
    renderer.RenderFrame(0.016f);
    ExpectClearColour(zttest::GLTestContext::ReadPixel(width / 2, height / 2));

    // The instance is created after the first frame, so that frame had nothing to draw.
    const ztengine::InstanceHandle instance = renderer.CreateInstance(model, FacingPlane());
    renderer.RenderFrame(0.016f);
    ExpectChecker(Quadrants());

    // Hiding goes through the handle. The instance still exists, but the frame skips it.
    instance.SetHidden(true);
    renderer.RenderFrame(0.016f);
    ExpectClearColour(zttest::GLTestContext::ReadPixel(width / 2, height / 2));
    EXPECT_EQ(zttest::GLTestContext::TakeErrors(), "");
}

TEST_F(GLRendererTest, AnInstanceBufferDrawsItsRecordsUntilHidden)
{
    // The cube takes mesh id 0, so the plane gets a non-zero id that CreateInstanceBuffer accepts.
    renderer.CreateCubeMesh();
    const int32_t plane = renderer.CreatePlaneMesh(1, 1);
    const int32_t key = renderer.CreateInstanceBuffer(plane, 4, 0);
    // The buffer's scale is uniform: a plane 4 units across, 2 units away.
    const InstanceTransform facing = FacingPlane();
    // The one scale argument is applied to every axis (MakeGpuInstance builds MakeScale(s,s,s)).
    // The position is given directly rather than taken from FacingPlane.
    ASSERT_TRUE(renderer.AddInstanceToBuffer(key, {0.0f, 0.0f, 1.5f}, facing.m_basis, 4.0f, {}));
    renderer.RenderFrame(0.016f);
    ExpectChecker(Quadrants());

    // The tint multiplies the texture: white turns red, black stays black.
    renderer.SetInstanceBufferTint(static_cast<uint32_t>(key), {1.0f, 0.0f, 0.0f, 1.0f});
    renderer.RenderFrame(0.016f);
    // Only the red channel can survive a red tint, so green and blue are 0 in every quadrant.
    for (const zttest::Rgba& pixel : Quadrants()) {
        EXPECT_EQ(pixel[1], 0);
        EXPECT_EQ(pixel[2], 0);
    }

    renderer.SetInstanceBufferHidden(static_cast<uint32_t>(key), true);
    renderer.RenderFrame(0.016f);
    ExpectClearColour(zttest::GLTestContext::ReadPixel(width / 2, height / 2));
    // Hiding keeps the record: the count is still 1.
    EXPECT_EQ(renderer.GetInstanceCount(static_cast<uint32_t>(key)), 1u);
    EXPECT_EQ(zttest::GLTestContext::TakeErrors(), "");
}

TEST_F(GLRendererTest, MaterialImagesAreLoadedWithTheirFilters)
{
    // The four paths go to the diffuse, specular, normal and displacement slots, in that order.
    const int32_t id = renderer.CreateMaterial("textures/diff/barrel.png", "textures/spec/overworld_SPEC.png",
                                               "textures/nrm/overworld_NRM.png", "textures/disp/overworld_DISP.png");
    const ztengine::RenderMaterial material = renderer.GetMaterial(id);
    const ztengine::RenderMaterial defaults = renderer.GetMaterial(0);
    for (GLuint texture : {material.m_diffuseTexture, material.m_specularTexture, material.m_normalTexture,
                           material.m_displacementTexture}) {
        EXPECT_TRUE(glIsTexture(texture));
        // No slot fell back to the default texture; each got its own loaded texture.
        EXPECT_NE(texture, defaults.m_diffuseTexture);
        EXPECT_EQ(TextureParameter(texture, GL_TEXTURE_WRAP_S), GL_REPEAT);
    }
    // The diffuse texture is filtered linearly without mipmaps. The other three use a mipmapped
    // minification filter and nearest magnification.
    EXPECT_EQ(TextureParameter(material.m_diffuseTexture, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(TextureParameter(material.m_diffuseTexture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    for (GLuint texture : {material.m_specularTexture, material.m_normalTexture, material.m_displacementTexture}) {
        EXPECT_EQ(TextureParameter(texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
        EXPECT_EQ(TextureParameter(texture, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    }
    EXPECT_EQ(zttest::GLTestContext::TakeErrors(), "");
}

TEST_F(GLRendererTest, AMaterialImageThatCannotBeReadFallsBackToTheSlotsDefault)
{
    const std::string notAnImage = (zttest::MakeTempDir("badimage") / "not_an_image.png").string();
    // The file exists but holds text, so decoding it fails. The missing diffuse file covers the
    // other failure case.
    std::ofstream(notAnImage) << "this is text, not a picture";
    int32_t id = -1;
    const std::string printed = zttest::CaptureStdout([&] {
        // The displacement path is null. The test does not check which texture that slot gets.
        id = renderer.CreateMaterial("textures/diff/no_such_file.png", notAnImage.c_str(),
                                     "textures/nrm/overworld_NRM.png", nullptr);
    });
    EXPECT_NE(printed.find("Texture " + ztengine::QuotedPath("textures/diff/no_such_file.png") +
                           " cannot be read: the material uses the default diffuse texture\n"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("Texture " + ztengine::QuotedPath(notAnImage) +
                           " cannot be read: the material uses the default specular texture\n"),
              std::string::npos)
        << printed;
    const ztengine::RenderMaterial material = renderer.GetMaterial(id);
    const ztengine::RenderMaterial defaults = renderer.GetMaterial(0);
    // A fallback reuses the default's texture name rather than making a new texture.
    EXPECT_EQ(material.m_diffuseTexture, defaults.m_diffuseTexture);
    EXPECT_EQ(material.m_specularTexture, defaults.m_specularTexture);
    // The readable normal image still loads in the same call.
    EXPECT_NE(material.m_normalTexture, defaults.m_normalTexture);
    EXPECT_TRUE(glIsTexture(material.m_normalTexture));
    EXPECT_EQ(zttest::GLTestContext::TakeErrors(), "");
}

TEST_F(GLRendererTest, HeightImagesAreReadThroughTheRendererWhileItRuns)
{
    const int32_t terrain = renderer.CreateHeightMapMesh();
    // Bounds of the terrain built from the default height image.
    const ztengine::MeshBounds& bounds = renderer.GetMeshAABB(static_cast<uint32_t>(terrain));
    // The default height image is black: a flat unit grid.
    EXPECT_EQ(bounds.m_min.y, 0.0f);
    EXPECT_EQ(bounds.m_max.y, 0.0f);
    // Only the top x bound is checked: a unit grid reaches 0.5.
    EXPECT_EQ(bounds.m_max.x, 0.5f);
    // A builder made on its own sees the height image the renderer holds while it runs.
    ztengine::HeightMapMeshBuilder during;
    EXPECT_GT(during.GetImage().width, 0);
    // The pixel bytes must equal channels × width × height; for example, 3 × 4 × 4 gives 48.
    EXPECT_EQ(during.GetImage().pixels.size(), static_cast<size_t>(during.GetImage().channels) *
                                                  during.GetImage().width * during.GetImage().height);

    renderer.Shutdown();
    ztengine::HeightMapMeshBuilder after;
    // After Shutdown a new builder finds no image, so its width is 0.
    EXPECT_EQ(after.GetImage().width, 0);
}

}  // namespace
