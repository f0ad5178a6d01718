// A picture in the layout frames cross the module boundary in: three bytes a pixel (blue, green,
// red), rows from the top, back to back.
#ifndef AVROOTVIEW_TOOLS_DEMO_BGR_IMAGE_H
#define AVROOTVIEW_TOOLS_DEMO_BGR_IMAGE_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvane::av::demo {

struct Bgr {
  uint8_t b;
  uint8_t g;
  uint8_t r;
};

struct BgrImage {
  BgrImage() = default;
  // A black picture of width x height pixels.
  BgrImage(int32_t w, int32_t h);

  uint8_t* At(int32_t x, int32_t y) { return &bytes[3 * (static_cast<size_t>(y) * width + x)]; }
  const uint8_t* At(int32_t x, int32_t y) const {
    return &bytes[3 * (static_cast<size_t>(y) * width + x)];
  }
  // Paints the part of the rectangle that lies inside the picture.
  void FillRect(int32_t x, int32_t y, int32_t w, int32_t h, Bgr colour);

  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> bytes;
};

// The picture turned clockwise by quarterTurns quarter turns (0 to 3).
BgrImage TurnClockwise(const BgrImage& image, int quarterTurns);

}  // namespace korvane::av::demo

#endif  // AVROOTVIEW_TOOLS_DEMO_BGR_IMAGE_H
