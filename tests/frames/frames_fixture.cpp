#include "frames_fixture.h"

#include "views/view_registry.h"

namespace korvane::av::testing {
namespace {

// Under Wine with no window manager, destroying a window waits about two seconds for it to be
// unmapped, so the tests share one. It is never destroyed: the platform layer may be gone by the
// time static objects are.
TestWindow& SharedWindow() {
  static TestWindow* const window = new TestWindow(64, 48);
  return *window;
}

}  // namespace

FramesTest::FramesTest(int windowWidth, int windowHeight) : window_(SharedWindow()) {
  window_.Resize(windowWidth, windowHeight);
  state_.window = window_.Handle();
  // The module caches the counter's frequency once; every frame test counts in milliseconds.
  layer_.SetMilliseconds(1000);
}

ViewLayout FramesTest::StretchLayout(int32_t x, int32_t y, uint32_t width, uint32_t height) {
  return ViewLayout{VIEW_MODE_STRETCH, false, x, y, width, height, 0};
}

GuardedBytes FramesTest::PatternPixels(int32_t width, int32_t height) {
  GuardedBytes pixels(3 * static_cast<size_t>(width) * static_cast<size_t>(height));
  uint8_t* pixel = pixels.data();
  for (int32_t i = 0; i < height; ++i) {
    for (int32_t j = 0; j < width; ++j) {
      *pixel++ = static_cast<uint8_t>(i * 31 + j * 17 + 1);
      *pixel++ = static_cast<uint8_t>(j);
      *pixel++ = static_cast<uint8_t>(i + (j >> 8) * 64);
    }
  }
  return pixels;
}

VideoFrame FramesTest::FrameOver(const std::string& identifier, int32_t width, int32_t height,
                                 int32_t rotate, const uint8_t* pixels, size_t size) {
  return VideoFrame{identifier,
                    FRAME_FORMAT_RGB24,
                    width,
                    height,
                    {},
                    rotate,
                    0,
                    static_cast<uint32_t>(size),
                    pixels};
}

void FramesTest::DeclareView(const std::string& identifier, const ViewLayout& layout) {
  SetView(state_, identifier, 0, &layout);
}

}  // namespace korvane::av::testing
