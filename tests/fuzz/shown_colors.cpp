/*
 * Builds picture bytes from a repeating palette and records which colours they bring, so that any
 * other colour found in a window can be located.
 */
#include "shown_colors.h"

#include <algorithm>

namespace korvane::av::fuzzing {
namespace {

// Blue, green, red: the byte order of a picture.
void PaletteBytes(int index, uint8_t bytes[3]) {
  bytes[0] = static_cast<uint8_t>(0x20 + index);
  bytes[1] = static_cast<uint8_t>(0x60 + index);
  bytes[2] = static_cast<uint8_t>(0xA0 + index);
}

}  // namespace

COLORREF PaletteColor(int index) {
  uint8_t bytes[3];
  PaletteBytes(index, bytes);
  return RGB(bytes[2], bytes[1], bytes[0]);
}

std::vector<uint8_t> PalettePixels(size_t bytes, uint8_t first) {
  std::vector<uint8_t> pixels(bytes);
  for (size_t at = 0; at < bytes; ++at) {
    uint8_t color[3];
    // With `first` 6, byte 8 belongs to pixel 2, colour (6 + 2) % 8 = 0, and is its red byte,
    // 0xA0.
    PaletteBytes(static_cast<int>((first + at / 3) % kPaletteSize), color);
    pixels[at] = color[at % 3];
  }
  return pixels;
}

void ShownColors::AddPicture(size_t bytes, uint8_t first) {
  // 14 bytes hold four whole pixels; beyond eight the colours only repeat.
  const size_t whole = std::min<size_t>(bytes / 3, kPaletteSize);
  for (size_t pixel = 0; pixel < whole; ++pixel) {
    colors_.insert(PaletteColor(static_cast<int>((first + pixel) % kPaletteSize)));
  }
}

std::optional<size_t> ShownColors::FindForeign(const std::vector<COLORREF>& pixels) const {
  for (size_t at = 0; at < pixels.size(); ++at) {
    // Windows show runs of one colour; a run needs looking up once.
    if (at > 0 && pixels[at] == pixels[at - 1]) continue;
    // The top byte is masked off, as AddBackground does.
    if (colors_.count(pixels[at] & 0x00FFFFFF) == 0) return at;
  }
  return std::nullopt;
}

}  // namespace korvane::av::fuzzing
