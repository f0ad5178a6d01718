/*
 * Composes one small picture over a plain background through a root view, then checks each pixel
 * the window gives back. The same formula makes the frame's bytes and the expected colours, so the
 * check needs no stored image. The caller owns the window and supplies the way to read it; the
 * root view lives only within the call.
 */
#include "scene.h"

namespace {

using korvane::av::AVVideoRootView;

// The view's rectangle, the frame's own size: shown 1:1.
constexpr int32_t kViewX = 8;
constexpr int32_t kViewY = 6;
constexpr int32_t kFrameWidth = 16;
constexpr int32_t kFrameHeight = 12;
// No frame pixel has this colour: its green is 64, and the frame's greens are multiples of 20. A
// picture out of place thus shows at its edges too.
constexpr COLORREF kBackground = 0x00204060;

// A picture whose every pixel differs from its neighbours, so that any shift or turn shows.
COLORREF FramePixel(int32_t x, int32_t y) {
  // Each channel must stay within a byte or it spills into the next. The largest values, at (15,
  // 11), are red 240, green 220 and blue 174, so a bigger frame needs smaller factors. Pixel (1,
  // 2) is 0x00172810.
  return static_cast<COLORREF>((x * 16) | (y * 20) << 8 | (x * 5 + y * 9) << 16);
}

std::vector<uint8_t> MakeFrame() {
  std::vector<uint8_t> bgr;
  for (int32_t y = 0; y < kFrameHeight; ++y) {
    for (int32_t x = 0; x < kFrameWidth; ++x) {
      const COLORREF pixel = FramePixel(x, y);  // 0x00BBGGRR
      // Blue goes first. A row is 48 bytes, already a multiple of four.
      bgr.push_back(static_cast<uint8_t>(pixel >> 16));
      bgr.push_back(static_cast<uint8_t>(pixel >> 8));
      bgr.push_back(static_cast<uint8_t>(pixel));
    }
  }
  return bgr;
}

std::string Compare(const std::vector<COLORREF>& shown) {
  for (int32_t y = 0; y < kSceneHeight; ++y) {
    for (int32_t x = 0; x < kSceneWidth; ++x) {
      const bool inView = x >= kViewX && x < kViewX + kFrameWidth && y >= kViewY &&
                          y < kViewY + kFrameHeight;
      const COLORREF expected = inView ? FramePixel(x - kViewX, y - kViewY) : kBackground;
      const COLORREF got = shown[static_cast<size_t>(y * kSceneWidth + x)];
      if (got != expected) {
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
               std::to_string(got) + ", not " + std::to_string(expected);
      }
    }
  }
  return "";
}

}  // namespace

std::string ShowScene(HWND window, const ReadWindow& read) {
  AVVideoRootView* root = AVVideoRootView::CreateInstance();
  if (!root->Init(window)) {
    root->Release();
    return "Init refused the window";
  }
  root->SetBackgroundColor(kBackground);
  const korvane::av::ViewLayout layout{korvane::av::VIEW_MODE_STRETCH, false, kViewX, kViewY,
                                       kFrameWidth, kFrameHeight, 0};
  root->SetView("camera", 1, &layout, false);
  const std::vector<uint8_t> pixels = MakeFrame();
  korvane::av::VideoFrame frame{};
  frame.identifier = "camera";
  // Must equal the type given to SetView, since a view is found by identifier and type together.
  frame.videoSrcType = 1;
  frame.colorFormat = korvane::av::FRAME_FORMAT_RGB24;
  frame.width = kFrameWidth;
  frame.height = kFrameHeight;
  frame.rotate = korvane::av::ROTATE_0;
  frame.dataSize = static_cast<uint32_t>(pixels.size());
  frame.data = pixels.data();
  root->RenderFrame(&frame);

  std::vector<COLORREF> shown(static_cast<size_t>(kSceneWidth * kSceneHeight));
  // Read while the root view is still set up; the verdict is kept so that the cleanup below runs
  // either way.
  const std::string failure = read(shown) ? Compare(shown) : "the window could not be read";
  root->Uninit();
  root->Release();
  return failure;
}
