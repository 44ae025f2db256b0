// Off-screen targets under a real GL context: completeness with 1 to 4 colour attachments,
// draw-buffer ranges, viewport save and restore, and the bracketing assertions.
#include "core/graphics/glrenderer/FrameBufferObject.h"

#include "support/GLTestContext.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using ztengine::FrameBufferObject;

// Every test below uses this fixture, so the GL calls in it go to the context that zttest::GLTest
// sets up.
class FrameBufferTest : public zttest::GLTest {};

// Reads mip level 0 of a 2D texture back as RGBA floats, four per texel (8 x 4 gives 128 floats).
// Index 0 is the first texel's red channel. It leaves texture unit binding 0 unbound afterwards.
std::vector<float> ReadTexture(GLuint texture, int width, int height)
{
    // Casting to size_t before multiplying keeps width * height * 4 from being computed in int.
    std::vector<float> texels(static_cast<size_t>(width) * height * 4);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texels;
}

TEST_F(FrameBufferTest, OneToFourColourAttachmentsAreComplete)
{
    struct Case {
        int colours;
        GLint internalFormat;
        bool depth;
    };
    const Case cases[] = {
        {1, GL_RGBA16F, false}, {2, GL_RGBA32F, true}, {3, GL_RGBA8, true}, {4, GL_RGBA16F, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colours);
        FrameBufferObject fbo;
        fbo.SetSize(64, 48);
        std::vector<GLuint> colours;
        for (int i = 0; i < c.colours; ++i) {
            // Even attachments are created with true and odd ones with false, so both sampling
            // setups are covered. The border test below shows true gives clamp-to-border with
            // nearest filtering, and false gives clamp-to-edge with linear.
            colours.push_back(fbo.CreateAttachmentTexture(c.internalFormat, GL_RGBA, i % 2 == 0, 4));
            fbo.AddColorAttachment(colours.back());
        }
        GLuint depth = 0;
        if (c.depth) {
            depth = fbo.CreateAttachmentTexture(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, true, 4);
            fbo.AddDepthAttachment(depth);
        }
        std::string out;
        bool complete = false;
        // Create must succeed and print nothing; any diagnostic would fail the empty-output check.
        out = zttest::CaptureStdout([&] { complete = fbo.Create(); });
        EXPECT_TRUE(complete);
        EXPECT_EQ(out, "");

        // Completeness is asked of GL directly, so it does not rest on Create's own return value.
        glBindFramebuffer(GL_FRAMEBUFFER, fbo.GetId());
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        for (int i = 0; i < c.colours; ++i) {
            GLint name = 0;
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i,
                                                  GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
            EXPECT_EQ(static_cast<GLuint>(name), colours[i]);
            GLint drawBuffer = 0;
            // Draw buffer i must name GL_COLOR_ATTACHMENT0 + i, so Create enables every attachment
            // as a draw buffer.
            glGetIntegerv(GL_DRAW_BUFFER0 + i, &drawBuffer);
            EXPECT_EQ(drawBuffer, GL_COLOR_ATTACHMENT0 + i);
        }
        if (c.depth) {
            GLint name = 0;
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                                  GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
            EXPECT_EQ(static_cast<GLuint>(name), depth);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Destroy(true) deletes the attached textures as well, which the glIsTexture checks
        // confirm.
        fbo.Destroy(true);
        EXPECT_EQ(fbo.GetId(), 0u);
        for (GLuint t : colours)
            EXPECT_EQ(glIsTexture(t), GL_FALSE);
        // Each case must end with no GL error recorded by the test context.
        EXPECT_EQ(zttest::GLTestContext::TakeErrors(), "");
    }
}

TEST_F(FrameBufferTest, IncompleteTargetIsReported)
{
    FrameBufferObject fbo;
    fbo.SetSize(0, 0);  // zero-sized images make the attachment incomplete
    fbo.AddColorAttachment(fbo.CreateAttachmentTexture(GL_RGBA16F, GL_RGBA, true, 0));
    bool complete = true;
    const std::string out = zttest::CaptureStdout([&] { complete = fbo.Create(); });
    EXPECT_FALSE(complete);
    // rfind with position 0 is a starts-with test: only the prefix is compared, because the status
    // value that follows may vary.
    EXPECT_EQ(out.rfind("Framebuffer incomplete: status 0x", 0), 0u) << out;
    fbo.Destroy(true);
}

TEST_F(FrameBufferTest, DrawBufferRangesPickTheAttachments)
{
    constexpr int w = 8, h = 4;
    FrameBufferObject fbo;
    fbo.SetSize(w, h);
    fbo.AddColorAttachment(fbo.CreateAttachmentTexture(GL_RGBA32F, GL_RGBA, true, 4));
    fbo.AddColorAttachment(fbo.CreateAttachmentTexture(GL_RGBA32F, GL_RGBA, true, 4));
    ASSERT_TRUE(fbo.Create());
    const GLuint first = fbo.GetColorAttachments()[0];
    const GLuint second = fbo.GetColorAttachments()[1];

    struct Case {
        unsigned from;
        unsigned to;
        float firstRed;
        float secondRed;
    };
    // A clear reaches exactly the selected draw buffers.
    const Case cases[] = {{1, 1, 0.0f, 1.0f}, {0, 1, 1.0f, 1.0f}, {1, 0, 1.0f, 1.0f}, {0, 0, 1.0f, 0.0f}};
    // Traced from the expectations: 1..1 reaches only the second texture and 0..0 only the first.
    // Both 0..1 and 1..0 reach both textures, so equal bounds select one buffer and the order of
    // the bounds does not change the selection.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << ".." << c.to);
        // Each case first zeroes both textures by selecting 0..1 and clearing black, so red from
        // the previous case cannot leak into this one.
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        fbo.Begin();  // clears every attachment selected so far
        fbo.SetDrawBuffers(0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // Only the range under test then receives the red clear.
        fbo.SetDrawBuffers(c.from, c.to);
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        fbo.End();
        // The textures are read after End, with the framebuffer no longer bound.
        EXPECT_EQ(ReadTexture(first, w, h)[0], c.firstRed);
        EXPECT_EQ(ReadTexture(second, w, h)[0], c.secondRed);
    }
    EXPECT_EQ(zttest::GLTestContext::TakeErrors(), "");
    fbo.Destroy(true);
}

// Begin clears colour and depth, whatever the last pass left, with the clear values GL holds.
TEST_F(FrameBufferTest, BeginClearsColourAndDepthWithTheClearValuesGLHolds)
{
    FrameBufferObject fbo;
    fbo.SetSize(8, 8);
    fbo.AddColorAttachment(fbo.CreateAttachmentTexture(GL_RGBA16F, GL_RGBA, true, 4));
    const GLuint depth = fbo.CreateAttachmentTexture(GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, true, 4);
    fbo.AddDepthAttachment(depth);
    ASSERT_TRUE(fbo.Create());

    // Colour 1 and depth 0.25 stand for what the last frame drew.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo.GetId());
    // Pre-fills the targets by binding directly, bypassing Begin, to stand in for a previous pass.
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClearDepth(0.25);
    // Depth clears obey the depth write mask, so it must be on for the 0.25 to land.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // Begin must clear with whatever GL currently holds, so red 0.5 and depth 1.0 are expected,
    // not the earlier 1 and 0.25.
    glClearColor(0.5f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    fbo.Begin();
    fbo.End();
    ASSERT_FALSE(fbo.GetColorAttachments().empty());
    EXPECT_EQ(ReadTexture(fbo.GetColorAttachments()[0], 8, 8)[0], 0.5f);
    std::vector<float> depths(64);
    glBindTexture(GL_TEXTURE_2D, depth);
    // Depth is read as one float per texel, 8 x 8 = 64 values.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(depths[0], 1.0f);
    fbo.Destroy(true);
    // Resets the clear colour so later tests do not inherit 0.5 red.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(zttest::GLTestContext::TakeErrors(), "");
}

TEST_F(FrameBufferTest, BeginAndEndSaveAndRestoreTheViewport)
{
    FrameBufferObject fbo;
    fbo.SetSize(32, 16);
    fbo.AddColorAttachment(fbo.CreateAttachmentTexture(GL_RGBA8, GL_RGBA, false, 4));
    ASSERT_TRUE(fbo.Create());

    // The viewport deliberately differs from the 32 x 16 target, so both its replacement and its
    // restoration are visible.
    glViewport(3, 5, 70, 90);
    fbo.Begin();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Begin sets the viewport to the framebuffer size at origin 0, 0.
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{0, 0, 32, 16}));
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), fbo.GetId());
    EXPECT_TRUE(fbo.IsDrawing());
    fbo.End();
    glGetIntegerv(GL_VIEWPORT, viewport);
    // End restores the saved viewport and binds framebuffer 0.
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{3, 5, 70, 90}));
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_FALSE(fbo.IsDrawing());
    fbo.Destroy(true);
}

