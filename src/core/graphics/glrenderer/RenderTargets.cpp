// The frame's off-screen targets: formats, sizes and filters of their attachments.
#include "core/graphics/glrenderer/RenderTargets.h"

#include <GL/glew.h>

namespace ztengine {

namespace {

// FrameBufferObject wrap code that repeats.
constexpr int kWrapRepeat = 0;

}  // namespace

// Sets the size before any attachment is made; the four colour targets and the depth target are
// then all created at that size. The result of Create is both returned and kept in m_complete.
bool GeometryPass::Init(int width, int height)
{
    m_gBuffer.SetSize(width, height);
    // 0 positions, 1 normals, 2 material values, 3 tint.
    for (int i = 0; i < 4; ++i) {
        m_gBuffer.AddColorAttachment(
            m_gBuffer.CreateAttachmentTexture(GL_RGBA16F, GL_RGBA, true, kWrapRepeat));
    }
    m_gBuffer.AddDepthAttachment(
        m_gBuffer.CreateAttachmentTexture(GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, true, kWrapRepeat));
    // m_complete records only whether Create succeeded. The getters below do not check it: they
    // read the attachment lists directly.
    m_complete = m_gBuffer.Create();
    return m_complete;
}

void GeometryPass::Release()
{
    m_gBuffer.Destroy(true);
    m_complete = false;
}

// An index past the colour list gives 0, which GL never uses for a texture. For example,
// attachment 4 of the four targets (0 to 3) returns 0.
uint32_t GeometryPass::ColorTexture(uint32_t attachment) const
{
    const auto& colours = m_gBuffer.GetColorAttachments();
    return attachment < colours.size() ? colours[attachment] : 0u;
}

// Returns the first depth attachment, or 0 while the depth list is empty.
uint32_t GeometryPass::GetDepthTexture() const
{
    const auto& depth = m_gBuffer.GetDepthAttachments();
    return depth.empty() ? 0u : depth.front();
}

// Unlike the geometry pass, this target has two colour attachments and no depth attachment.
bool LightPass::Init(int width, int height)
{
    m_scene.SetSize(width, height);
    // 0 the lit colour ("fragOut"), 1 its bright part ("brightOut"): bloom is always on.
    for (int i = 0; i < 2; ++i)
        m_scene.AddColorAttachment(m_scene.CreateAttachmentTexture(GL_RGBA16F, GL_RGBA, false, kWrapRepeat));
    m_complete = m_scene.Create();
    return m_complete;
}

uint32_t LightPass::GetSceneColorTexture() const
{
    const auto& colours = m_scene.GetColorAttachments();
    // Guarded the same way as ColorTexture: if there are fewer colour attachments than kSceneColor
    // + 1, the result is 0.
    return kSceneColor < colours.size() ? colours[kSceneColor] : 0u;
}

uint32_t LightPass::GetBrightColorTexture() const
{
    const auto& colours = m_scene.GetColorAttachments();
    return kBrightColor < colours.size() ? colours[kBrightColor] : 0u;
}

void LightPass::Release()
{
    m_scene.Destroy(true);
    m_complete = false;
}

bool ShadowPass::Init(int renderWidth, int renderHeight)
{
    // The shadow map is twice the render size in each direction. For example, a 1280 x 720 render
    // gives a 2560 x 1440 map.
    const int width = static_cast<int>(static_cast<unsigned>(2.0f * static_cast<float>(renderWidth)));
    const int height = static_cast<int>(static_cast<unsigned>(2.0f * static_cast<float>(renderHeight)));
    m_target.SetSize(width, height);
    // Outside the map nothing casts a shadow: clear and border are the far depth.
    m_target.SetClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    m_target.AddColorAttachment(m_target.CreateAttachmentTexture(GL_RGBA16, GL_RGBA, true, kWrapRepeat));
    // Only the depth texture clamps to its border; the colour texture uses the repeat code.
    m_target.AddDepthAttachment(m_target.CreateAttachmentTexture(
        GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, true, FrameBufferObject::kWrapClampToBorder));
    m_complete = m_target.Create();

    // The default light is set after Create, whether or not Create succeeded: 1000 units up,
    // pointing straight down.
    m_lightPosition = ztmath::Vector3(0.0f, 1000.0f, 0.0f);
    m_lightDirection = ztmath::Vector3(0.0f, -1.0f, 0.0f);
    return m_complete;
}

void ShadowPass::Release()
{
    m_target.Destroy(true);
    m_complete = false;
}

uint32_t ShadowPass::GetDepthTexture() const
{
    const auto& depth = m_target.GetDepthAttachments();
    return depth.empty() ? 0u : depth.front();
}

}  // namespace ztengine
