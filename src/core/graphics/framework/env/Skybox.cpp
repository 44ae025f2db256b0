// Loading the sky boxes' cube maps and drawing the sky.
#include "core/graphics/framework/env/Skybox.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>

#include "core/graphics/framework/env/CubeCross.h"
#include "core/graphics/framework/textureloader/TextureLoader.h"
#include "core/graphics/main/Shader.h"
#include "core/util/QuotedName.h"

namespace ztengine {

// Decodes a 4 x 3 cross picture, cuts it into six square faces and uploads them as one cube map,
// returning its GL name or 0 when decoding or cutting fails. The decoded buffer is freed on both
// outcomes before any upload.
uint32_t LoadCubeMapFromCross(const char* path)
{
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;
    if (DecodeImage(path, &pixels, &width, &height, &bytesPerPixel) == 0)
        return 0;
    CubeCrossFaces faces;
    const bool cut = ExtractCubeCrossFaces(pixels, width, height, bytesPerPixel, faces);
    std::free(pixels);
    if (!cut) {
        std::printf("Sky box picture is not a 4 x 3 cross: %s\n", BareOrQuotedPath(path).c_str());
        std::fflush(stdout);
        return 0;
    }

    GLuint cubeMap = 0;
    glGenTextures(1, &cubeMap);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cubeMap);
    // Face rows are tightly packed: an RGB face 255 texels wide has 765-byte rows, which is not a
    // multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool rgb = bytesPerPixel == 3;
    // The targets +X, -X, +Y, -Y, +Z, -Z are consecutive enum values, so faces.faces must come in
    // that order.
    for (int face = 0; face < 6; ++face) {
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face), 0, rgb ? GL_RGB8 : GL_RGBA8,
                     faces.size, faces.size, 0, rgb ? GL_RGB : GL_RGBA, GL_UNSIGNED_BYTE,
                     faces.faces[static_cast<size_t>(face)].data());
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Only level 0 exists, so a mipmapping minifying filter would leave the cube map incomplete.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    return cubeMap;
}

// If either cube map fails to load, the process exits with status 1; the assert only stops debug
// builds before that.
void Skybox::Create()
{
    // The first cube map is made before the second picture is decoded.
    m_cubeMap0 = LoadCubeMapFromCross(kFirstImage);
    if (m_cubeMap0 == 0) {
        assert(!"cubeMap0Dir == nullptr");
        std::exit(1);
    }
    m_cubeMap1 = LoadCubeMapFromCross(kSecondImage);
    if (m_cubeMap1 == 0) {
        assert(!"cubeMap1Dir == nullptr");
        std::exit(1);
    }
}

// The shader mixes sky0 and sky1 by blendFactor over four triangle-strip vertices. With depth
// testing off, the sky covers whatever was drawn before it in the frame.
void Skybox::Draw(const ztgraphics::Shader& program) const
{
    glDisable(GL_DEPTH_TEST);
    program.SetFloat("blendFactor", m_blendFactor);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, m_cubeMap0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_CUBE_MAP, m_cubeMap1);
    program.SetInt("sky0", 0);
    program.SetInt("sky1", 1);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // Unit 1 is still active here; both units end unbound and unit 0 is left active.
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    glEnable(GL_DEPTH_TEST);
}

// Names equal to kNoTexture or 0 are not deleted; both fields end as kNoTexture, so a repeated
// Release does nothing.
void Skybox::Release()
{
    for (uint32_t* cubeMap : {&m_cubeMap0, &m_cubeMap1}) {
        if (*cubeMap != kNoTexture && *cubeMap != 0)
            glDeleteTextures(1, cubeMap);
        *cubeMap = kNoTexture;
    }
}

}  // namespace ztengine
