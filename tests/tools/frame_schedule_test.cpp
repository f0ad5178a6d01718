#include <gtest/gtest.h>

#include "frame_schedule.h"

namespace korvane::av::demo {
namespace {

// Runs the schedule until `endMicros`, as the demo's loop does.
std::vector<DueFrame> Drain(FrameSchedule& schedule, int64_t endMicros) {
  std::vector<DueFrame> frames;
  for (auto due = schedule.Peek(); due && due->dueMicros < endMicros; due = schedule.Peek()) {
    frames.push_back(*due);
    schedule.Advance(due->source);
  }
  return frames;
}

TEST(FrameSchedule, EachSourceGetsItsRateAndFramesComeInTimeOrder) {
  FrameSchedule schedule({15, 24, 30});
  const std::vector<DueFrame> frames = Drain(schedule, 2000000);
  int counts[3] = {};
  for (size_t i = 0; i < frames.size(); ++i) {
    const DueFrame& frame = frames[i];
    EXPECT_EQ(frame.frameNumber, counts[frame.source]++);
    if (i > 0) {
      const DueFrame& before = frames[i - 1];
      // Time order; on a tie, the source given first.
      EXPECT_TRUE(before.dueMicros < frame.dueMicros ||
                  (before.dueMicros == frame.dueMicros && before.source < frame.source))
          << "frame " << i;
    }
  }
  EXPECT_EQ(counts[0], 30);
  EXPECT_EQ(counts[1], 48);
  EXPECT_EQ(counts[2], 60);
  // At 1/3 s frame 5 at 15 fps, 8 at 24 fps and 10 at 30 fps fall due together.
  std::vector<size_t> together;
  for (const DueFrame& frame : frames) {
    if (frame.dueMicros == 333333) together.push_back(frame.source);
  }
  EXPECT_EQ(together, (std::vector<size_t>{0, 1, 2}));
}

TEST(FrameSchedule, StoppedSourcesGetNoMoreFrames) {
  FrameSchedule schedule({30, 30});
  schedule.Stop(0);
  for (const DueFrame& frame : Drain(schedule, 1000000)) EXPECT_EQ(frame.source, 1u);
  schedule.Stop(1);
  EXPECT_FALSE(schedule.Peek().has_value());
}

}  // namespace
}  // namespace korvane::av::demo
