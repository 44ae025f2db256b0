/*
 * Measures the gold text the same way the drawing advances through it, and places the count so
 * that a long one ends at the right margin instead of running off the layout.
 */
#include "core/subsys/CollectibleSystem/GoldTextPlacement.h"

#include <algorithm>

#include "core/graphics/Graphics2D.h"
#include "core/graphics/framework/2d/TextManager.h"

namespace ztengine {

float TextAdvance(TextManager& texts, uint32_t text)
{
    const TextEntry* entry = texts.GetTextEntry(text);
    if (entry == nullptr || entry->font >= texts.GetFontNames().size())
        return 0.0f;
    const Font* font = texts.GetFontLibrary().GetFont(texts.GetFontNames()[entry->font]);
    if (font == nullptr || !font->initialized)
        return 0.0f;
    // The same steps as the drawing: whole pixels per glyph, scaled; a missing glyph adds none.
    float advance = 0.0f;
    // The shift by 6 divides each glyph's advance by 64 and drops the remainder before the scale
    // is applied. Characters are looked up as signed char, matching the keys of the glyph map.
    for (char c : entry->text) {
        auto glyph = font->glyphs.find(static_cast<signed char>(c));
        if (glyph != font->glyphs.end())
            advance += static_cast<float>(glyph->second.advance >> 6) * entry->scale.x;
    }
    return advance;
}

ztmath::Vector2 GoldTextPosition(TextManager& texts, uint32_t text)
{
    const float advance = TextAdvance(texts, text);
    if (advance <= 0.0f)
        return {kGoldTextX, kGoldTextY};
    // With a layout 1280 wide, an advance of 300 gives 1280 - 20 - 300 = 960, which is left of
    // 1050, so 960 is used. An advance of 100 gives 1160, so 1050 stays.
    return {std::min(kGoldTextX, kLayoutWidth - kGoldTextRightMargin - advance), kGoldTextY};
}

}  // namespace ztengine
