// FreeType font loading and glyph-by-glyph text drawing.
#include "core/graphics/framework/2d/FontLibrary.h"

#include <GL/glew.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <iostream>

namespace ztengine {

namespace {

// Room for one glyph quad: six vertices of four floats at four bytes each, 6 x 4 x 4 = 96 bytes.
// PrepareGlyphBuffer allocates exactly this, and RenderText overwrites all of it for each glyph.
constexpr GLsizeiptr kGlyphQuadBytes = sizeof(float) * 6 * 4;  // 96

}  // namespace

// Only a padded or bottom-up bitmap is copied. Example: width 10, pitch 12, rows 3 gives a 30-byte
// packed buffer taken from bytes 0-9, 12-21 and 24-33. With pitch -12 the first packed row is read
// from byte 24, the last stored row. A null buffer from an empty bitmap comes back as it is.
const unsigned char* Font::PackRows(const unsigned char* buffer, int width, int rows, int pitch,
                                    std::vector<unsigned char>& packed)
{
    // FreeType may pad rows or store them bottom-up; the texture wants them tight, top first.
    if (buffer == nullptr || pitch == width)
        return buffer;
    packed.resize(static_cast<size_t>(width) * static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        // With a negative pitch, packed row r comes from stored row rows-1-r, so the row order is
        // reversed.
        const unsigned char* src = pitch >= 0 ? buffer + static_cast<ptrdiff_t>(r) * pitch
                                              : buffer + static_cast<ptrdiff_t>(rows - 1 - r) * -pitch;
        std::memcpy(packed.data() + static_cast<size_t>(r) * static_cast<size_t>(width), src,
                    static_cast<size_t>(width));
    }
    // The pointer stays good only until `packed` is resized again, so Load uploads it before it
    // packs the next character.
    return packed.data();
}

// Fails with nothing created on a second load, a null library or an unreadable file. Otherwise
// each code from 0 to 127 that FreeType renders becomes a glyph with its own texture. A code that
// fails is logged and gets no map entry.
bool Font::Load(FT_LibraryRec_* library, const std::string& path)
{
    if (initialized) {
        std::cout << "Font already initialized!" << std::endl;
        return false;
    }
    FT_Face face = nullptr;
    if (library == nullptr || FT_New_Face(library, path.c_str(), 0, &face) != 0) {
        std::cout << "Failed to load font!" << std::endl;
        return false;
    }
    // A width of 0 lets FreeType take the width from the 48-pixel height.
    FT_Set_Pixel_Sizes(face, 0, kPixelSize);
    // Glyph bitmaps are one byte per pixel with rows of any length.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    std::vector<unsigned char> packed;
    for (int code = 0; code < 128; ++code) {
        if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER) != 0) {
            std::cout << "ERROR::FREETYTPE: Failed to load Glyph" << std::endl;
            continue;
        }
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        const int width = static_cast<int>(bitmap.width);
        const int rows = static_cast<int>(bitmap.rows);

        const unsigned char* pixels = PackRows(bitmap.buffer, width, rows, bitmap.pitch, packed);

        Glyph glyph;
        glGenTextures(1, &glyph.texture);
        glBindTexture(GL_TEXTURE_2D, glyph.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, width, rows, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glyph.width = width;
        glyph.rows = rows;
        glyph.left = face->glyph->bitmap_left;
        glyph.top = face->glyph->bitmap_top;
        glyph.advance = static_cast<long>(face->glyph->advance.x);
        glyphs[static_cast<signed char>(code)] = glyph;
    }
    // Unbinds the last glyph texture so later texture calls cannot change it. The face can be
    // freed because every bitmap now lives in a GL texture.
    glBindTexture(GL_TEXTURE_2D, 0);
    FT_Done_Face(face);
    initialized = true;
    return true;
}

