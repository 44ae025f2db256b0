// Off-screen render targets with texture attachments.
#include "core/graphics/glrenderer/FrameBufferObject.h"

#include <GL/glew.h>

#include "core/util/assert/AppAssert.h"

#include <algorithm>
#include <cstdio>

namespace ztengine {

// Maps this class's own wrap codes to GL modes: 4 gives GL_CLAMP_TO_EDGE, 6 gives
// GL_CLAMP_TO_BORDER, and any other value, such as the 0 that PostEffects passes as its repeat
// code, falls through to GL_REPEAT.
GLenum FrameBufferObject::WrapMode(int wrapCode)
{
    switch (wrapCode) {
    case kWrapClampToEdge:
        return GL_CLAMP_TO_EDGE;
    case kWrapClampToBorder:
        return GL_CLAMP_TO_BORDER;
    default:
        return GL_REPEAT;
    }
}

void FrameBufferObject::SetSize(GLsizei width, GLsizei height)
{
    assert(!m_begin);
    // The new size is only stored, and textures already made by CreateAttachmentTexture keep the
    // size they had, so set it before creating attachment textures.
    m_width = width;
    m_height = height;
}

// The colour is read only when a clamp-to-border attachment texture is created, as that texture's
// border colour; Begin does not clear with it.
void FrameBufferObject::SetClearColor(float r, float g, float b, float a)
{
    m_clearColor[0] = r;
    m_clearColor[1] = g;
    m_clearColor[2] = b;
    m_clearColor[3] = a;
}

GLuint FrameBufferObject::CreateAttachmentTexture(GLint internalFormat, GLenum format, bool nearest,
                                                  int wrapCode)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // With null data GL allocates m_width x m_height texels whose contents are undefined; GL_FLOAT
    // only describes an upload that never happens.
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, m_width, m_height, 0, format, GL_FLOAT, nullptr);
    const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    const GLint wrap = static_cast<GLint>(WrapMode(wrapCode));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // The border colour is copied at creation, so a later SetClearColor leaves textures that
    // already exist unchanged.
    if (wrap == GL_CLAMP_TO_BORDER)
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, m_clearColor);
    // This leaves texture 0 bound on the active unit rather than whatever was bound there before.
    glBindTexture(GL_TEXTURE_2D, 0);
    // Recorded so that Destroy(true) deletes it; textures made elsewhere and only passed to
    // Add*Attachment are never deleted here.
    m_createdTextures.push_back(texture);
    return texture;
}

void FrameBufferObject::AddColorAttachment(GLuint texture)
{
    assert(!m_begin);
    // The order of calls sets the slot: the nth colour texture added is attached to
    // GL_COLOR_ATTACHMENTn by Create.
    m_colorAttachments.push_back(texture);
}

void FrameBufferObject::AddDepthAttachment(GLuint texture)
{
    assert(!m_begin);
    // Create attaches each depth texture to the one depth point in turn, so only the last one
    // added stays attached.
    m_depthAttachments.push_back(texture);
}

bool FrameBufferObject::Create()
{
    assert(!m_begin);
    // The list is built on the first Create only and holds GL_COLOR_ATTACHMENT0 up to the driver's
    // limit (a limit of 8 gives slots 0 to 7); later Creates reuse it.
    if (m_drawBuffers.empty()) {
        GLint maxAttachments = 0;
        glGetIntegerv(GL_MAX_COLOR_ATTACHMENTS, &maxAttachments);
        for (GLint i = 0; i < maxAttachments; ++i)
            m_drawBuffers.push_back(GL_COLOR_ATTACHMENT0 + i);
    }
    assert(m_colorAttachments.size() <= m_drawBuffers.size());

    glGenFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    for (size_t i = 0; i < m_colorAttachments.size(); ++i)
        glFramebufferTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i),
                             m_colorAttachments[i], 0);
    for (GLuint depth : m_depthAttachments)
        glFramebufferTexture(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, depth, 0);
    // Selects exactly the attached slots: two colour textures give GL_COLOR_ATTACHMENT0 and
    // GL_COLOR_ATTACHMENT1.
    if (!m_colorAttachments.empty())
        glDrawBuffers(static_cast<GLsizei>(m_colorAttachments.size()), m_drawBuffers.data());

    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // An incomplete target is kept: m_fbo stays generated and only the false result tells the
    // caller.
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        std::printf("Framebuffer incomplete: status 0x%04X (%d colour, %d depth attachments)\n",
                    static_cast<unsigned>(status), static_cast<int>(m_colorAttachments.size()),
                    static_cast<int>(m_depthAttachments.size()));
        std::fflush(stdout);
    }

    // Returns to the default framebuffer and its back buffer, so Create leaves no target bound.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
    return status == GL_FRAMEBUFFER_COMPLETE;
}

void FrameBufferObject::Begin()
{
    assert(!m_begin);
    // Saved so that End can restore the caller's viewport, which the target-sized viewport set
    // below replaces.
    glGetIntegerv(GL_VIEWPORT, m_savedViewport);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    // The draw-buffer selection belongs to the framebuffer and outlives End: a pass that narrowed
    // it last frame would otherwise leave its other attachments uncleared.
    if (!m_colorAttachments.empty())
        glDrawBuffers(static_cast<GLsizei>(m_colorAttachments.size()), m_drawBuffers.data());
    // The draw buffers are reset first, so every colour attachment is cleared, not only the ones a
    // previous SetDrawBuffers left selected.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glViewport(0, 0, m_width, m_height);
    m_begin = true;
}

void FrameBufferObject::End()
{
    assert(m_begin);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
    glViewport(m_savedViewport[0], m_savedViewport[1], m_savedViewport[2], m_savedViewport[3]);
    m_begin = false;
}

void FrameBufferObject::SetDrawBuffers(unsigned from, unsigned to)
{
    // Allowed only between Begin and End, because it changes the draw buffers of whichever
    // framebuffer is bound.
    assert(m_begin);
    assert(from < m_colorAttachments.size());
    assert(to <= m_colorAttachments.size());
    // The argument order does not matter: (2, 0) and (0, 2) both select slots 0, 1 and 2.
    const unsigned first = std::min(from, to);
    const unsigned last = std::max(from, to);
    // `to` may name the slot just past the last attachment; it must still be a real draw buffer.
    assert(last < m_drawBuffers.size());
    // For (1, 1) one buffer, GL_COLOR_ATTACHMENT1, is selected, so fragment output 0 lands in
    // attachment 1; the selection lasts until the next call or the next Begin.
    glDrawBuffers(static_cast<GLsizei>(last - first + 1), m_drawBuffers.data() + first);
}

void FrameBufferObject::Destroy(bool deleteTextures)
{
    assert(!m_begin);
    // The attachment lists are kept, so without a reset a later Create would attach the same
    // textures again.
    glDeleteFramebuffers(1, &m_fbo);
    m_fbo = 0;
    // With false, the created textures stay alive and stay listed.
    if (deleteTextures && !m_createdTextures.empty()) {
        glDeleteTextures(static_cast<GLsizei>(m_createdTextures.size()), m_createdTextures.data());
        m_createdTextures.clear();
    }
}

}  // namespace ztengine
