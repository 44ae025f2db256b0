/*
 * Builds an off-screen framebuffer with several render targets and fills it from a list of Quad
 * records. Each quad becomes two triangles carrying one face normal and its pattern data, so
 * post-effect passes can be fed through Inputs() without the engine's frame. The constructor
 * creates the textures, framebuffer, program, vertex array and buffer once, and the destructor
 * deletes them, so a GL context must be current for the object's whole life. Draw may be called
 * repeatedly; each call re-uploads the vertices, clears every target and draws. ReadTexture brings
 * a texture back as a FloatImage for numeric checks, and SaveArtefact joins several of these into
 * one PNG.
 */
#pragma once
// A hand-filled G-buffer for the effect and particle screenshot tests: flat quads given in view
// space are drawn into view-space positions and normals, a scene colour, its bright part and the
// depth, with the renderer's 0.5 / 1000 perspective, so the passes can run without the frame.
// Also float read-back of textures and PNG artefacts under build/<dir>/test-artefacts/.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/graphics/framework/Graphics3D.h"
#include "core/graphics/glrenderer/PostEffects.h"
#include "core/math/Matrix4x4.h"
#include "core/math/Vector3.h"
#include "core/math/Vector4.h"
#include "support/GLTestContext.h"

namespace effecttest {

using ztmath::Vector3;
using ztmath::Vector4;

// One flat quad, corners counter-clockwise seen from the camera, in view space (camera at the
// origin looking down -z). Its colour is multiplied by a pattern of `checks` squares or stripes
// per side (0: plain); `bright` goes to the bloom source.
enum class Pattern { Checker = 0, StripesAcross = 1, StripesUp = 2 };

struct Quad {
    std::array<Vector3, 4> corners;
    // Defaults to white, so a patterned quad shows its pattern in white and a shade of 0.1.
    Vector4 colour{1.0f, 1.0f, 1.0f, 1.0f};
    // Written unchanged to the bright target; the pattern never touches it, and the default is
    // black with alpha 1.
    Vector4 bright{0.0f, 0.0f, 0.0f, 1.0f};
    // Passed to the shader as uv.z; any value of 0 or below skips the pattern.
    float checks = 0.0f;
    // StripesAcross changes along the quad's first edge (vertical stripes on a facing quad),
    // StripesUp along its second.
    Pattern pattern = Pattern::Checker;
};

// An axis-aligned quad facing the camera at distance `depth`, spanning x0..x1 and y0..y1.
inline Quad FacingQuad(float x0, float y0, float x1, float y1, float depth)
{
    // Corners run (x0,y0), (x1,y0), (x1,y1), (x0,y1), which gives Draw a normal of +z, towards the
    // camera, when x1 > x0 and y1 > y0.
    Quad quad;
    quad.corners = {Vector3(x0, y0, -depth), Vector3(x1, y0, -depth), Vector3(x1, y1, -depth),
                    Vector3(x0, y1, -depth)};
    return quad;
}

inline ztmath::Matrix4x4 TestProjection(int width, int height)
{
    ztmath::Matrix4x4 projection;
    // 1.5707964 is pi/2. Tests that rebuild view space from depth need this exact matrix, which is
    // why Draw and Projection() both call this function.
    projection.SetPerspective(1.5707964f, static_cast<float>(width) / static_cast<float>(height),
                              ztengine::Graphics3D::kNearPlane, ztengine::Graphics3D::kFarPlane);
    return projection;
}

// Compiles one stage. On failure it records a non-fatal gtest failure with up to 2047 characters
// of log and still returns the shader, so the test runs on and fails later at link or in its
// checks.
inline GLuint CompileStage(GLenum type, const char* source)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        ADD_FAILURE() << "test shader: " << log;
    }
    return shader;
}

inline GLuint LinkProgram(const char* vertex, const char* fragment,
                          std::initializer_list<std::pair<GLuint, const char*>> attributes,
                          std::initializer_list<std::pair<GLuint, const char*>> outputs)
{
    const GLuint program = glCreateProgram();
    const GLuint vs = CompileStage(GL_VERTEX_SHADER, vertex);
    const GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fragment);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Attribute and output bindings only take effect at link time, so both loops must come before
    // glLinkProgram.
    for (const auto& [index, name] : attributes)
        glBindAttribLocation(program, index, name);
    for (const auto& [index, name] : outputs)
        glBindFragDataLocation(program, index, name);
    glLinkProgram(program);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    EXPECT_TRUE(ok) << "test program did not link";
    // The shaders are still attached, so deleting them here only flags them; GL frees them with
    // the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    return program;
}