TEST_F(FrameBufferTest, BorderColourIsTheClearColour)
{
    FrameBufferObject fbo;
    fbo.SetSize(4, 4);
    // The clear colour is set before the textures are created; the border colour is taken from it
    // at creation.
    fbo.SetClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    const GLuint border = fbo.CreateAttachmentTexture(GL_RGBA8, GL_RGBA, true, 6);
    const GLuint edge = fbo.CreateAttachmentTexture(GL_RGBA8, GL_RGBA, false, 4);
    GLint wrap = 0, filter = 0;
    GLfloat colour[4] = {};
    glBindTexture(GL_TEXTURE_2D, border);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, colour);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(wrap, GL_CLAMP_TO_BORDER);
    EXPECT_EQ(filter, GL_NEAREST);
    EXPECT_EQ(std::vector<float>(colour, colour + 4), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    glBindTexture(GL_TEXTURE_2D, edge);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
    EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(filter, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    fbo.Destroy(false);  // the textures outlive the framebuffer when asked
    // The texture outlives Destroy(false), so the test deletes both textures itself.
    EXPECT_EQ(glIsTexture(border), GL_TRUE);
    glDeleteTextures(1, &border);
    glDeleteTextures(1, &edge);
}

TEST_F(FrameBufferTest, BracketingMistakesStopTheProgram)
{
    // The threadsafe style runs each death statement in a freshly started copy of the test program
    // rather than a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    FrameBufferObject fbo;
    fbo.SetSize(8, 8);
    fbo.AddColorAttachment(fbo.CreateAttachmentTexture(GL_RGBA8, GL_RGBA, true, 4));
    fbo.AddColorAttachment(fbo.CreateAttachmentTexture(GL_RGBA8, GL_RGBA, true, 4));
    ASSERT_TRUE(fbo.Create());

    // Each death statement runs in its own child process. The parent's fbo therefore never enters
    // Begin, and every statement starts from a non-drawing state.
    EXPECT_DEATH({ fbo.Begin(); fbo.Begin(); }, "!m_begin");
    // End without a matching Begin.
    EXPECT_DEATH(fbo.End(), "m_begin");
    // Draw buffers can only be chosen between Begin and End.
    EXPECT_DEATH(fbo.SetDrawBuffers(0, 1), "m_begin");
    // With two attachments, from must be 0 or 1.
    EXPECT_DEATH({ fbo.Begin(); fbo.SetDrawBuffers(2, 2); }, "from < m_colorAttachments.size\\(\\)");
    // to may be at most 2, the attachment count.
    EXPECT_DEATH({ fbo.Begin(); fbo.SetDrawBuffers(0, 3); }, "to <= m_colorAttachments.size\\(\\)");
    // Attachments cannot change while drawing.
    EXPECT_DEATH({ fbo.Begin(); fbo.AddColorAttachment(1); }, "!m_begin");
    // Nor can the framebuffer be destroyed while drawing.
    EXPECT_DEATH({ fbo.Begin(); fbo.Destroy(true); }, "!m_begin");
    // This cleanup succeeds because the parent never called Begin.
    fbo.Destroy(true);
}

}  // namespace
