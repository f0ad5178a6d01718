/*
 * Feeds single-colour frames to a root view and times the view's call alone, leaving the filling
 * of pixels and the moving of the clock out of the result.
 */
#include "x11_stream.h"

namespace korvane::av::drawing::soft::testing {

Stream::Stream(HWND window, int width, int height)
    : view_(new GDIVideoRootView(layer_)),
      width_(width),
      height_(height),
      pixels_(static_cast<size_t>(width) * static_cast<size_t>(height) * 3),
      initialised_(view_->Init(window)) {
  // The module caches the counter's frequency on first use: milliseconds throughout.
  layer_.SetMilliseconds(now_);
  const ViewLayout layout{
      VIEW_MODE_STRETCH, false, 0, 0, static_cast<uint32_t>(width), static_cast<uint32_t>(height),
      0};
  view_->SetView("cam", 0, &layout, false);
}

Stream::~Stream() { view_->Release(); }

Stream::Clock::duration Stream::Frame(COLORREF colour, bool composes) {
  // Bytes go in as blue, green, red, so RGB(1, 2, 3) is stored as 3, 2, 1.
  for (size_t i = 0; i < pixels_.size(); i += 3) {
    pixels_[i] = GetBValue(colour);
    pixels_[i + 1] = GetGValue(colour);
    pixels_[i + 2] = GetRValue(colour);
  }
  return Send("cam", composes);
}

Stream::Clock::duration Stream::FrameForNoView() { return Send("nobody", false); }

Stream::Clock::duration Stream::Redraw() {
  const auto start = Clock::now();
  view_->RemoveView("nobody", 0, true);
  return Clock::now() - start;
}

// The constructor's SetView provides the front view; at(0) throws if its picture is empty.
uint8_t Stream::StoredBlue() const { return view_->State().views.front().pixels.at(0); }

Stream::Clock::duration Stream::Send(const char* key, bool composes) {
  // Starting from 1000, composing frames go out at 1100, 1200 and so on; any other frame repeats
  // the last time, so the throttle sees none pass.
  if (composes) now_ += 100;
  layer_.SetMilliseconds(now_);
  // Keeps the record down to calls made since this frame began.
  layer_.ClearCalls();
  const VideoFrame frame{key,
                         FRAME_FORMAT_RGB24,
                         width_,
                         height_,
                         {},
                         ROTATE_0,
                         0,
                         static_cast<uint32_t>(pixels_.size()),
                         pixels_.data()};
  const auto start = Clock::now();
  view_->RenderFrame(&frame);
  return Clock::now() - start;
}

}  // namespace korvane::av::drawing::soft::testing
