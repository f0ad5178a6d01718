// A root view over a test window that holds one good picture, for feeding it bad input: the
// view "cam" at (2, 2), 8 x 6, drawn one to one, with a picture of 48 distinct colours.
#ifndef AVROOTVIEW_TESTS_RELIABILITY_BAD_INPUT_FIXTURE_H
#define AVROOTVIEW_TESTS_RELIABILITY_BAD_INPUT_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "korvane/av/av_interfaces.h"
#include "rootview/gdi_video_root_view.h"
#include "support/recording_layer.h"
#include "support/test_window.h"

namespace korvane::av::testing {

class BadInputTest : public ::testing::Test {
 protected:
  static constexpr int32_t kWidth = 8;
  static constexpr int32_t kHeight = 6;
  static constexpr COLORREF kBackground = RGB(0x12, 0x34, 0x56);
  static const ViewLayout kCamLayout;

  BadInputTest();
  ~BadInputTest() override;

  AVVideoRootView& Host() { return *rootView_; }
  RootViewState& State() { return rootView_->State(); }
  const ViewEntry& Cam() { return State().views.at(0); }

  // A well-formed frame of the view (identifier, 0) over `pixels`, which must outlive it.
  static VideoFrame Frame(const std::string& identifier, int32_t width, int32_t height,
                          const std::vector<uint8_t>& pixels);
  // width x height pixels of one colour.
  static std::vector<uint8_t> FlatPixels(int32_t width, int32_t height, COLORREF color);

  // Composes the window at once, through a view operation that changes nothing, and gives
  // what it shows.
  std::vector<COLORREF> Redraw();

  // The picture of the good frame, and what the window showed once it was drawn.
  const std::vector<uint8_t> goodPixels_;
  const VideoFrame good_;
  ViewEntry stored_;
  std::vector<COLORREF> shown_;

  RecordingLayer layer_;
  TestWindow& window_;
  GDIVideoRootView* rootView_;
};

// Whether two entries hold the same picture: bytes, header and size.
bool SamePicture(const ViewEntry& a, const ViewEntry& b);

}  // namespace korvane::av::testing

#endif  // AVROOTVIEW_TESTS_RELIABILITY_BAD_INPUT_FIXTURE_H