// The G-buffer and scene target of a test, with the quads drawn into it.
class EffectTestScene {
public:
    EffectTestScene(int width, int height) : m_width(width), m_height(height)
    {
        glGenFramebuffers(1, &m_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
        for (size_t i = 0; i < m_colour.size(); ++i) {
            // Attachments 0..3 hold view position, view normal, scene colour and bright colour, in
            // the order Inputs() hands them out; RGBA16F keeps negative view-space coordinates.
            m_colour[i] = MakeTexture(GL_RGBA16F, GL_RGBA, GL_FLOAT);
            glFramebufferTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i), m_colour[i], 0);
        }
        m_depth = MakeTexture(GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_FLOAT);
        glFramebufferTexture(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, m_depth, 0);
        const GLenum buffers[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2,
                                  GL_COLOR_ATTACHMENT3};
        // Sends fragment outputs 0..3, bound by name in LinkProgram below, to attachments 0..3.
        glDrawBuffers(4, buffers);
        // An incomplete framebuffer is only recorded as a failure; construction carries on.
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glBindFramebuffer(GL_FRAMEBUFFER, 0);

        // The attribute indices here must match the five-entry layout loop in Draw.
        m_program = LinkProgram(kVertex, kFragment,
                                {{0, "position"}, {1, "normal"}, {2, "colour"}, {3, "bright"}, {4, "uv"}},
                                {{0, "outPosition"}, {1, "outNormal"}, {2, "outColour"}, {3, "outBright"}});
        glGenVertexArrays(1, &m_vao);
        glGenBuffers(1, &m_vbo);
    }

    ~EffectTestScene()
    {
        glDeleteBuffers(1, &m_vbo);
        glDeleteVertexArrays(1, &m_vao);
        glDeleteProgram(m_program);
        glDeleteFramebuffers(1, &m_fbo);
        glDeleteTextures(static_cast<GLsizei>(m_colour.size()), m_colour.data());
        glDeleteTextures(1, &m_depth);
    }

    // Clears to the sky (depth 1, colour `sky`) and draws the quads.
    void Draw(const std::vector<Quad>& quads, const Vector4& sky = Vector4(0.0f, 0.0f, 0.0f, 1.0f))
    {
        // 18 floats, or 72 bytes, per vertex; uv packs the corner coordinates in xy, checks in z
        // and the pattern as a float in w.
        struct Vertex {
            float position[3], normal[3], colour[4], bright[4], uv[4];
        };
        std::vector<Vertex> vertices;
        // Per-corner texture coordinates, so the first edge (corner 0 to 1) runs along u and the
        // second (corner 0 to 3) along v.
        static const float kUv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const Quad& quad : quads) {
            // One flat normal per quad from edge01 × edge03. For FacingQuad(0,0,2,1,d) that is
            // (2,0,0) × (0,1,0) = (0,0,2), which normalises to (0,0,1).
            Vector3 normal = (quad.corners[1] - quad.corners[0]).Cross(quad.corners[3] - quad.corners[0]);
            normal.Normalize();
            // Two triangles sharing the diagonal from corner 0 to corner 2; winding does not
            // matter because culling is switched off below.
            for (int corner : {0, 1, 2, 0, 2, 3}) {
                const Vector3& p = quad.corners[static_cast<size_t>(corner)];
                vertices.push_back(Vertex{{p.x, p.y, p.z},
                                          {normal.x, normal.y, normal.z},
                                          {quad.colour.x, quad.colour.y, quad.colour.z, quad.colour.w},
                                          {quad.bright.x, quad.bright.y, quad.bright.z, quad.bright.w},
                                          {kUv[corner][0], kUv[corner][1], quad.checks,
                                           static_cast<float>(quad.pattern)}});
            }
        }
        glBindVertexArray(m_vao);
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
        // Replaces the whole buffer on each call, so each Draw shows only the quads passed to it.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                     GL_STATIC_DRAW);
        const GLsizei stride = sizeof(Vertex);
        const GLint sizes[] = {3, 3, 4, 4, 4};
        size_t offset = 0;
        // Attribute byte offsets come out as 0, 12, 24, 40 and 56 within the 72-byte stride.
        for (GLuint attribute = 0; attribute < 5; ++attribute) {
            glEnableVertexAttribArray(attribute);
            glVertexAttribPointer(attribute, sizes[attribute], GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(offset));
            offset += static_cast<size_t>(sizes[attribute]) * sizeof(float);
        }

        // Draw leaves depth testing enabled and face culling disabled; only the program, vertex
        // array, buffer and framebuffer bindings are reset at the end.
        glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
        glViewport(0, 0, m_width, m_height);
        const float zero[4] = {0, 0, 0, 0};
        const float skyColour[4] = {sky.x, sky.y, sky.z, sky.w};
        const float black[4] = {0, 0, 0, 1};
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glDisable(GL_CULL_FACE);
        // Positions and normals clear to all zeros, so sky pixels have position w = 0 while
        // geometry writes w = 1.
        glClearBufferfv(GL_COLOR, 0, zero);
        glClearBufferfv(GL_COLOR, 1, zero);
        glClearBufferfv(GL_COLOR, 2, skyColour);
        // The bright target clears to opaque black, matching a quad's default bright value.
        glClearBufferfv(GL_COLOR, 3, black);
        glClearDepth(1.0);
        glClear(GL_DEPTH_BUFFER_BIT);
        glUseProgram(m_program);
        const ztmath::Matrix4x4 projection = TestProjection(m_width, m_height);
        // GL_TRUE transposes on upload, which is needed because data() is passed as row-major.
        glUniformMatrix4fv(glGetUniformLocation(m_program, "projection"), 1, GL_TRUE, projection.data());
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
        glUseProgram(0);
        for (GLuint attribute = 0; attribute < 5; ++attribute)
            glDisableVertexAttribArray(attribute);
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Hands out texture names only; the scene keeps ownership, so the inputs are valid only while
    // this object lives.
    ztengine::PostEffectInputs Inputs() const
    {
        ztengine::PostEffectInputs inputs;
        inputs.m_depth = m_depth;
        inputs.m_positions = m_colour[0];
        inputs.m_normals = m_colour[1];
        inputs.m_sceneColor = m_colour[2];
        inputs.m_sceneBright = m_colour[3];
        return inputs;
    }

    GLuint SceneColour() const { return m_colour[2]; }
    GLuint Depth() const { return m_depth; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Recomputed on each call from the stored size and identical to the matrix Draw uploads.
    ztmath::Matrix4x4 Projection() const { return TestProjection(m_width, m_height); }

private:
    GLuint MakeTexture(GLint internalFormat, GLenum format, GLenum type) const
    {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // Allocates storage with undefined contents; Draw's clears give every texel a value.
        glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, m_width, m_height, 0, format, type, nullptr);
        // Nearest filtering and clamping let the tests read exact texel values with no blending
        // across quad edges.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        return texture;
    }

    static constexpr const char* kVertex = R"(#version 330
