// A 5 x 7 pixel font of capitals, digits and a little punctuation, for labelling test frames.
#ifndef AVROOTVIEW_TOOLS_DEMO_BITMAP_FONT_H
#define AVROOTVIEW_TOOLS_DEMO_BITMAP_FONT_H

#include <array>
#include <cstdint>
#include <string_view>

#include "bgr_image.h"

namespace korvane::av::demo {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
// Glyph width plus the gap before the next glyph.
constexpr int kGlyphAdvance = kGlyphWidth + 1;

// The glyph's rows from the top; bit 4 of each row is its leftmost pixel. Lower-case letters
// look like capitals; characters the font lacks look like '?'.
const std::array<uint8_t, kGlyphHeight>& GlyphRows(char character);

// Width in pixels of the text drawn at scale (each font pixel a scale x scale block).
int32_t TextWidth(std::string_view text, int scale);

// Draws the text with its top-left corner at (x, y); what falls outside the picture is dropped.
void DrawText(BgrImage& image, int32_t x, int32_t y, std::string_view text, int scale,
              Bgr colour);

}  // namespace korvane::av::demo

#endif  // AVROOTVIEW_TOOLS_DEMO_BITMAP_FONT_H
