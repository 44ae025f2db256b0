// The renderer's own off-screen targets, each as the frame leaves it: its Begin clears every
// attachment, whatever the passes narrowed the target's draw buffers to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/graphics/GLRenderer3D.h"
#include "core/graphics/glrenderer/FrameBufferObject.h"
#include "core/math/Vector3.h"
#include "support/GLTestContext.h"
#include "support/TestSupport.h"

namespace {

using ztengine::FrameBufferObject;

class RendererTargetsTest : public zttest::GLTest {
protected:
    RendererTargetsTest() : GLTest(160, 100) {}

    void SetUp() override
    {
        GLTest::SetUp();
        if (IsSkipped())
            return;
        zttest::CaptureStdout([&] { renderer.Init(m_gl->Width(), m_gl->Height(), m_gl->Width(), m_gl->Height()); });
    }

    void TearDown() override
    {
        if (m_gl)
            renderer.Shutdown();
        GLTest::TearDown();
    }

    ztengine::GLRenderer3D renderer;
};

// The first channel of every texel of a colour texture, or the depth of a depth texture.
std::vector<float> ReadChannel(GLuint texture, GLenum format)
{
    GLint width = 0;
    GLint height = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    std::vector<float> texels(static_cast<size_t>(width) * static_cast<size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_FLOAT, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texels;
}

size_t CountOther(const std::vector<float>& texels, float expected)
{
    size_t other = 0;
    for (float texel : texels)
        other += texel != expected ? 1 : 0;
    return other;
}

// After a frame with every pass and effect on, each target of the renderer's is filled with a
// mark (colour 1, depth 0.25) and begun: every colour attachment holds the clear colour and the
// depth the clear depth. A pass that leaves its target drawing into some attachments only (the
// blur pairs, the motion-blur velocity) must not keep the next Begin from clearing the others.
// Begin once cleared only the draw buffers the last pass had left selected: the bloom blur,
// velocity and depth-of-field blur targets kept their first attachment's mark.
TEST_F(RendererTargetsTest, EachTargetsBeginClearsEveryAttachmentAfterAFrame)
{
    // The camera moves, or motion blur would be left out.
    renderer.SetCameraPosition(ztmath::Vector3(1.0f, 2.0f, 3.0f));
    renderer.RenderFrame(0.02f);
    const ztengine::FramePlan& plan = renderer.GetLastFramePlan();
    ASSERT_TRUE(plan.ssao && plan.motionBlur && plan.depthOfField) << "every effect should have run";

    ztengine::PostEffects& post = renderer.GetPostEffects();
    struct Target {
        const char* name;
        FrameBufferObject* target;
    };
    const Target targets[] = {
        {"geometry buffer", &renderer.GetGeometryPass().GetGBuffer()},
        {"lit scene", &renderer.GetLightPass().GetSceneTarget()},
        {"shadow map", &renderer.GetShadowPass().GetTarget()},
        {"raw occlusion", &post.GetSsaoRawTarget()},
        {"blurred occlusion", &post.GetSsaoBlurTarget()},
        {"bloom blur", &post.GetBloomBlurTarget()},
        {"bloom", &post.GetBloomTarget()},
        {"velocity", &post.GetVelocityTarget()},
        {"tile maximum", &post.GetTileMaxTarget()},
        {"neighbour maximum", &post.GetNeighbourMaxTarget()},
        {"motion blur", &post.GetMotionBlurTarget()},
        {"depth-of-field blur", &post.GetDepthOfFieldBlurTarget()},
        {"depth of field", &post.GetDepthOfFieldTarget()},
    };
    const float mark[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float markDepth = 0.25f;
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    for (const Target& t : targets) {
        SCOPED_TRACE(t.name);
        const std::vector<unsigned>& colours = t.target->GetColorAttachments();
        const std::vector<unsigned>& depths = t.target->GetDepthAttachments();
        ASSERT_FALSE(colours.empty() && depths.empty());
        for (unsigned texture : colours)
            glClearTexImage(texture, 0, GL_RGBA, GL_FLOAT, mark);
        for (unsigned texture : depths)
            glClearTexImage(texture, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &markDepth);
        t.target->Begin();
        t.target->End();
        for (size_t i = 0; i < colours.size(); ++i)
            EXPECT_EQ(CountOther(ReadChannel(colours[i], GL_RED), 0.0f), 0u) << "colour attachment " << i;
        for (unsigned texture : depths)
            EXPECT_EQ(CountOther(ReadChannel(texture, GL_DEPTH_COMPONENT), 1.0f), 0u) << "depth";
    }
    EXPECT_EQ(zttest::GLTestContext::TakeErrors(), "");
}

}  // namespace
