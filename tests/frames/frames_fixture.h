// What the frame tests share: a root view's state over a test window, drawn through a recording
// layer whose clock the test sets, and frames that own their pixels.
#ifndef AVROOTVIEW_TESTS_FRAMES_FRAMES_FIXTURE_H
#define AVROOTVIEW_TESTS_FRAMES_FRAMES_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "korvane/av/av_interfaces.h"
#include "state/root_view_state.h"
#include "support/guarded_bytes.h"
#include "support/recording_layer.h"
#include "support/test_window.h"

namespace korvane::av::testing {

class FramesTest : public ::testing::Test {
 protected:
  explicit FramesTest(int windowWidth = 64, int windowHeight = 48);

  // A stretch-mode layout at (x, y), width x height.
  static ViewLayout StretchLayout(int32_t x, int32_t y, uint32_t width, uint32_t height);
  // width x height pixels, rows back to back, each pixel's bytes made from its row and column
  // so that a pixel out of place shows; up against a guard page, so that a read past them
  // faults.
  static GuardedBytes PatternPixels(int32_t width, int32_t height);
  // A well-formed frame for the view (identifier, 0) over `pixels`, a std::vector or
  // GuardedBytes, which must outlive it.
  template <typename Bytes>
  static VideoFrame MakeFrame(const std::string& identifier, int32_t width, int32_t height,
                              int32_t rotate, const Bytes& pixels) {
    return FrameOver(identifier, width, height, rotate, pixels.data(), pixels.size());
  }
  static VideoFrame FrameOver(const std::string& identifier, int32_t width, int32_t height,
                              int32_t rotate, const uint8_t* pixels, size_t size);

  // Declares the view (identifier, 0) without drawing.
  void DeclareView(const std::string& identifier, const ViewLayout& layout);

  RecordingLayer layer_;
  // One window for all frame tests, sized for each.
  TestWindow& window_;
  RootViewState state_{layer_};
};

}  // namespace korvane::av::testing

#endif  // AVROOTVIEW_TESTS_FRAMES_FRAMES_FIXTURE_H
