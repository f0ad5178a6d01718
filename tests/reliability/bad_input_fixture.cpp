#include "bad_input_fixture.h"

#include <cstring>

namespace korvane::av::testing {
namespace {

// Under Wine a window's destruction can wait for a window manager, so the tests share one.
// It is never destroyed: the platform layer may be gone by the time static objects are.
TestWindow& SharedWindow() {
  static TestWindow* const window = new TestWindow(16, 12);
  return *window;
}

std::vector<uint8_t> DistinctPixels(int32_t width, int32_t height) {
  std::vector<uint8_t> pixels;
  for (int32_t i = 0; i < height; ++i) {
    for (int32_t j = 0; j < width; ++j) {
      pixels.insert(pixels.end(), {static_cast<uint8_t>(0x80 + j), static_cast<uint8_t>(0x40 + i),
                                   static_cast<uint8_t>(0x10 * i + j)});
    }
  }
  return pixels;
}

}  // namespace

const ViewLayout BadInputTest::kCamLayout = {VIEW_MODE_STRETCH, false, 2, 2, kWidth, kHeight, 1};

BadInputTest::BadInputTest()
    : goodPixels_(DistinctPixels(kWidth, kHeight)),
      good_(Frame("cam", kWidth, kHeight, goodPixels_)),
      window_(SharedWindow()),
      rootView_(new GDIVideoRootView(layer_)) {
  // A test may have left the shared window at another size.
  window_.Resize(16, 12);
  // The module caches the counter's frequency once; these tests count in milliseconds.
  layer_.SetMilliseconds(1000);
  Host().SetBackgroundColor(kBackground);
  Host().Init(window_.Handle());
  Host().SetView("cam", 0, &kCamLayout, false);
  Host().RenderFrame(&good_);
  stored_ = Cam();
  shown_ = window_.ReadPixels();
  layer_.ClearCalls();
}

BadInputTest::~BadInputTest() {
  Host().Uninit();
  rootView_->Release();
}

VideoFrame BadInputTest::Frame(const std::string& identifier, int32_t width, int32_t height,
                               const std::vector<uint8_t>& pixels) {
  return VideoFrame{identifier, FRAME_FORMAT_RGB24, width, height, {}, ROTATE_0, 0,
                    static_cast<uint32_t>(pixels.size()), pixels.data()};
}

std::vector<uint8_t> BadInputTest::FlatPixels(int32_t width, int32_t height, COLORREF color) {
  std::vector<uint8_t> pixels;
  for (int32_t n = 0; n < width * height; ++n) {
    pixels.insert(pixels.end(), {GetBValue(color), GetGValue(color), GetRValue(color)});
  }
  return pixels;
}

std::vector<COLORREF> BadInputTest::Redraw() {
  Host().RemoveView("no such view", 0, true);
  return window_.ReadPixels();
}

bool SamePicture(const ViewEntry& a, const ViewEntry& b) {
  return a.pixels == b.pixels && a.frameWidth == b.frameWidth && a.frameHeight == b.frameHeight &&
         std::memcmp(&a.bitmapInfo, &b.bitmapInfo, sizeof a.bitmapInfo) == 0;
}

}  // namespace korvane::av::testing
