#pragma once
// The screen-space layer drawn over the 3D frame: textured sprites sorted by layer, then text.
// Sprites are created once and changed through their handles; they are hidden, never deleted.
//
// The menus, the HUD and every other screen are laid out for 1280 x 800: the layout, which lies
// centred in the window at every window size. A sprite's position counts from the window's
// centre, which is the layout's; a text's counts from the layout's bottom-left corner
// (LayoutOrigin). Both are in layer units: window pixels at 1280 x 800 and above, shrunk by
// LayerScale in a window smaller on either side.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/graphics/framework/2d/Sprite.h"
#include "core/graphics/framework/2d/SpriteShader.h"
#include "core/graphics/framework/2d/TextManager.h"
#include "core/graphics/framework/textureloader/TextureLoader.h"
#include "core/math/Matrix4x4.h"
#include "core/math/Vector2.h"

namespace ztengine {

// The layout's size, in layer units.
constexpr float kLayoutWidth = 1280.0f;
constexpr float kLayoutHeight = 800.0f;

// Window pixels per layer unit for a window (or, in fullscreen, the configured window) of the
// size: min(1, width / 1280, height / 800), one factor for both sides, so that the whole layout
// fits and keeps its shape. At 1280 x 800 and above layer units are window pixels. A window
// without a size keeps 1.
inline float LayerScale(float windowWidth, float windowHeight)
{
    if (!(windowWidth > 0.0f) || !(windowHeight > 0.0f))
        return 1.0f;
    const float fit = windowWidth / kLayoutWidth < windowHeight / kLayoutHeight ? windowWidth / kLayoutWidth
                                                                               : windowHeight / kLayoutHeight;
    return fit < 1.0f ? fit : 1.0f;
}

// The window's size in layer units: what a picture over the whole window is sized by. It is the
// layout's 1280 x 800 only for a window of the layout's shape no larger than that (a larger one
// is as many units as it has pixels); texts and what is laid out with them are placed in the
// layout, never from this size.
inline ztmath::Vector2 LayerSize(float windowWidth, float windowHeight)
{
    const float scale = LayerScale(windowWidth, windowHeight);
    return {windowWidth / scale, windowHeight / scale};
}

// The layout's bottom-left corner, in layer units from the window's: the point texts count from.
// The layout lies centred in the layer like the sprites laid out from the centre, so a text laid
// out by its picture (a hint by its icon, a caption on its panel, a count under the map) stays by
// it whatever the window's size and shape: in a window larger than the layout the texts go no
// more to the window's corners than the pictures do.
inline ztmath::Vector2 LayoutOrigin(float windowWidth, float windowHeight)
{
    const ztmath::Vector2 layer = LayerSize(windowWidth, windowHeight);
    return {(layer.x - kLayoutWidth) / 2.0f, (layer.y - kLayoutHeight) / 2.0f};
}

// How the 2D layer lies on the pixels that show it: the window, or in fullscreen the screen that
// the window's layer is stretched over. The layer's units span its size about its centre, y up,
// and fill the surface; surface pixels run from its top-left corner, y down. Every move between
// the two (the pointer, the hit tests of the menus, putting the cursor on a button) goes through
// here, so the pointer finds everything where the layer drew it. Without a size (no window, or
// none yet) a unit is a pixel and the centre is the surface's corner.
class LayerMapping {
public:
    LayerMapping() = default;
    LayerMapping(const ztmath::Vector2& layerSize, const ztmath::Vector2& surfaceSize)
        : m_layer(layerSize), m_surface(surfaceSize)
    {
    }

    const ztmath::Vector2& GetLayerSize() const { return m_layer; }
    const ztmath::Vector2& GetSurfaceSize() const { return m_surface; }
    // Surface pixels per layer unit, across and up.
    ztmath::Vector2 GetScale() const;
    // A surface pixel as a point of the layer.
    ztmath::Vector2 ToLayer(float x, float y) const;
    // A point of the layer as a surface pixel.
    ztmath::Vector2 ToSurface(const ztmath::Vector2& point) const;
    // Whether the surface pixel lies on the layer's rectangle of `size` about `centre`, edges
    // included. The rectangle is taken to pixels rather than the pixel to layer units, so that a
    // pixel on its edge stays on it whatever the scale.
    bool Covers(const ztmath::Vector2& centre, const ztmath::Vector2& size, float x, float y) const;

private:
    ztmath::Vector2 m_layer{0.0f, 0.0f};
    ztmath::Vector2 m_surface{0.0f, 0.0f};
};

// The same for the application's window block (anything with windowWidth and windowHeight).
template <class Window>
ztmath::Vector2 WindowLayerSize(const Window& window)
{
    return LayerSize(static_cast<float>(window.windowWidth), static_cast<float>(window.windowHeight));
}

// A sprite of the 2D layer. The handle stays valid for the run because sprites are never removed.
// Using a default handle is a programming error and stops the program; an index past the sprite
// list throws std::out_of_range.
class SpriteHandle {
public:
    SpriteHandle() = default;
    SpriteHandle(std::vector<Sprite>* sprites, uint32_t index) : m_spriteCont(sprites), m_index(index) {}