// Deletes each glyph texture once and zeroes its handle, so a second Release deletes nothing. The
// glyph entries and the initialized flag stay as they are.
void Font::Release()
{
    for (auto& [code, glyph] : glyphs) {
        if (glyph.texture != 0)
            glDeleteTextures(1, &glyph.texture);
        glyph.texture = 0;
    }
}

FontLibrary::~FontLibrary()
{
    // GL objects went with the context (or with Shutdown); FreeType's memory is ours to free.
    if (m_library != nullptr)
        FT_Done_FreeType(m_library);
}

// Each part is made only when it is missing, so calling again after a partial failure retries only
// what failed. The uniform names are registered once. Returns true only when FreeType and the
// program are both ready.
bool FontLibrary::Init()
{
    if (m_library == nullptr && FT_Init_FreeType(&m_library) != 0) {
        m_library = nullptr;
        std::cout << "Could not init Freetype Font Library!" << std::endl;
    }
    if (!m_shader.IsBuilt()) {
        m_shader.SetVertexShader("shaders/font.vert");
        m_shader.SetFragmentShader("shaders/font.frag");
        if (m_shader.GetUniformNames().empty()) {
            m_shader.AddUniform("projection");
            m_shader.AddUniform("textColor");
        }
        m_shader.Link();
    }
    if (m_vao == 0)
        glGenVertexArrays(1, &m_vao);
    if (m_vbo == 0)
        glGenBuffers(1, &m_vbo);
    return m_library != nullptr && m_shader.IsBuilt();
}

// Handles and m_library are zeroed after release. A later Init then builds them anew, and the
// destructor does not call FT_Done_FreeType a second time.
void FontLibrary::Shutdown()
{
    for (auto& [name, font] : m_fonts)
        font.Release();
    m_fonts.clear();
    m_shader.Destroy();
    if (m_vbo != 0)
        glDeleteBuffers(1, &m_vbo);
    if (m_vao != 0)
        glDeleteVertexArrays(1, &m_vao);
    m_vbo = 0;
    m_vao = 0;
    if (m_library != nullptr)
        FT_Done_FreeType(m_library);
    m_library = nullptr;
}

// An orthographic map of [0, width] x [0, height], shifted by the origin, onto [-1, 1]. Example:
// width 800, height 600, origin (100, 0). Text x 0 gives 2*100/800 - 1 = -0.75, which is 100
// pixels right of the left edge, and text x 700 gives 1, the right edge.
ztmath::Matrix4x4 FontLibrary::MakeProjection(float width, float height, float originX, float originY)
{
    return ztmath::Matrix4x4(2.0f / width, 0.0f, 0.0f, 2.0f * originX / width - 1.0f,
                             0.0f, 2.0f / height, 0.0f, 2.0f * originY / height - 1.0f,
                             0.0f, 0.0f, -1.0f, 0.0f,
                             0.0f, 0.0f, 0.0f, 1.0f);
}

// Does nothing before the program is built, so a projection asked for earlier must be set again
// after Init.
void FontLibrary::SetProjection(float width, float height, float originX, float originY)
{
    if (!m_shader.IsBuilt())
        return;
    const ztmath::Matrix4x4 projection = MakeProjection(width, height, originX, originY);
    m_shader.Use();
    m_shader.SetMatrix4("projection", projection.data());
    ztgraphics::Shader::Unuse();
}

// A repeated name is refused before the file is read. A font that fails to load is not stored, so
// its name stays free for another try.
bool FontLibrary::AddFont(const std::string& name, const std::string& path)
{
    if (m_fonts.count(name) != 0) {
        std::cout << "Font with the same name already exists!" << std::endl;
        return false;
    }
    Font font;
    if (!font.Load(m_library, path))
        return false;
    m_fonts.emplace(name, std::move(font));
    return true;
}

bool FontLibrary::HasFont(const std::string& name) const
{
    auto it = m_fonts.find(name);
    if (it == m_fonts.end()) {
        std::cout << "Font doesn't exist!" << std::endl;
        return false;
    }
    if (!it->second.initialized) {
        std::cout << "Font not initialized yet!" << std::endl;
        return false;
    }
    return true;
}