in vec3 position;
in vec3 normal;
in vec4 colour;
in vec4 bright;
in vec4 uv;
uniform mat4 projection;
out vec3 viewPosition;
out vec3 viewNormal;
out vec4 baseColour;
out vec4 brightColour;
out vec4 pattern;
void main()
{
    viewPosition = position;
    viewNormal = normal;
    baseColour = colour;
    brightColour = bright;
    pattern = uv;
    gl_Position = projection * vec4(position, 1.0);
}
)";
    // The pattern works on cell = floor(uv·checks). Pattern 2 zeroes x, so only v varies, and
    // pattern 1 zeroes y, so only u varies. An even x + y gives full colour and an odd one gives
    // 0.1. With checks 4 and uv (0.3, 0.6), the cell is (1, 2), the sum is odd, and the shade is
    // 0.1. Alpha is never shaded.
    static constexpr const char* kFragment = R"(#version 330
in vec3 viewPosition;
in vec3 viewNormal;
in vec4 baseColour;
in vec4 brightColour;
in vec4 pattern;
out vec4 outPosition;
out vec4 outNormal;
out vec4 outColour;
out vec4 outBright;
void main()
{
    float shade = 1.0;
    if (pattern.z > 0.0) {
        ivec2 cell = ivec2(floor(pattern.xy * pattern.z));
        if (pattern.w > 1.5)
            cell.x = 0;
        else if (pattern.w > 0.5)
            cell.y = 0;
        shade = ((cell.x + cell.y) & 1) == 0 ? 1.0 : 0.1;
    }
    outPosition = vec4(viewPosition, 1.0);
    outNormal = vec4(normalize(viewNormal), 0.0);
    outColour = vec4(baseColour.rgb * shade, baseColour.a);
    outBright = brightColour;
}
)";

    int m_width;
    int m_height;
    GLuint m_fbo = 0;
    // Indexed 0..3 as position, normal, scene colour and bright; Inputs() and SceneColour() depend
    // on this order.
    std::array<GLuint, 4> m_colour{};
    GLuint m_depth = 0;
    GLuint m_program = 0;
    GLuint m_vao = 0;
    GLuint m_vbo = 0;
};

