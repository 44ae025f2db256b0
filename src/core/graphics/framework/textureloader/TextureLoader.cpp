// Image decoding through FreeImage and texture creation.
#include "core/graphics/framework/textureloader/TextureLoader.h"

#include <GL/glew.h>

#include "core/util/QuotedName.h"
#include "core/util/assert/AppAssert.h"

#include <FreeImage.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ztengine {

namespace {

// FreeImage hands out palettised, greyscale and 16-bit (555/565) pictures as they are stored;
// the uploads below only understand 8-bit RGB and RGBA, so those become one of the two first.
FIBITMAP* ToEightBitColour(FIBITMAP* dib)
{
    // 24- and 32-bit pictures come back as the same bitmap. Otherwise the original is unloaded and
    // the converted one returned, null if conversion fails; the caller must not unload the
    // original again.
    const unsigned bpp = FreeImage_GetBPP(dib);
    if (bpp == 24 || bpp == 32)
        return dib;
    // An 8-bit picture with transparency keeps it as RGBA; opaque 8-bit and all 16-bit pictures
    // become RGB.
    FIBITMAP* converted = (bpp == 8 && FreeImage_IsTransparent(dib)) ? FreeImage_ConvertTo32Bits(dib)
                                                                       : FreeImage_ConvertTo24Bits(dib);
    FreeImage_Unload(dib);
    return converted;
}

// Spots the llvmpipe and softpipe software rasterisers by renderer name; a null renderer string
// counts as false.
bool IsSoftwareRenderer()
{
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (renderer == nullptr)
        return false;
    return std::strstr(renderer, "llvmpipe") != nullptr || std::strstr(renderer, "softpipe") != nullptr;
}

}  // namespace

// On success returns 1 with a malloc'd, tightly packed R, G, B[, A] buffer the caller frees with
// free(); on any failure returns 0 and leaves the outputs untouched. The format comes from the
// file's contents first and its extension second.
int DecodeImage(const std::string& path, unsigned char** pixels, int* width, int* height,
                int* bytesPerPixel)
{
    const char* file = path.c_str();
    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(file, 0);
    if (format == FIF_UNKNOWN)
        format = FreeImage_GetFIFFromFilename(file);
    if (format == FIF_UNKNOWN) {
        std::printf("Error: Cannot determine image format of %s.\n", QuotedPath(path).c_str());
        std::fflush(stdout);
        return 0;
    }

    FIBITMAP* dib = nullptr;
    // A known format that FreeImage cannot read leaves dib null and takes the same error.
    if (FreeImage_FIFSupportsReading(format))
        dib = FreeImage_Load(format, file, 0);
    if (dib == nullptr) {
        std::printf("Error: Cannot read image file %s.\n", QuotedPath(path).c_str());
        std::fflush(stdout);
        return 0;
    }

    if (FreeImage_GetImageType(dib) != FIT_BITMAP) {
        std::printf("Error: Only 8-bits-per-component standard bitmap is supported.\n");
        std::fflush(stdout);
        FreeImage_Unload(dib);
        return 0;
    }
    const unsigned bpp = FreeImage_GetBPP(dib);
    // 1- and 4-bit pictures are rejected here.
    if (bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
        std::printf("Error: Only 8, 16, 24, 32 bits per pixel are supported.\n");
        std::fflush(stdout);
        FreeImage_Unload(dib);
        return 0;
    }
    dib = ToEightBitColour(dib);
    if (dib == nullptr) {
        std::printf("Error: Not enough memory.\n");
        std::fflush(stdout);
        return 0;
    }

    const int w = static_cast<int>(FreeImage_GetWidth(dib));
    const int h = static_cast<int>(FreeImage_GetHeight(dib));
    const int channels = static_cast<int>(FreeImage_GetBPP(dib) / 8);
    // A 3 x 2 RGB picture needs 9-byte rows and 18 bytes in all.
    const size_t rowBytes = static_cast<size_t>(w) * static_cast<size_t>(channels);
    unsigned char* out = static_cast<unsigned char*>(std::malloc(rowBytes * static_cast<size_t>(h) + 1));
    if (out == nullptr) {
        std::printf("Error: Not enough memory.\n");
        std::fflush(stdout);
        FreeImage_Unload(dib);
        return 0;
    }

    // Scan line 0 is the bottom row, which is also where GL puts texel row 0. Rows are read one by
    // one because FreeImage pads each of them to 4 bytes.
    for (int y = 0; y < h; ++y) {
        const unsigned char* src = FreeImage_GetScanLine(dib, y);
        unsigned char* dst = out + rowBytes * static_cast<size_t>(y);
        for (int x = 0; x < w; ++x) {
            // FI_RGBA_* give where each channel sits, which differs with byte order (blue first on
            // little-endian), so the output is always red first.
            const unsigned char* s = src + x * channels;
            unsigned char* d = dst + x * channels;
            d[0] = s[FI_RGBA_RED];
            d[1] = s[FI_RGBA_GREEN];
            d[2] = s[FI_RGBA_BLUE];
            if (channels == 4)
                d[3] = s[FI_RGBA_ALPHA];
        }
    }
    FreeImage_Unload(dib);

    *pixels = out;
    *width = w;
    *height = h;
    *bytesPerPixel = channels;
    return 1;
}

// Maps a numeric wrap code to a GL mode; 3 and any unlisted code, such as 7, give GL_REPEAT.
GLenum TextureLoader::WrapMode(int wrapCode)
{
    switch (wrapCode) {
    case 0:
        return GL_CLAMP_TO_EDGE;
    case 1:
        return GL_CLAMP_TO_BORDER;
    case 2:
        return GL_MIRRORED_REPEAT;
    case 4:
        return GL_MIRROR_CLAMP_TO_EDGE;
    default:
        return GL_REPEAT;
    }
}

