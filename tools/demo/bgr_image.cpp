/*
 * Fills clipped rectangles in a packed three-byte picture and makes turned copies of one. Both go
 * through At, which checks no bounds, so the loops keep their coordinates inside the picture.
 */
#include "bgr_image.h"

#include <algorithm>
#include <cstring>

namespace korvane::av::demo {

BgrImage::BgrImage(int32_t w, int32_t h)
    : width(w), height(h), bytes(3 * static_cast<size_t>(w) * static_cast<size_t>(h)) {}

void BgrImage::FillRect(int32_t x, int32_t y, int32_t w, int32_t h, Bgr colour) {
  const int32_t left = std::max(x, 0);
  const int32_t top = std::max(y, 0);
  // The sum is taken in 64 bits so that x + w cannot overflow before the clip. With x = -2, w = 5
  // and a picture 10 wide, columns 0 to 2 are painted.
  const int32_t right = std::min<int64_t>(int64_t{x} + w, width);
  const int32_t bottom = std::min<int64_t>(int64_t{y} + h, height);
  for (int32_t row = top; row < bottom; ++row) {
    for (int32_t column = left; column < right; ++column) {
      uint8_t* pixel = At(column, row);
      pixel[0] = colour.b;
      pixel[1] = colour.g;
      pixel[2] = colour.r;
    }
  }
}

BgrImage TurnClockwise(const BgrImage& image, int quarterTurns) {
  const bool sideways = quarterTurns % 2 != 0;
  BgrImage turned(sideways ? image.height : image.width, sideways ? image.width : image.height);
  for (int32_t row = 0; row < turned.height; ++row) {
    for (int32_t column = 0; column < turned.width; ++column) {
      int32_t x = column;
      int32_t y = row;
      switch (quarterTurns) {
        // Each case maps a target pixel back to its source: with a source 2 high, one turn fills
        // target (0, 0) from (0, 1), the bottom-left corner.
        case 1: x = row; y = image.height - 1 - column; break;
        case 2: x = image.width - 1 - column; y = image.height - 1 - row; break;
        case 3: x = image.width - 1 - row; y = column; break;
        default: break;
      }
      std::memcpy(turned.At(column, row), image.At(x, y), 3);
    }
  }
  return turned;
}

}  // namespace korvane::av::demo