// Float RGBA (or the red channel in every slot, for one-channel textures) of a whole texture,
// rows bottom first.
struct FloatImage {
    int width = 0;
    int height = 0;
    std::vector<float> rgba;

    // Row-major with four floats per texel and no bounds check, so x must be in 0..width-1 and y
    // in 0..height-1.
    const float* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    float Red(int x, int y) const { return At(x, y)[0]; }
    float Luminance(int x, int y) const
    {
        const float* p = At(x, y);
        // Rec. 709 luma weights on red, green and blue; alpha is ignored.
        return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2];
    }
    // Mean luminance over a rectangle (inclusive bounds).
    float MeanLuminance(int x0, int y0, int x1, int y1) const
    {
        double sum = 0.0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                sum += Luminance(x, y);
        // Expects x1 >= x0 and y1 >= y0. For example, x 0..3 and y 0..1 divide the sum by 8.
        return static_cast<float>(sum / ((x1 - x0 + 1) * (y1 - y0 + 1)));
    }
    // Mean absolute luminance step between horizontal (dx = 1) or vertical (dy = 1) neighbours:
    // kept by an edge that is only softened, lost where stripes narrower than a blur turn grey.
    float Variation(int x0, int y0, int x1, int y1, int dx, int dy) const
    {
        double sum = 0.0;
        int count = 0;
        // The bounds keep the neighbour inside the rectangle. With dx = 1 and x 0..3, there are 3
        // pairs per row.
        for (int y = y0; y + dy <= y1; ++y)
            for (int x = x0; x + dx <= x1; ++x, ++count)
                sum += std::fabs(Luminance(x + dx, y + dy) - Luminance(x, y));
        // Returns 0 when the rectangle is too thin to hold any pair.
        return count > 0 ? static_cast<float>(sum / count) : 0.0f;
    }
    // Mean squared luminance step between horizontal (dx = 1) or vertical (dy = 1) neighbours:
    // sharp edges score high, the same edges spread over several pixels low.
    float Detail(int x0, int y0, int x1, int y1, int dx, int dy) const
    {
        double sum = 0.0;
        int count = 0;
        for (int y = y0; y + dy <= y1; ++y)
            for (int x = x0; x + dx <= x1; ++x, ++count)
            {
                // Squaring separates sharpness that Variation cannot. A 0.9 edge over four pairs,
                // either as steps (0.9, 0, 0, 0) or as four steps of 0.225, scores 0.225 in
                // Variation for both. Here the first scores 0.2025 and the second about 0.0506.
                const double step = Luminance(x + dx, y + dy) - Luminance(x, y);
                sum += step * step;
            }
        return count > 0 ? static_cast<float>(sum / count) : 0.0f;
    }
};

// Reads mip level 0 of the texture at its own size through the active unit's GL_TEXTURE_2D
// binding, which is left at 0 afterwards.
inline FloatImage ReadTexture(GLuint texture)
{
    FloatImage image;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &image.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &image.height);
    image.rgba.assign(static_cast<size_t>(image.width) * image.height * 4, 0.0f);
    // Rows of four floats are always a multiple of 4 bytes, so this alignment adds no padding and
    // the vector size above is exact.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, image.rgba.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return image;
}

// Creates the directory on each call; this does nothing if it already exists.
inline std::filesystem::path ArtefactDir()
{
    const std::filesystem::path dir = zttest::ArtefactDir();
    std::filesystem::create_directories(dir);
    return dir;
}

// Saves images side by side as one PNG (values clamped to 0..1, single-channel ones as grey).
inline void SaveArtefact(const std::string& name, const std::vector<FloatImage>& images, bool grey = false)
{
    // The output is as wide as all images together and as tall as the tallest one.
    int width = 0;
    int height = 0;
    for (const FloatImage& image : images) {
        width += image.width;
        height = std::max(height, image.height);
    }
    // Zero-filled, so space under a shorter image stays fully transparent black; only copied
    // pixels get alpha 255.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0);
    int left = 0;
    for (const FloatImage& image : images) {
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const float* p = image.At(x, y);
                uint8_t* out = &pixels[(static_cast<size_t>(y) * width + left + x) * 4];
                for (int c = 0; c < 3; ++c)
                    out[c] = static_cast<uint8_t>(std::clamp(grey ? p[0] : p[c], 0.0f, 1.0f) * 255.0f + 0.5f);
                out[3] = 255;
            }
        }
        left += image.width;
    }
    // A failed save is recorded as a non-fatal failure; rows are passed in FloatImage's
    // bottom-first order.
    EXPECT_TRUE(zttest::GLTestContext::SavePng(ArtefactDir() / name, pixels, width, height));
}

}  // namespace effecttest