// 1.0 turns anisotropic filtering off; it is forced for software renderers and when neither
// extension exists.
GLfloat TextureLoader::MaxAnisotropy()
{
    if (!GLEW_EXT_texture_filter_anisotropic && !GLEW_ARB_texture_filter_anisotropic)
        return 1.0f;
    if (IsSoftwareRenderer())
        return 1.0f;
    GLfloat largest = 1.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &largest);
    return largest;
}

// Creates a texture name, binds it to GL_TEXTURE_2D and leaves it bound so callers can set its
// parameters. With mayFail, an unreadable non-empty file returns info without creating any
// texture. An empty file name gives a bound texture with no image and no size set.
TextureInfo TextureLoader::Upload(const TextureLoadParams& param, bool mayFail)
{
    TextureInfo info;

    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    int channels = 0;
    const bool decoded = DecodeImage(param.mFile, &pixels, &width, &height, &channels) != 0;
    if (!decoded && mayFail && !param.mFile.empty())
        return info;
    if (!decoded)
        assert(param.mFile.empty());
    glGenTextures(1, &info.id);

    glBindTexture(GL_TEXTURE_2D, info.id);
    if (decoded) {
        // Rows are tightly packed: an RGB row of odd width is not a multiple of 2 or 4 bytes.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const bool rgb = channels == 3;
        glTexImage2D(GL_TEXTURE_2D, 0, rgb ? GL_RGB8 : GL_RGBA8, width, height, 0,
                     rgb ? GL_RGB : GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        std::free(pixels);
        info.width = width;
        info.height = height;
        info.channels = channels;
    }
    return info;
}

TextureInfo TextureLoader::Load(const TextureLoadParams& param, bool mipmapped, bool nearest)
{
    return LoadTexture(param, mipmapped, nearest, false);
}

TextureInfo TextureLoader::LoadIfReadable(const TextureLoadParams& param, bool mipmapped,
                                          bool nearest)
{
    return LoadTexture(param, mipmapped, nearest, true);
}

// Shared by Load and LoadIfReadable; records each created texture for DeleteAll.
TextureInfo TextureLoader::LoadTexture(const TextureLoadParams& param, bool mipmapped,
                                       bool nearest, bool mayFail)
{
    TextureInfo info = Upload(param, mayFail);
    // No texture was made on the mayFail path, so no parameters are set and nothing is recorded.
    if (info.id == 0)
        return info;

    // Caps the chain at levels 0 to 4: a 1024 texture gets mip levels down to 64.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 4);
    // A texture without an image, from an empty file name, gets no mipmaps.
    if (info.width > 0 && info.height > 0)
        glGenerateMipmap(GL_TEXTURE_2D);
    if (GLEW_EXT_texture_filter_anisotropic || GLEW_ARB_texture_filter_anisotropic)
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, MaxAnisotropy());

    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(WrapMode(param.mWrapS)));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(WrapMode(param.mWrapT)));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
    // With mipmaps the nearest level is chosen and sampled linearly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);

    m_textures.push_back(info.id);
    return info;
}

// No mipmaps are made, so both filters are plain GL_LINEAR; wrapping stays at GL's default
// GL_REPEAT.
TextureInfo TextureLoader::LoadPlain(const std::string& path)
{
    TextureLoadParams param;
    param.mFile = path;
    TextureInfo info = Upload(param);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    m_textures.push_back(info.id);
    info.channels = 0;
    return info;
}

// Makes a 1 x 1 texture of one float RGBA colour; generating mipmaps adds no levels, since level 0
// is already 1 x 1.
TextureInfo TextureLoader::CreateColorTexture(const TextureLoadParams& param, const GLfloat* rgba)
{
    TextureInfo info{0, 1, 1, 0};
    glGenTextures(1, &info.id);
    glBindTexture(GL_TEXTURE_2D, info.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 1, 1, 0, GL_RGBA, GL_FLOAT, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 4);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(WrapMode(param.mWrapS)));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(WrapMode(param.mWrapT)));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    m_textures.push_back(info.id);
    return info;
}

TextureInfo TextureLoader::CreateBlackTexture()
{
    TextureInfo info{0, 1, 1, 0};
    const GLubyte black = 0;
    glGenTextures(1, &info.id);
    glBindTexture(GL_TEXTURE_2D, info.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GL's default filters suit it: level 0 of a 1 x 1 texture is its whole mipmap chain.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &black);
    m_textures.push_back(info.id);
    return info;
}

TextureInfo TextureLoader::CreateCheckerTexture()
{
    TextureInfo info{0, 2, 2, 0};
    // Bottom row black, white; top row white, black.
    const GLubyte texels[12] = {0, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0};
    glGenTextures(1, &info.id);
    glBindTexture(GL_TEXTURE_2D, info.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
    glGenerateMipmap(GL_TEXTURE_2D);
    // Repeating wrap and nearest filtering make the 2 x 2 pattern tile as sharp squares.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    m_textures.push_back(info.id);
    return info;
}

// One call frees every texture this loader recorded; the list is cleared, so calling again does
// nothing.
void TextureLoader::DeleteAll()
{
    if (!m_textures.empty())
        glDeleteTextures(static_cast<GLsizei>(m_textures.size()), m_textures.data());
    m_textures.clear();
}

}  // namespace ztengine