    void SetPosition(float x, float y);
    ztmath::Vector2& GetPosition();
    void SetScale(float x, float y);
    ztmath::Vector2& GetScale();
    void SetVisible(bool visible);
    void SetRotation(float radians);
    float GetAlpha();
    void SetAlpha(float alpha);

    uint32_t GetIndex() const { return m_index; }
    bool IsValid() const { return m_spriteCont != nullptr; }

private:
    Sprite& Get() const;

    std::vector<Sprite>* m_spriteCont = nullptr;
    uint32_t m_index = 0;
};

class Graphics2D {
public:
    // The bound-texture cache starts at a value no texture has, so the first sprite always binds.
    static constexpr unsigned int kNoTexture = 1281;

    // Builds the sprite program, the default (checker) texture 0 and the fonts for a window of
    // the size, with sprites and texts shrunk by LayerScale to fit a window smaller than the
    // layout. Returns false when the sprite program could not be built.
    bool Init(int width, int height);
    // What Init works out without drawing anything: the layer for a window of the size (its
    // scale, size, projections and where the layout lies in it), shown on that window.
    void LayOut(int width, int height);
    // The layer, as laid out, is shown over a surface of this many pixels: the window, or in
    // fullscreen the screen. Given every time the window changes.
    void ShowOn(int width, int height);
    // Releases the sprite program, every texture the layer loaded and the fonts. Entries appended
    // to m_textures by other parts stay with their owners.
    void Shutdown();

    Texture2DHandle LoadTexture(const std::string& path);
    // A visible sprite with alpha 1 and no rotation. A handle whose key is not a texture index
    // falls back to texture 0.
    SpriteHandle CreateSprite(const Texture2DHandle& texture, const ztmath::Vector2& position,
                              const ztmath::Vector2& scale, uint32_t layer);
    const Texture2D& GetTexture(const Texture2DHandle& handle) const;
    // The sprite is drawn this frame fully opaque (alpha 1 or more, unrotated) over the whole
    // window. Whether its picture has see-through pixels is for the caller to know.
    bool CoversWindow(const SpriteHandle& sprite) const;

    // Within the sprite's layer, draws it after every sprite made or raised before: a panel opened
    // over the play then covers the play's own pieces of its layer.
    void RaiseSprite(const SpriteHandle& sprite);

    // Draws every visible sprite, lowest layer first (within a layer, creation order, then the
    // raised ones in the order they were raised), then text.
    void Render();

    // The (sprite index, layer) pairs Render will draw, in drawing order.
    const std::vector<std::pair<uint32_t, uint32_t>>& BuildDrawList();

    // Sprites: layer units from the window centre, y up, over the whole window.
    const ztmath::Matrix4x4& GetProjection() const { return m_projection; }
    // The layout's own 1280 x 800 units about the centre. A picture made off the screen to be
    // shown as a sprite of the layer is drawn in it: it holds what the layout holds whatever the
    // window, and the layer shrinks it with everything else.
    const ztmath::Matrix4x4& GetLayoutProjection() const { return m_layoutProjection; }
    // Window pixels per layer unit, and the window's size in layer units.
    float GetLayerScale() const { return m_layerScale; }
    float GetLayerWidth() const { return m_mapping.GetLayerSize().x; }
    float GetLayerHeight() const { return m_mapping.GetLayerSize().y; }
    // Both at once. A sprite of this size at the centre covers the whole window (in fullscreen,
    // the screen it is stretched over) at any size and shape: the size for a background or a fade
    // over everything, where any fixed size falls short of some window.
    const ztmath::Vector2& GetLayerSize() const { return m_mapping.GetLayerSize(); }
    // Where the layer lies on the window (or the screen).
    const LayerMapping& GetMapping() const { return m_mapping; }
    // Texts: layer units from the layout's bottom-left corner, which lies this far right of and
    // above the window's.
    const ztmath::Vector2& GetLayoutOrigin() const { return m_layoutOrigin; }
    const std::vector<Sprite>& GetSprites() const { return m_spriteCont; }
    TextManager& GetTextManager() { return m_textManager; }
    TextureLoader& GetTextureLoader() { return m_textureLoader; }

private:
    ztmath::Matrix4x4 m_projection;
    ztmath::Matrix4x4 m_layoutProjection;
    float m_layerScale = 1.0f;
    ztmath::Vector2 m_layoutOrigin;
    LayerMapping m_mapping;
    TextureLoader m_textureLoader;

public:
    // Open to appends by parts that own a GL texture and want sprites of it; never shrinks.
    std::vector<Texture2D> m_textures;

private:
    std::vector<Sprite> m_spriteCont;
    std::vector<std::pair<uint32_t, uint32_t>> m_drawList;
    uint32_t m_raisedCount = 0;
    SpriteShader m_spriteShader;
    TextManager m_textManager;
};

}  // namespace ztengine
