/*
 * Makes bitmaps through the drawing layer, then goes past the layer to their bytes, so that a test
 * sets and checks pixels without leaning on the drawing calls it tests. Painting and reading look
 * the surface up from the context anew on each call and share one address computation, over 4-byte
 * pixels stored blue, green, red, spare. What was read goes to PixelsMatch as rows from the top,
 * to be compared with a function of the position such as Pattern.
 */
#include "soft_test_support.h"

#include <iomanip>
#include <sstream>
#include <stdexcept>

#include "compose/drawing/soft/objects/object_table.h"

namespace korvane::av::drawing::soft::testing {
namespace {

// Widened to size_t before multiplying, so that the offset isn't computed in int. Nothing is
// checked here: x and y must lie inside the surface.
uint8_t* PixelAt(const Surface& surface, int x, int y) {
  return surface.bits + static_cast<size_t>(y) * surface.stride + static_cast<size_t>(x) * 4;
}

}  // namespace

// Each channel is a remainder plus 1, so none is 0 and black can't occur. Where red starts over,
// blue has moved on: (0, 0) gives RGB(1, 1, 1) and (251, 0) gives RGB(1, 1, 2).
COLORREF Pattern(int x, int y) {
  return RGB(1 + x % 251, 1 + y % 241, 1 + (x / 251 + 7 * y) % 239);
}

MemoryBitmap::MemoryBitmap(int width, int height) : width_(width), height_(height) {
  HDC screen = Layer().GetDC(nullptr);
  dc_ = Layer().CreateCompatibleDC(screen);
  bitmap_ = Layer().CreateCompatibleBitmap(screen, width, height);
  // The screen's context is only the model for the two objects, so it goes back before they are
  // checked.
  Layer().ReleaseDC(nullptr, screen);
  if (dc_ == nullptr || bitmap_ == nullptr || Layer().SelectObject(dc_, bitmap_) == nullptr) {
    throw std::runtime_error("no memory bitmap");
  }
}

MemoryBitmap::~MemoryBitmap() {
  // The context goes first: under GDI's rules a bitmap can't be deleted while it is selected into
  // one.
  Layer().DeleteMemoryDC(dc_);
  Layer().DeleteBitmap(bitmap_);
}

Surface MemoryBitmap::surface() const {
  const auto target = Objects().Target(dc_);
  if (!target || !target->bitmap) throw std::runtime_error("not a memory context");
  return target->bitmap->pixels.AsSurface();
}

void MemoryBitmap::Paint(const std::function<COLORREF(int x, int y)>& paint) const {
  const Surface pixels = surface();
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const COLORREF color = paint(x, y);
      uint8_t* pixel = PixelAt(pixels, x, y);
      pixel[0] = GetBValue(color);
      pixel[1] = GetGValue(color);
      pixel[2] = GetRValue(color);
      pixel[3] = 0xFF;
    }
  }
}

void MemoryBitmap::Paint(COLORREF color) const {
  Paint([color](int, int) { return color; });
}

std::vector<COLORREF> MemoryBitmap::Read() const {
  const Surface pixels = surface();
  std::vector<COLORREF> colors;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const uint8_t* pixel = PixelAt(pixels, x, y);
      colors.push_back(RGB(pixel[2], pixel[1], pixel[0]));
    }
  }
  return colors;
}

std::vector<uint8_t> MemoryBitmap::ReadFourthBytes() const {
  const Surface pixels = surface();
  std::vector<uint8_t> bytes;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) bytes.push_back(PixelAt(pixels, x, y)[3]);
  }
  return bytes;
}

::testing::AssertionResult PixelsMatch(const std::vector<COLORREF>& actual, int width, int height,
                                       const std::function<COLORREF(int x, int y)>& expected) {
  // Checked first because the loop below indexes by width and height alone.
  if (actual.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
    return ::testing::AssertionFailure() << actual.size() << " pixels for " << width << "x"
                                         << height;
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const COLORREF got = actual[static_cast<size_t>(y) * width + x];
      const COLORREF want = expected(x, y);
      if (got != want) {
        std::ostringstream message;
        // A COLORREF prints as BBGGRR, so RGB(1, 2, 3) reads 0x030201. The position switches to
        // decimal, and setw is repeated because it holds for one value only.
        message << std::hex << std::setfill('0') << "pixel (" << std::dec << x << ", " << y
                << ") of " << width << "x" << height << std::hex << ": got 0x" << std::setw(6)
                << got << ", expected 0x" << std::setw(6) << want;
        return ::testing::AssertionFailure() << message.str();
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace korvane::av::drawing::soft::testing
