/*
 * Checks when the back buffer's brush, memory context and bitmap are made, freed and made again,
 * by comparing the recorded drawing calls and their arguments with exact lists. EnsureBackBuffer
 * reads the client size and stops there while it equals the size cached in the state; another size
 * frees what exists and builds anew. Clearing the calls between steps makes each list cover one
 * step, and Fail and Heal switch the failure of a named call on and off.
 */
#include "compose/back_buffer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "compose/compose_fixture.h"
#include "compose/compose_views.h"
#include "korvane/av/diagnostics.h"
#include "support/report_counter.h"

namespace korvane::av::testing {
namespace {

using Names = std::vector<std::string>;
using Args = std::vector<int64_t>;

// A filter for CallNames that leaves out the preparation and the window context's calls.
const std::set<std::string> kLifetime{"CreateSolidBrush",       "CreateCompatibleDC",
                                      "CreateCompatibleBitmap", "DeleteBrush",
                                      "DeleteMemoryDC",         "DeleteBitmap"};
// In the order of freeing, which also pairs index by index with kCreations in the failed-creation
// test.
const Names kFreeAll{"DeleteBrush", "DeleteMemoryDC", "DeleteBitmap"};

int64_t Id(const void* handle) { return RecordingLayer::Id(handle); }

// A partly made buffer does not count as absent: all three handles must be null.
bool Absent(const RootViewState& state) {
  return state.backgroundBrush == nullptr && state.memoryDC == nullptr &&
         state.backBitmap == nullptr;
}

TEST_F(ComposeTest, FirstBuildMakesBrushContextAndBitmapAndPreparesTheContext) {
  state.backgroundColor = RGB(10, 20, 30);
  EnsureBackBuffer(state);

  // The window's context is taken once, serves both compatible objects and goes back last.
  EXPECT_EQ(recorder.CallNames(),
            (Names{"GetClientRect", "GetDC", "CreateSolidBrush", "CreateCompatibleDC",
                   "CreateCompatibleBitmap", "SelectObject", "SetStretchBltMode", "SetBrushOrgEx",
                   "ReleaseDC"}));
  const int64_t windowDC = ResultOf("GetDC");
  const int64_t memoryDC = Id(state.memoryDC);
  const int64_t bitmap = Id(state.backBitmap);
  // A null context would let the argument checks below pass by comparing 0 with 0.
  ASSERT_NE(windowDC, 0);
  ASSERT_FALSE(Absent(state));
  EXPECT_EQ(recorder.CallsOf("CreateSolidBrush")[0].args, (Args{RGB(10, 20, 30)}));
  EXPECT_EQ(ResultOf("CreateSolidBrush"), Id(state.backgroundBrush));
  EXPECT_EQ(recorder.CallsOf("CreateCompatibleDC")[0].args, (Args{windowDC}));
  EXPECT_EQ(ResultOf("CreateCompatibleDC"), memoryDC);
  // Made from the window's context, because a fresh memory context holds a monochrome bitmap and
  // one compatible with it would be monochrome too.
  EXPECT_EQ(recorder.CallsOf("CreateCompatibleBitmap")[0].args, (Args{windowDC, 800, 600}));
  EXPECT_EQ(ResultOf("CreateCompatibleBitmap"), bitmap);
  EXPECT_EQ(recorder.CallsOf("SelectObject")[0].args, (Args{memoryDC, bitmap}));
  EXPECT_EQ(recorder.CallsOf("SetStretchBltMode")[0].args, (Args{memoryDC, HALFTONE}));
  EXPECT_EQ(recorder.CallsOf("SetBrushOrgEx")[0].args, (Args{memoryDC, 0, 0, 0}));
  EXPECT_EQ(recorder.CallsOf("ReleaseDC")[0].args, (Args{Id(window.Handle()), windowDC}));
  EXPECT_EQ(state.clientWidth, 800);
  EXPECT_EQ(state.clientHeight, 600);
}

TEST_F(ComposeTest, ResizeFreesInOrderAndRebuildsAtTheNewSizeThenSteadySizeDoesNothing) {
  EnsureBackBuffer(state);
  // Noted before the rebuild replaces the handles in the state.
  const Args oldObjects{Id(state.backgroundBrush), Id(state.memoryDC), Id(state.backBitmap)};
  window.Resize(1024, 768);
  recorder.ClearCalls();

  EnsureBackBuffer(state);
  // The memory context goes before the bitmap, since GDI does not delete a bitmap that is still
  // selected into a context.
  EXPECT_EQ(recorder.CallNames(kLifetime),
            (Names{"DeleteBrush", "DeleteMemoryDC", "DeleteBitmap", "CreateSolidBrush",
                   "CreateCompatibleDC", "CreateCompatibleBitmap"}));
  EXPECT_EQ((Args{recorder.CallsOf("DeleteBrush")[0].args[0],
                  recorder.CallsOf("DeleteMemoryDC")[0].args[0],
                  recorder.CallsOf("DeleteBitmap")[0].args[0]}),
            oldObjects);
  EXPECT_EQ(recorder.CallsOf("CreateCompatibleBitmap")[0].args,
            (Args{ResultOf("GetDC"), 1024, 768}));
  EXPECT_EQ(state.clientWidth, 1024);
  EXPECT_EQ(state.clientHeight, 768);

  recorder.ClearCalls();
  EnsureBackBuffer(state);
  EXPECT_EQ(recorder.CallNames(), (Names{"GetClientRect"}));
}

TEST_F(ComposeTest, RebuildWithoutAWindowContextEndsAbsentWithTheNewSizeCached) {
  EnsureBackBuffer(state);
  window.Resize(640, 480);
  recorder.Fail("GetDC");
  recorder.ClearCalls();

  EnsureBackBuffer(state);
  // The old objects are freed before the new context is asked for, so a failure leaves no buffer
  // instead of one of the old size.
  EXPECT_EQ(recorder.CallNames(),
            (Names{"GetClientRect", "DeleteBrush", "DeleteMemoryDC", "DeleteBitmap", "GetDC"}));
  EXPECT_TRUE(Absent(state));
  EXPECT_EQ(state.clientWidth, 640);
  EXPECT_EQ(state.clientHeight, 480);

  // The size was seen, so a context that comes back does not bring the buffer back with it.
  recorder.Heal("GetDC");
  recorder.ClearCalls();
  EnsureBackBuffer(state);
  EXPECT_EQ(recorder.CallNames(), (Names{"GetClientRect"}));
  EXPECT_TRUE(Absent(state));
}

TEST_F(ComposeTest, UninitFreesOnceAndTheBufferReturnsOnlyWithANewClientSize) {
  EnsureBackBuffer(state);
  const Args objects{Id(state.backgroundBrush), Id(state.memoryDC), Id(state.backBitmap)};
  recorder.ClearCalls();

  ReleaseDrawingObjects(state);
  // The second call has to find null handles: the list below holds three calls, not six.
  ReleaseDrawingObjects(state);
  EXPECT_EQ(recorder.CallNames(), kFreeAll);
  EXPECT_EQ(
      (Args{recorder.Calls()[0].args[0], recorder.Calls()[1].args[0], recorder.Calls()[2].args[0]}),
      objects);
  EXPECT_TRUE(Absent(state));
  // Releasing leaves the cached size alone, which is why the next EnsureBackBuffer at 800 by 600
  // builds nothing.
  EXPECT_EQ(state.clientWidth, 800);

  recorder.ClearCalls();
  EnsureBackBuffer(state);
  EXPECT_EQ(recorder.CallNames(), (Names{"GetClientRect"}));
  EXPECT_TRUE(Absent(state));

  // One pixel of difference is enough to build again.
  window.Resize(801, 600);
  recorder.ClearCalls();
  EnsureBackBuffer(state);
  EXPECT_EQ(recorder.CallNames(kLifetime),
            (Names{"CreateSolidBrush", "CreateCompatibleDC", "CreateCompatibleBitmap"}));
  EXPECT_FALSE(Absent(state));
}

// A back buffer that cannot be made is reported once, however often it fails again, until one
// is made.
TEST_F(ComposeTest, ABackBufferThatCannotBeMadeIsReportedUntilOneIs) {
  const ReportCounter reports(DIAG_NO_BACK_BUFFER);
  recorder.Fail("CreateCompatibleBitmap");
  EnsureBackBuffer(state);
  // Each further attempt needs a new size, since a failed build caches its size as well.
  window.Resize(801, 600);
  EnsureBackBuffer(state);
  EXPECT_EQ(reports.Reports(), 1);
  recorder.Heal("CreateCompatibleBitmap");
  // The build at 802 succeeds and ends the first report's hold, so the failure at 803 is the
  // second report.
  window.Resize(802, 600);
  EnsureBackBuffer(state);
  recorder.Fail("CreateCompatibleBitmap");
  window.Resize(803, 600);
  EnsureBackBuffer(state);
  EXPECT_EQ(reports.Reports(), 2);
}

TEST_F(ComposeTest, FailedCreationIsStoredAsNoneAndEverythingElseGoesOn) {
  const char* const kCreations[] = {"CreateSolidBrush", "CreateCompatibleDC",
                                    "CreateCompatibleBitmap"};
  for (const char* failing : kCreations) {
    SCOPED_TRACE(failing);
    // A layer and a state of its own for each round, so that no failure or handle carries over to
    // the next.
    RecordingLayer layer;
    RootViewState local{layer};
    local.window = window.Handle();
    layer.Fail(failing);

    EnsureBackBuffer(local);
    const std::string name = failing;
    EXPECT_EQ(local.backgroundBrush == nullptr, name == "CreateSolidBrush");
    EXPECT_EQ(local.memoryDC == nullptr, name == "CreateCompatibleDC");
    EXPECT_EQ(local.backBitmap == nullptr, name == "CreateCompatibleBitmap");
    // Preparing the memory context and returning the window's context do not depend on which
    // creation failed.
    EXPECT_EQ(layer.CallNames({"SelectObject", "SetStretchBltMode", "SetBrushOrgEx", "ReleaseDC"}),
              (Names{"SelectObject", "SetStretchBltMode", "SetBrushOrgEx", "ReleaseDC"}));

    ComposeViews(local, local.views.cbegin(), local.views.cend());
    // The calls were not cleared after the build, so the first ReleaseDC is the build's and the
    // other three come from ComposeViews.
    EXPECT_EQ(layer.CallNames({"FillRect", "BitBlt", "ReleaseDC"}),
              (Names{"ReleaseDC", "FillRect", "BitBlt", "ReleaseDC"}));

    // Only what exists is freed.
    layer.ClearCalls();
    ReleaseDrawingObjects(local);
    Names freed;
    for (size_t i = 0; i < kFreeAll.size(); ++i) {
      // The failed object is skipped: when CreateCompatibleDC fails, DeleteBrush and DeleteBitmap
      // remain.
      if (std::string(kCreations[i]) != name) freed.push_back(kFreeAll[i]);
    }
    EXPECT_EQ(layer.CallNames(), freed);
  }
}

TEST_F(ComposeTest, WindowThatDiedFreesTheBufferOnceAndThenEveryPassStopsAtGetDC) {
  EnsureBackBuffer(state);
  window.Destroy();
  recorder.ClearCalls();

  EnsureBackBuffer(state);
  EXPECT_EQ(recorder.CallNames(),
            (Names{"GetClientRect", "DeleteBrush", "DeleteMemoryDC", "DeleteBitmap", "GetDC"}));
  // The destroyed window's rectangle stays all zero, which differs from the cached 800 by 600 and
  // so acts as a resize.
  EXPECT_EQ(recorder.Calls()[0].args, (Args{Id(window.Handle()), 0, 0, 0, 0}));
  EXPECT_TRUE(Absent(state));
  EXPECT_EQ(state.clientWidth, 0);
  EXPECT_EQ(state.clientHeight, 0);

  recorder.ClearCalls();
  EnsureBackBuffer(state);
  ComposeViews(state, state.views.cbegin(), state.views.cend());
  // With 0 by 0 now cached, EnsureBackBuffer ends at the first GetClientRect; the second and the
  // GetDC belong to ComposeViews.
  EXPECT_EQ(recorder.CallNames(), (Names{"GetClientRect", "GetClientRect", "GetDC"}));
}

TEST_F(ComposeTest, NoWindowBuildsNothingFromTheStartAndGivesBackAnyContextItGets) {
  state.window = nullptr;
  EnsureBackBuffer(state);
  // A new state caches 0 by 0, the same as the empty rectangle read here, so no build starts.
  EXPECT_EQ(recorder.CallNames(), (Names{"GetClientRect"}));
  EXPECT_EQ(recorder.Calls()[0].args, (Args{0, 0, 0, 0, 0}));

  recorder.ClearCalls();
  ComposeViews(state, state.views.cbegin(), state.views.cend());
  const auto gets = recorder.CallsOf("GetDC");
  ASSERT_EQ(gets.size(), 1u);
  // Windows can answer GetDC for a null window with the screen's context, so both outcomes are
  // accepted: without a context the pass ends, with one it has to give it back.
  if (gets[0].result == 0) {
    EXPECT_EQ(recorder.CallNames(), (Names{"GetClientRect", "GetDC"}));
  } else {
    // Nothing was built, so the copy has zero size and a null source, yet it is still issued.
    EXPECT_EQ(recorder.CallsOf("BitBlt")[0].args,
              (Args{gets[0].result, 0, 0, 0, 0, 0, 0, 0, static_cast<int64_t>(SRCCOPY)}));
    EXPECT_EQ(recorder.CallsOf("ReleaseDC")[0].args, (Args{0, gets[0].result}));
  }
}

}  // namespace
}  // namespace korvane::av::testing
