#include "compose/drawing/soft/objects/pixel_buffer.h"

#include <sys/mman.h>

#include <cstdint>
#include <limits>

namespace korvane::av::drawing::soft {
namespace {

// Drawing walks a big buffer row after row, and with small pages it meets a new one every few
// kilobytes: the 2 MiB pages that lie wholly inside it are asked for, where the system gives them
// on request. Nothing changes where it does not.
void AskForHugePages(uint8_t* bits, size_t bytes) {
  constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
  const auto start = reinterpret_cast<uintptr_t>(bits);
  const uintptr_t from = (start + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t to = (start + bytes) & ~(kHugePage - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

}  // namespace

bool PixelBuffer::Allocate(int32_t width, int32_t height) {
  if (width < 0 || height < 0) return false;
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (pixels > std::numeric_limits<size_t>::max() / 4) return false;
  // calloc rather than new[]: large buffers come as untouched zero pages, so a full-screen
  // bitmap costs no time to clear. One byte at least, so that an empty buffer is still owned.
  auto* bits = static_cast<uint8_t*>(std::calloc(pixels == 0 ? 1 : pixels * 4, 1));
  if (bits == nullptr) return false;
  AskForHugePages(bits, pixels * 4);
  bits_.reset(bits);
  width_ = width;
  height_ = height;
  return true;
}

Surface PixelBuffer::AsSurface() const {
  return Surface{bits_.get(), width_, height_, static_cast<size_t>(width_) * 4};
}

}  // namespace korvane::av::drawing::soft