// std::map does not move its entries on insert, so the pointer stays good until Shutdown clears
// the map.
const Font* FontLibrary::GetFont(const std::string& name) const
{
    auto it = m_fonts.find(name);
    return it == m_fonts.end() ? nullptr : &it->second;
}

// glBufferData with a null pointer gives the buffer 96 bytes of fresh storage, which RenderText's
// glBufferSubData needs. Attribute 0 reads the four floats (x, y, u, v) of each vertex.
void FontLibrary::PrepareGlyphBuffer()
{
    if (m_vao == 0 || m_vbo == 0)
        return;  // not initialised: nothing to draw with
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBufferData(GL_ARRAY_BUFFER, kGlyphQuadBytes, nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
}

// Example: left 2, top 30, rows 35, width 20, advance 1536, pen (100, 50), scale 1. The quad spans
// x 102 to 122 and y 45 to 80, and the next pen x is 100 + (1536 >> 6) = 124. The top vertices
// take v = 0 because the texture's first row is the bitmap's top row.
float FontLibrary::LayoutGlyph(const Glyph& glyph, float x, float y, float scaleX, float scaleY,
                               float (&v)[6][4])
{
    const float xp = x + static_cast<float>(glyph.left) * scaleX;
    const float yp = y - static_cast<float>(glyph.rows - glyph.top) * scaleY;
    const float w = static_cast<float>(glyph.width) * scaleX;
    const float h = static_cast<float>(glyph.rows) * scaleY;
    const float quad[6][4] = {
        {xp, yp + h, 0.0f, 0.0f}, {xp, yp, 0.0f, 1.0f},         {xp + w, yp, 1.0f, 1.0f},
        {xp, yp + h, 0.0f, 0.0f}, {xp + w, yp, 1.0f, 1.0f},     {xp + w, yp + h, 1.0f, 0.0f},
    };
    std::memcpy(v, quad, sizeof(quad));
    return x + static_cast<float>(glyph.advance >> 6) * scaleX;
}

// operator[] adds an empty glyph for any code the font lacks. That glyph has zero size and zero
// advance, so it adds no quad and leaves the pen where it is.
std::vector<GlyphQuad> FontLibrary::LayoutText(Font& font, const std::string& text, float x,
                                               float y, float scaleX, float scaleY)
{
    std::vector<GlyphQuad> quads;
    quads.reserve(text.size());
    for (char c : text) {
        const Glyph& glyph = font.glyphs[static_cast<signed char>(c)];
        GlyphQuad quad;
        quad.texture = glyph.texture;
        const float next = LayoutGlyph(glyph, x, y, scaleX, scaleY, quad.vertices);
        // Blank glyphs (the space) only move the pen.
        if (glyph.width > 0 && glyph.rows > 0)
            quads.push_back(quad);
        x = next;
    }
    return quads;
}

// Needs PrepareGlyphBuffer to have sized the buffer. Each quad replaces the buffer's contents and
// is drawn at once, one draw call per visible glyph. The bindings are reset at the end.
void FontLibrary::RenderText(const std::string& name, const std::string& text, float x, float y,
                             float scaleX, float scaleY, const ztmath::Vector4& color)
{
    if (!HasFont(name) || !m_shader.IsBuilt())
        return;
    m_shader.Use();
    m_shader.SetVec4("textColor", color.x, color.y, color.z, color.w);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    for (const GlyphQuad& quad : LayoutText(m_fonts.at(name), text, x, y, scaleX, scaleY)) {
        glBindTexture(GL_TEXTURE_2D, quad.texture);
        glBufferSubData(GL_ARRAY_BUFFER, 0, kGlyphQuadBytes, quad.vertices);
        glDrawArrays(GL_TRIANGLES, 0, 6);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    ztgraphics::Shader::Unuse();
}

}  // namespace ztengine
