// RenderFrame as a host calls it for a stream of one size: a root view's state over an off-screen
// 640 x 360 window, with one view and a frame of noise for it.
#ifndef AVROOTVIEW_BENCH_INGESTION_H
#define AVROOTVIEW_BENCH_INGESTION_H

#include <cstdint>
#include <vector>

#include "frames/clock.h"
#include "frames/render_frame.h"
#include "noise.h"
#include "offscreen_state.h"
#include "state/root_view_state.h"
#include "views/view_registry.h"

namespace korvane::av::bench {

struct FrameSize {
  const char* name;
  int32_t width;
  int32_t height;

  uint32_t Bytes() const {
    return 3u * static_cast<uint32_t>(width) * static_cast<uint32_t>(height);
  }
};

inline constexpr FrameSize kFrameSizes[] = {{"640x480", 640, 480},
                                            {"1280x720", 1280, 720},
                                            {"1920x1080", 1920, 1080},
                                            {"2560x1440", 2560, 1440},
                                            {"3840x2160", 3840, 2160}};
inline constexpr const char* kRotationNames[] = {"rotate_0", "rotate_90", "rotate_180",
                                                 "rotate_270"};

class Ingestion {
 public:
  Ingestion(const FrameSize& size, int32_t rotate) : pixels_(Noise(size.Bytes())) {
    const ViewLayout layout{VIEW_MODE_STRETCH, false, 0, 0, 640, 360, 0};
    SetView(state_, "cam", 0, &layout);
    frame_ = VideoFrame{"cam", FRAME_FORMAT_RGB24, size.width,    size.height, {}, rotate,
                        0,     size.Bytes(),       pixels_.data()};
  }
  Ingestion(const Ingestion&) = delete;
  Ingestion& operator=(const Ingestion&) = delete;

  void Render() {
    // As if a composition had just happened: the throttle skips.
    state_.lastComposeMs = NowMilliseconds(*state_.layer);
    RenderFrame(state_, &frame_);
  }

 private:
  OffscreenState offscreen_{640, 360, RGB(0, 0, 0)};
  RootViewState& state_ = offscreen_.state;
  std::vector<uint8_t> pixels_;
  VideoFrame frame_{};
};

}  // namespace korvane::av::bench

#endif  // AVROOTVIEW_BENCH_INGESTION_H
