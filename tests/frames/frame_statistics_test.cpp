// What a root view counts, after a scripted stream whose every frame has a known fate.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "compose/compose_views.h"
#include "diagnostics/statistics.h"
#include "frames/render_frame.h"
#include "frames_fixture.h"

namespace korvane::av {
namespace {

using FrameStatisticsTest = testing::FramesTest;
using testing::GuardedBytes;

TEST_F(FrameStatisticsTest, AScriptedStreamCountsEveryFrameUnderItsFate) {
  DeclareView("cam", StretchLayout(0, 0, 8, 6));
  DeclareView("screen", StretchLayout(8, 0, 8, 6));
  const GuardedBytes pixels = PatternPixels(4, 3);
  const VideoFrame cam = MakeFrame("cam", 4, 3, ROTATE_0, pixels);
  const VideoFrame screen = MakeFrame("screen", 4, 3, ROTATE_90, pixels);
  // Works on a copy, so one call's change does not leak into the next. The clock is set first
  // because RenderFrame reads it for the throttle.
  auto send = [&](int64_t ms, const VideoFrame& frame, void (*change)(VideoFrame&)) {
    layer_.SetMilliseconds(ms);
    VideoFrame changed = frame;
    if (change != nullptr) change(changed);
    RenderFrame(state_, &changed);
  };
  // Composed at 100 and 140; 110, 120 and 139 held back; the zero-size frame is stored.
  send(100, cam, nullptr);
  // The other view's frame is held back as well: the views share one throttle.
  send(110, screen, nullptr);
  send(120, cam, nullptr);
  // 39 ms after the composition at 100, one short of the interval; the next frame, at 40 ms,
  // composes. A width of zero needs no bytes, so this frame still counts as stored.
  send(139, cam, [](VideoFrame& f) { f.width = 0; });
  send(140, screen, nullptr);
  // Dropped, each for its cause, none of them reaching the throttle.
  send(200, cam, [](VideoFrame& f) { f.identifier = "nobody"; });
  // The identifier is known, but the view was declared with type 0, so this counts as no view.
  send(200, cam, [](VideoFrame& f) { f.videoSrcType = 3; });
  send(200, cam, [](VideoFrame& f) { f.colorFormat = 0; });
  send(200, cam, [](VideoFrame& f) { f.dataSize = 0; });
  send(200, cam, [](VideoFrame& f) { f.data = nullptr; });
  // A 4 x 3 frame needs 36 bytes and this one claims 35.
  send(200, cam, [](VideoFrame& f) { f.dataSize -= 1; });
  send(200, cam, [](VideoFrame& f) { f.height = -3; });
  // Clears the view's picture and goes on to the throttle, which composes.
  send(300, cam, [](VideoFrame& f) { f.rotate = 90; });
  // A null frame is not even counted as received.
  RenderFrame(state_, nullptr);
  RedrawViews(state_);
  RedrawViews(state_);

  const AVAPI_Statistics& s = state_.statistics;
  // The 5 stored and 8 dropped frames add up to the 13 received. The 5 stored and the one with a
  // bad rotation reached the throttle, which held back 3 and composed 3. The drops at 200 came 60
  // ms after the last composition, so one that got through would have raised that count.
  EXPECT_EQ(s.framesReceived, 13u);
  EXPECT_EQ(s.framesStored, 5u);
  EXPECT_EQ(s.framesDroppedNoView, 2u);
  EXPECT_EQ(s.framesDroppedFormat, 1u);
  EXPECT_EQ(s.framesDroppedNoData, 2u);
  EXPECT_EQ(s.framesDroppedShortData, 1u);
  EXPECT_EQ(s.framesDroppedBadSize, 1u);
  EXPECT_EQ(s.framesDroppedRotation, 1u);
  EXPECT_EQ(s.framesDroppedNoMemory, 0u);
  EXPECT_EQ(s.framesHeldBack, 3u);
  EXPECT_EQ(s.compositionsByFrames, 3u);
  EXPECT_EQ(s.compositionsByRedraws, 2u);
  EXPECT_GE(s.longestCompositionMicroseconds, s.lastCompositionMicroseconds);
}

TEST(FrameStatistics, AHostsRecordGetsTheCountersItHasRoomFor) {
  AVAPI_Statistics counters{};
  counters.framesReceived = 7;
  counters.framesStored = 5;
  counters.longestCompositionMicroseconds = 99;
  struct Case {
    const char* name;
    uint32_t size;
    int32_t result;
    uint32_t sizeAfter;
    uint64_t received, stored;
  };
  // The first counter ends at byte 16, so 15 has room for none and 20 is cut down to 16. The size
  // written back tells the host how much was filled in; on refusal it stays as it was.
  const Case cases[] = {
      {"too small for a counter", 15, 0, 15, 1, 1},
      {"the first counter", 16, 1, 16, 7, 1},
      {"a size inside the second counter", 20, 1, 16, 7, 1},
      {"the whole record", sizeof(AVAPI_Statistics), 1, sizeof(AVAPI_Statistics), 7, 5},
      {"a newer, longer record", sizeof(AVAPI_Statistics) + 16, 1, sizeof(AVAPI_Statistics), 7,
       5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Room for a longer record than ours, every byte of it set, so that a write shows.
    unsigned char bytes[sizeof(AVAPI_Statistics) + 16];
    std::memset(bytes, 0, sizeof bytes);
    auto* record = reinterpret_cast<AVAPI_Statistics*>(bytes);
    record->size = c.size;
    // The ones mark counters that must be left alone when the host's record has no room for them.
    record->framesReceived = 1;
    record->framesStored = 1;
    EXPECT_EQ(diagnostics::CopyStatistics(counters, record), c.result);
    EXPECT_EQ(record->size, c.sizeAfter);
    EXPECT_EQ(record->framesReceived, c.received);
    EXPECT_EQ(record->framesStored, c.stored);
    if (c.size == sizeof(AVAPI_Statistics)) {
      EXPECT_EQ(record->longestCompositionMicroseconds, 99u);
    }
  }
  EXPECT_EQ(diagnostics::CopyStatistics(counters, nullptr), 0);
}

}  // namespace
}  // namespace korvane::av
