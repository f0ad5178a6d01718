#include "compose/drawing/soft/objects/pixel_buffer.h"

#include <limits>

namespace korvane::av::drawing::soft {

bool PixelBuffer::Allocate(int32_t width, int32_t height) {
  if (width < 0 || height < 0) return false;
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (pixels > std::numeric_limits<size_t>::max() / 4) return false;
  // calloc rather than new[]: large buffers come as untouched zero pages, so a full-screen
  // bitmap costs no time to clear. One byte at least, so that an empty buffer is still owned.
  auto* bits = static_cast<uint8_t*>(std::calloc(pixels == 0 ? 1 : pixels * 4, 1));
  if (bits == nullptr) return false;
  bits_.reset(bits);
  width_ = width;
  height_ = height;
  return true;
}

Surface PixelBuffer::AsSurface() const {
  return Surface{bits_.get(), width_, height_, static_cast<size_t>(width_) * 4};
}

}  // namespace korvane::av::drawing::soft
