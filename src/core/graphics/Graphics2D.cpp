// The 2D layer: textures, sprites, their per-frame draw list and the text pass.
#include "core/graphics/Graphics2D.h"

#include <GL/glew.h>

#include "core/util/assert/AppAssert.h"

#include <algorithm>
#include <cmath>

namespace ztengine {

// Get asserts the handle came from CreateSprite, and at() throws std::out_of_range on an index
// past the list. The reference points into the vector, so it can dangle once a later CreateSprite
// grows the list.
Sprite& SpriteHandle::Get() const
{
    assert(m_spriteCont != nullptr);
    return m_spriteCont->at(m_index);
}

void SpriteHandle::SetPosition(float x, float y)
{
    Get().position = {x, y};
}

// Writing through the returned reference moves the sprite. Hold it only until the next
// CreateSprite, because a push_back can reallocate the list.
ztmath::Vector2& SpriteHandle::GetPosition()
{
    return Get().position;
}

void SpriteHandle::SetScale(float x, float y)
{
    Get().scale = {x, y};
}

ztmath::Vector2& SpriteHandle::GetScale()
{
    return Get().scale;
}

void SpriteHandle::SetVisible(bool visible)
{
    Get().visible = visible;
}

void SpriteHandle::SetRotation(float radians)
{
    Get().rotation = radians;
}

float SpriteHandle::GetAlpha()
{
    return Get().alpha;
}

void SpriteHandle::SetAlpha(float alpha)
{
    Get().alpha = alpha;
}

// Each axis falls back to 1 when either size is zero on that side. For example, a 1280 x 800 layer
// on a 1920 x 1200 surface gives 1.5 for both axes.
ztmath::Vector2 LayerMapping::GetScale() const
{
    return {m_surface.x > 0.0f && m_layer.x > 0.0f ? m_surface.x / m_layer.x : 1.0f,
            m_surface.y > 0.0f && m_layer.y > 0.0f ? m_surface.y / m_layer.y : 1.0f};
}

ztmath::Vector2 LayerMapping::ToLayer(float x, float y) const
{
    const ztmath::Vector2 scale = GetScale();
    // The pixel is moved to the surface centre and y is flipped up before dividing by the scale.
    // With the 1.5 example, pixel (960, 600) maps to (0, 0) and pixel (0, 0) maps to (-640, 400).
    return {(x - m_surface.x / 2.0f) / scale.x, (m_surface.y / 2.0f - y) / scale.y};
}

ztmath::Vector2 LayerMapping::ToSurface(const ztmath::Vector2& point) const
{
    const ztmath::Vector2 scale = GetScale();
    // This is the exact inverse of ToLayer: it multiplies by the scale, adds the centre and flips
    // y back down.
    return {m_surface.x / 2.0f + point.x * scale.x, m_surface.y / 2.0f - point.y * scale.y};
}

bool LayerMapping::Covers(const ztmath::Vector2& centre, const ztmath::Vector2& size, float x, float y) const
{
    const ztmath::Vector2 scale = GetScale();
    // The pixel only becomes centre-relative with y up and stays in pixels. At scale 1.5, a
    // rectangle of size (100, 50) at the origin spans -75..75 across and -37.5..37.5 up.
    const float px = x - m_surface.x / 2.0f;
    const float py = m_surface.y / 2.0f - y;
    const float left = centre.x * scale.x - size.x * scale.x / 2.0f;
    const float right = centre.x * scale.x + size.x * scale.x / 2.0f;
    const float bottom = centre.y * scale.y - size.y * scale.y / 2.0f;
    const float top = centre.y * scale.y + size.y * scale.y / 2.0f;
    return left <= px && px <= right && bottom <= py && py <= top;
}

void Graphics2D::LayOut(int width, int height)
{
    // A 1024 x 640 window gives a scale of 0.8, a 1280 x 800 layer and origin (0, 0). A 1920 x 800
    // window gives a scale of 1, a 1920 x 800 layer and origin (320, 0).
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // One factor for sprites and texts alike, so a text laid out on a picture stays on it.
    m_layerScale = LayerScale(w, h);
    const ztmath::Vector2 layer = LayerSize(w, h);
    m_mapping = LayerMapping(layer, {w, h});
    // The sprite projection spans the whole layer, while the layout projection always spans the
    // fixed 1280 x 800 layout.
    m_projection.SetOrthographic(layer.x, layer.y, 0.1f, 1.0f);
    m_layoutProjection.SetOrthographic(kLayoutWidth, kLayoutHeight, 0.1f, 1.0f);
    m_layoutOrigin = LayoutOrigin(w, h);
}

void Graphics2D::ShowOn(int width, int height)
{
    // Only the surface changes here. The layer size, scale, projections and origin from the last
    // LayOut are kept.
    m_mapping = LayerMapping(m_mapping.GetLayerSize(), {static_cast<float>(width), static_cast<float>(height)});
}

bool Graphics2D::Init(int width, int height)
{
    // LayOut runs first because SetProjection below reads the layer size and the layout origin it
    // sets.
    LayOut(width, height);
    const bool built = m_spriteShader.Init();
    m_drawList.reserve(256);

    const TextureInfo checker = m_textureLoader.CreateCheckerTexture();
    // The checker texture is pushed before any LoadTexture call so that it sits at index 0, the
    // fallback CreateSprite uses for a bad key.
    m_textures.push_back({checker.id, checker.width, checker.height, checker.channels, 1});

    FontLibrary& fonts = m_textManager.GetFontLibrary();
    fonts.Init();
    fonts.SetProjection(GetLayerWidth(), GetLayerHeight(), m_layoutOrigin.x, m_layoutOrigin.y);
    // Textures and fonts are set up even when the shader fails; only the shader's result is
    // reported.
    return built;
}

void Graphics2D::Shutdown()
{
    m_spriteShader.Destroy();
    m_textureLoader.DeleteAll();
    m_textManager.GetFontLibrary().Shutdown();
}

Texture2DHandle Graphics2D::LoadTexture(const std::string& path)
{
    const TextureInfo info = m_textureLoader.LoadPlain(path);
    m_textures.push_back({info.id, info.width, info.height, info.channels, 1});
    // The key returned is the index of the entry just appended.
    return {static_cast<unsigned>(m_textures.size() - 1), 1};
}

SpriteHandle Graphics2D::CreateSprite(const Texture2DHandle& texture, const ztmath::Vector2& position,
                                      const ztmath::Vector2& scale, uint32_t layer)
{
    Sprite sprite;
    sprite.position = position;
    sprite.scale = scale;
    sprite.textureOffset = {0.0f, 0.0f};
    sprite.rotation = 0.0f;
    sprite.visible = true;
    sprite.layer = layer;
    // Texture 0 is the checker texture only if Init has already run.
    sprite.texture = texture.key < m_textures.size() ? texture.key : 0;
    sprite.alpha = 1.0f;
    m_spriteCont.push_back(sprite);
    // The handle keeps the address of m_spriteCont, so it stays usable only while this object is
    // not moved or destroyed.
    return SpriteHandle(&m_spriteCont, static_cast<uint32_t>(m_spriteCont.size() - 1));
}

const Texture2D& Graphics2D::GetTexture(const Texture2DHandle& handle) const
{
    assert(handle.key < m_textures.size());
    return m_textures[handle.key];
}

bool Graphics2D::CoversWindow(const SpriteHandle& handle) const
{
    const float layerWidth = GetLayerWidth();
    const float layerHeight = GetLayerHeight();
    // Before LayOut the layer width is zero, so no sprite covers the window.
    if (!handle.IsValid() || handle.GetIndex() >= m_spriteCont.size() || layerWidth <= 0.0f)
        return false;
    const Sprite& sprite = m_spriteCont[handle.GetIndex()];
    // Written as a negation so that a NaN alpha also fails the test.
    if (!sprite.visible || !(sprite.alpha >= 1.0f) || sprite.rotation != 0.0f)
        return false;
    // Positions are layer units from the window centre; a negative size only mirrors the picture.
    const float halfWidth = 0.5f * std::fabs(sprite.scale.x);
    const float halfHeight = 0.5f * std::fabs(sprite.scale.y);
    // On a 1280 x 800 layer, a sprite at (0, 0) with scale (1280, -800) has half sizes of 640 and
    // 400, so it covers the window.
    return sprite.position.x - halfWidth <= -0.5f * layerWidth && sprite.position.x + halfWidth >= 0.5f * layerWidth &&
           sprite.position.y - halfHeight <= -0.5f * layerHeight && sprite.position.y + halfHeight >= 0.5f * layerHeight;
}

const std::vector<std::pair<uint32_t, uint32_t>>& Graphics2D::BuildDrawList()
{
    m_drawList.clear();
    for (size_t i = 0; i < m_spriteCont.size(); ++i) {
        if (m_spriteCont[i].visible)
            m_drawList.emplace_back(static_cast<uint32_t>(i), m_spriteCont[i].layer);
    }
    // The stable sort keeps the index order among sprites with equal layer and raised values,
    // which preserves creation order.
    std::stable_sort(m_drawList.begin(), m_drawList.end(), [this](const auto& a, const auto& b) {
        if (a.second != b.second)
            return a.second < b.second;
        return m_spriteCont[a.first].raised < m_spriteCont[b.first].raised;
    });
    return m_drawList;
}

void Graphics2D::RaiseSprite(const SpriteHandle& sprite)
{
    if (!sprite.IsValid() || sprite.GetIndex() >= m_spriteCont.size())
        return;
    // The counter is pre-incremented, so each raise outranks every earlier one, and raising the
    // same sprite again lifts it once more.
    m_spriteCont[sprite.GetIndex()].raised = ++m_raisedCount;
}

void Graphics2D::Render()
{
    BuildDrawList();

    // Blending is on and depth testing and writing are off, so overlap is decided purely by
    // draw-list order.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    // A sprite with a negative width or height is drawn mirrored, not culled away. The text
    // pass switches culling back on.
    glDisable(GL_CULL_FACE);

    GLuint bound = kNoTexture;
    unsigned boundRows = 0;
    for (const auto& [index, layer] : m_drawList) {
        const Sprite& sprite = m_spriteCont[index];
        // A sprite whose texture index has no entry is skipped rather than read out of range.
        if (sprite.texture >= m_textures.size())
            continue;
        const Texture2D& texture = m_textures[sprite.texture];
        // Two entries may share one GL texture with a different sheet layout, so the rows are
        // compared as well.
        if (texture.id != bound || texture.rows != boundRows) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, texture.id);
            bound = texture.id;
            boundRows = texture.rows;
            // The shader is set up only when the texture changes, so a run of sprites sharing one
            // texture costs a single bind.
            m_spriteShader.GetShader().Use();
            m_spriteShader.SetNumberOfRows(texture.rows);
        }
        m_spriteShader.Draw(sprite, m_projection);
    }

    // Text is drawn after every sprite, so it always lies on top.
    m_textManager.Render();

    // Blending is turned off and depth writing and testing are restored for the next 3D frame.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    // After Render, the reference returned by BuildDrawList sees an empty list.
    m_drawList.clear();
}

}  // namespace ztengine
