// Composition passes as a host causes them: a root view's state over an off-screen window, its
// views declared and each holding the picture that RenderFrame made of a frame of noise, and the
// same pass built from libyuv over the same pictures for comparison.
#ifndef AVROOTVIEW_BENCH_PASS_SCENE_H
#define AVROOTVIEW_BENCH_PASS_SCENE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "compose/back_buffer.h"
#include "compose/compose_views.h"
#include "compose/dest_rect.h"
#include "frames/clock.h"
#include "frames/render_frame.h"
#include "noise.h"
#include "offscreen_state.h"
#include "state/root_view_state.h"
#include "views/view_registry.h"

#ifdef AVROOTVIEW_WITH_LIBYUV
#include <libyuv.h>
#endif

namespace korvane::av::bench {

constexpr COLORREF kBackground = RGB(16, 16, 16);

struct PassCase {
  const char* name;
  int32_t windowWidth;
  int32_t windowHeight;
  // The frames the host hands over, before turning.
  int32_t frameWidth;
  int32_t frameHeight;
  int32_t rotate;
  // 1: one fullscreen view; 3: a 3 x 3 grid of views that fill the window.
  int32_t grid;

  size_t WindowBytes() const { return 4 * size_t(windowWidth) * size_t(windowHeight); }
};

// The passes that speed goals are held to, in bench_passes' table and in bench_goals.
inline constexpr PassCase kGrid{"grid_9x1920x1080_at_640x360", 1920, 1080, 1920, 1080,
                                ROTATE_0, 3};
inline constexpr PassCase k4kOneToOne{"4k_window/3840x2160_1to1", 3840, 2160, 3840, 2160,
                                      ROTATE_0, 1};
inline constexpr PassCase k4kFullHd{"4k_window/1920x1080_fullscreen", 3840, 2160, 1920, 1080,
                                    ROTATE_0, 1};

// Each view is given a picture of its own, as the cameras of a grid would.
class Scene {
 public:
  explicit Scene(const PassCase& c) : offscreen_(c.windowWidth, c.windowHeight, kBackground) {
    const uint32_t cellWidth = uint32_t(c.windowWidth / c.grid);
    const uint32_t cellHeight = uint32_t(c.windowHeight / c.grid);
    for (int32_t cell = 0; cell < c.grid * c.grid; ++cell) {
      const std::string identifier = "view" + std::to_string(cell);
      const ViewLayout layout{VIEW_MODE_STRETCH,
                              c.grid == 1,
                              int32_t(uint32_t(cell % c.grid) * cellWidth),
                              int32_t(uint32_t(cell / c.grid) * cellHeight),
                              cellWidth,
                              cellHeight,
                              uint32_t(cell)};
      SetView(state_, identifier, 0, &layout);
      const std::vector<uint8_t> pixels =
          Noise(3 * size_t(c.frameWidth) * size_t(c.frameHeight), uint32_t(cell));
      const VideoFrame frame{
          identifier, FRAME_FORMAT_RGB24,      c.frameWidth, c.frameHeight, {}, c.rotate,
          0,          uint32_t(pixels.size()), pixels.data()};
      // As if a composition had just happened: the frame is stored and the throttle skips.
      state_.lastComposeMs = NowMilliseconds(*state_.layer);
      RenderFrame(state_, &frame);
    }
    EnsureBackBuffer(state_);
  }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  void Compose() { RedrawViews(state_); }

  const std::vector<ViewEntry>& Views() const { return state_.views; }

  RECT Client() const { return RECT{0, 0, state_.clientWidth, state_.clientHeight}; }

 private:
  OffscreenState offscreen_;
  RootViewState& state_ = offscreen_.state;
};

// A peer's 32-bit back buffer and window, and where each view's picture lands.
struct PeerTarget {
  explicit PeerTarget(const Scene& scene, const PassCase& c)
      : width(c.windowWidth),
        height(c.windowHeight),
        back(c.WindowBytes()),
        window(c.WindowBytes()) {
    for (const ViewEntry& view : scene.Views()) {
      rects.push_back(ComputeDestRect(scene.Client(), view));
    }
  }

  uint8_t* At(const RECT& rect) {
    return back.data() + 4 * (size_t(rect.top) * size_t(width) + size_t(rect.left));
  }
  int32_t Stride() const { return 4 * width; }

  int32_t width;
  int32_t height;
  std::vector<uint8_t> back;
  std::vector<uint8_t> window;
  std::vector<RECT> rects;
};

// A view's picture as the peers read it.
struct Picture {
  explicit Picture(const ViewEntry& view)
      : bits(view.pixels.data()),
        width(int32_t(view.frameWidth)),
        height(int32_t(view.frameHeight)),
        stride(int32_t(view.pixels.size() / view.frameHeight)) {}

  bool Fills(const RECT& rect) const {
    return RectWidth(rect) == width && RectHeight(rect) == height;
  }
  bool Shrinks(const RECT& rect) const {
    return RectWidth(rect) < width || RectHeight(rect) < height;
  }

  const uint8_t* bits;
  int32_t width;
  int32_t height;
  int32_t stride;
};

#ifdef AVROOTVIEW_WITH_LIBYUV
// The pass built from libyuv: RGB24ToARGB, ARGBScale (box filter when the picture shrinks,
// bilinear when it grows), ARGBRect and ARGBCopy.
class LibyuvPass {
 public:
  LibyuvPass(const Scene& scene, const PassCase& c)
      : target_(scene, c), pictures_(scene.Views().begin(), scene.Views().end()) {
    // Each picture made 32-bit before it is scaled; the buffers are the pass's own, made once.
    for (const Picture& picture : pictures_) {
      converted_.emplace_back(4 * size_t(picture.width) * size_t(picture.height));
    }
  }

  void Run() {
    const uint32_t background = 0xFF000000u | uint32_t(GetRValue(kBackground)) << 16 |
                                uint32_t(GetGValue(kBackground)) << 8 | GetBValue(kBackground);
    libyuv::ARGBRect(target_.back.data(), target_.Stride(), 0, 0, target_.width, target_.height,
                     background);
    for (size_t i = 0; i < pictures_.size(); ++i) {
      const Picture& picture = pictures_[i];
      const RECT& rect = target_.rects[i];
      if (picture.Fills(rect)) {
        libyuv::RGB24ToARGB(picture.bits, picture.stride, target_.At(rect), target_.Stride(),
                            picture.width, picture.height);
        continue;
      }
      libyuv::RGB24ToARGB(picture.bits, picture.stride, converted_[i].data(), 4 * picture.width,
                          picture.width, picture.height);
      libyuv::ARGBScale(converted_[i].data(), 4 * picture.width, picture.width, picture.height,
                        target_.At(rect), target_.Stride(), RectWidth(rect), RectHeight(rect),
                        picture.Shrinks(rect) ? libyuv::kFilterBox : libyuv::kFilterBilinear);
    }
    libyuv::ARGBCopy(target_.back.data(), target_.Stride(), target_.window.data(), target_.Stride(),
                     target_.width, target_.height);
  }

 private:
  PeerTarget target_;
  std::vector<Picture> pictures_;
  std::vector<std::vector<uint8_t>> converted_;
};
#endif

}  // namespace korvane::av::bench

#endif  // AVROOTVIEW_BENCH_PASS_SCENE_H
