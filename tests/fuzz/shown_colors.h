// Frame pixels from a small palette, and the set of colours a window may show: those of the
// pictures and backgrounds handed in, and the black that windows and bitmaps start as.
#ifndef AVROOTVIEW_TESTS_FUZZ_SHOWN_COLORS_H
#define AVROOTVIEW_TESTS_FUZZ_SHOWN_COLORS_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "compose/drawing/gdi_types.h"

namespace korvane::av::fuzzing {

constexpr int kPaletteSize = 8;

// Palette colour `index` (0 to kPaletteSize - 1). Blue, green and red bytes come from three
// ranges that do not meet, so three bytes read at the wrong offset into a picture never make a
// palette colour.
COLORREF PaletteColor(int index);

// `bytes` picture bytes: pixel p has the palette colour (first + p) % kPaletteSize, and a last
// partial pixel the leading bytes of the next colour.
std::vector<uint8_t> PalettePixels(size_t bytes, uint8_t first);

class ShownColors {
 public:
  ShownColors() { colors_.insert(RGB(0, 0, 0)); }

  void AddBackground(COLORREF color) { colors_.insert(color & 0x00FFFFFF); }
  // The colours of the whole pixels in PalettePixels(bytes, first).
  void AddPicture(size_t bytes, uint8_t first);

  // The position of the first pixel whose colour was never handed in, or none.
  std::optional<size_t> FindForeign(const std::vector<COLORREF>& pixels) const;

 private:
  std::set<COLORREF> colors_;
};

}  // namespace korvane::av::fuzzing

#endif  // AVROOTVIEW_TESTS_FUZZ_SHOWN_COLORS_H
