// The software layer's handles: creation, selection, freeing, and what wrong handles get.
#include <gtest/gtest.h>

#include <cstdint>

#include "compose/drawing/soft/objects/live_objects.h"
#include "soft_test_support.h"
#include "support/test_window.h"

namespace korvane::av::drawing::soft::testing {
namespace {

// Every count is taken against the number alive at the start, so objects left by other tests or
// held by the layer itself don't disturb the sums. The window's context counts as an object from
// GetDC until ReleaseDC, just like a created one.
TEST(SoftObjects, BackBufferIsThreeObjectsUntilFreed) {
  korvane::av::testing::TestWindow window(5, 3);
  const size_t before = LiveObjectCount();
  HDC windowDC = Layer().GetDC(window.Handle());
  EXPECT_EQ(LiveObjectCount(), before + 1);
  HBRUSH brush = Layer().CreateSolidBrush(RGB(1, 2, 3));
  HDC memoryDC = Layer().CreateCompatibleDC(windowDC);
  HBITMAP bitmap = Layer().CreateCompatibleBitmap(windowDC, 5, 3);
  ASSERT_NE(brush, nullptr);
  ASSERT_NE(memoryDC, nullptr);
  ASSERT_NE(bitmap, nullptr);
  // The non-null result is the default bitmap the new context held. It adds nothing to the count:
  // the three below are the brush, the memory context and the bitmap.
  EXPECT_NE(Layer().SelectObject(memoryDC, bitmap), nullptr);
  EXPECT_EQ(Layer().ReleaseDC(window.Handle(), windowDC), 1);
  EXPECT_EQ(LiveObjectCount(), before + 3);

  // Freed in the root view's order: the bitmap is free once its context is gone.
  EXPECT_TRUE(Layer().DeleteBrush(brush));
  EXPECT_TRUE(Layer().DeleteMemoryDC(memoryDC));
  EXPECT_TRUE(Layer().DeleteBitmap(bitmap));
  EXPECT_EQ(LiveObjectCount(), before);
}

// Runs in three passes: frees through the wrong call, which must change nothing, then one proper
// free of each object, then repeated and forged frees. The middle pass succeeds only if the first
// left all four objects alive.
TEST(SoftObjects, EveryObjectIsFreedOnceAndOnlyByItsOwnCall) {
  const size_t before = LiveObjectCount();
  HBRUSH brush = Layer().CreateSolidBrush(0);
  HDC memoryDC = Layer().CreateCompatibleDC(nullptr);
  HBITMAP bitmap = Layer().CreateCompatibleBitmap(memoryDC, 2, 2);
  HDC screenDC = Layer().GetDC(nullptr);
  // Brush, memory context, bitmap and screen context: contexts got from GetDC and from
  // CreateCompatibleDC weigh the same in the count.
  ASSERT_EQ(LiveObjectCount(), before + 4);

  // Handles of the wrong kind.
  EXPECT_FALSE(Layer().DeleteBrush(reinterpret_cast<HBRUSH>(bitmap)));
  EXPECT_FALSE(Layer().DeleteBitmap(reinterpret_cast<HBITMAP>(brush)));
  // The two kinds of context are not interchangeable: one from GetDC goes back through ReleaseDC,
  // and one from CreateCompatibleDC ends with DeleteMemoryDC.
  EXPECT_FALSE(Layer().DeleteMemoryDC(screenDC));
  EXPECT_EQ(Layer().ReleaseDC(nullptr, memoryDC), 0);
  EXPECT_EQ(LiveObjectCount(), before + 4);

  EXPECT_TRUE(Layer().DeleteBrush(brush));
  EXPECT_TRUE(Layer().DeleteBitmap(bitmap));
  EXPECT_TRUE(Layer().DeleteMemoryDC(memoryDC));
  EXPECT_EQ(Layer().ReleaseDC(nullptr, screenDC), 1);
  EXPECT_EQ(LiveObjectCount(), before);

  // A second free, and handles never given out, fail without effect.
  int local = 0;
  // Four handles that were valid until just now, null, an arbitrary number, and the address of a
  // real variable. The last points at readable memory, so a handle has to be recognized as one
  // given out, not merely as a usable pointer.
  HGDIOBJ forged[] = {brush, bitmap, memoryDC, screenDC, nullptr,
                      reinterpret_cast<HGDIOBJ>(uintptr_t{0x1234}), &local};
  for (HGDIOBJ handle : forged) {
    SCOPED_TRACE(::testing::Message() << "handle " << handle);
    EXPECT_FALSE(Layer().DeleteBrush(static_cast<HBRUSH>(handle)));
    EXPECT_FALSE(Layer().DeleteBitmap(static_cast<HBITMAP>(handle)));
    EXPECT_FALSE(Layer().DeleteMemoryDC(static_cast<HDC>(handle)));
    EXPECT_EQ(Layer().ReleaseDC(nullptr, static_cast<HDC>(handle)), 0);
  }
  EXPECT_EQ(LiveObjectCount(), before);
}

// Each call gets a bad handle among otherwise usable arguments where it can, and must answer with
// its own failure value: 0, false or null. The sentinel colour painted first shows at the end
// whether any of them drew.
TEST(SoftObjects, StaleAndForgedHandlesDrawNothingAndFail) {
  MemoryBitmap target(3, 2), source(3, 2);
  target.Paint(kSentinel);
  source.Paint(Pattern);
  HDC staleDC = Layer().CreateCompatibleDC(nullptr);
  HBRUSH staleBrush = Layer().CreateSolidBrush(0);
  // The bitmap has to be made while staleDC is still alive, since creation from a stale context is
  // one of the failures checked below.
  HBITMAP staleBitmap = Layer().CreateCompatibleBitmap(staleDC, 1, 1);
  Layer().DeleteMemoryDC(staleDC);
  Layer().DeleteBrush(staleBrush);
  Layer().DeleteBitmap(staleBitmap);
  // Made after the stale brush was freed, so the fill with staleBrush below also requires that the
  // new brush did not take over the old handle's value.
  HBRUSH brush = Layer().CreateSolidBrush(0);
  const RECT all{0, 0, 3, 2};
  int local = 0;
  HDC badDCs[] = {staleDC, nullptr, reinterpret_cast<HDC>(&local)};

  for (HDC bad : badDCs) {
    SCOPED_TRACE(::testing::Message() << "context " << bad);
    EXPECT_EQ(Layer().FillRect(bad, &all, brush), 0);
    EXPECT_FALSE(Layer().BitBlt(bad, 0, 0, 3, 2, source.dc(), 0, 0, SRCCOPY));
    // The bad context is tried on both sides of the copy, as destination above and as source here.
    EXPECT_FALSE(Layer().BitBlt(target.dc(), 0, 0, 3, 2, bad, 0, 0, SRCCOPY));
    EXPECT_EQ(Layer().SelectObject(bad, staleBitmap), nullptr);
    EXPECT_EQ(Layer().SetStretchBltMode(bad, HALFTONE), 0);
    EXPECT_FALSE(Layer().SetBrushOrgEx(bad, 0, 0, nullptr));
    EXPECT_EQ(Layer().CreateCompatibleBitmap(bad, 2, 2), nullptr);
  }
  // A stale context is not treated like null, from which a context can be made.
  EXPECT_EQ(Layer().CreateCompatibleDC(staleDC), nullptr);
  EXPECT_EQ(Layer().FillRect(target.dc(), &all, staleBrush), 0);
  EXPECT_EQ(Layer().FillRect(target.dc(), nullptr, brush), 0);
  EXPECT_EQ(Layer().SelectObject(target.dc(), staleBitmap), nullptr);
  // This brush is alive, so the refusal comes from its kind: SelectObject does not take brushes
  // here.
  EXPECT_EQ(Layer().SelectObject(target.dc(), brush), nullptr);
  Layer().DeleteBrush(brush);
  EXPECT_TRUE(PixelsMatch(target.Read(), 3, 2, [](int, int) { return kSentinel; }));
}

TEST(SoftObjects, ContextsAreMadeFromAnyContextOrNone) {
  korvane::av::testing::TestWindow window(2, 2);
  HDC windowDC = Layer().GetDC(window.Handle());
  HDC screenDC = Layer().GetDC(nullptr);
  HDC memoryDC = Layer().CreateCompatibleDC(nullptr);
  for (HDC from : {windowDC, screenDC, memoryDC}) {
    HDC made = Layer().CreateCompatibleDC(from);
    EXPECT_NE(made, nullptr);
    // Whatever context it was made from, the result is a memory context and is freed as one.
    EXPECT_TRUE(Layer().DeleteMemoryDC(made));
  }
  Layer().DeleteMemoryDC(memoryDC);
  Layer().ReleaseDC(nullptr, screenDC);
  Layer().ReleaseDC(window.Handle(), windowDC);
}

TEST(SoftObjects, BitmapSizes) {
  HDC screen = Layer().GetDC(nullptr);
  struct SizeCase {
    int width, height;
    bool made;
  };
  // Zero extents give a real handle that must be freed; only a negative extent gives null. Callers
  // can therefore read null as failure and need not special-case empty sizes.
  const SizeCase cases[] = {{0, 0, true},   {0, 5, true},    {1, 1, true},  {641, 2, true},
                            {-1, 1, false}, {1, -1, false}, {-2, -2, false}};
  for (const SizeCase& test : cases) {
    SCOPED_TRACE(::testing::Message() << test.width << "x" << test.height);
    HBITMAP bitmap = Layer().CreateCompatibleBitmap(screen, test.width, test.height);
    EXPECT_EQ(bitmap != nullptr, test.made);
    if (bitmap != nullptr) {
      EXPECT_TRUE(Layer().DeleteBitmap(bitmap));
    }
  }
  EXPECT_EQ(Layer().CreateCompatibleBitmap(nullptr, 2, 2), nullptr);
  Layer().ReleaseDC(nullptr, screen);

  // A new bitmap is black, and an empty one takes part like any other.
  MemoryBitmap fresh(5, 3);
  EXPECT_TRUE(PixelsMatch(fresh.Read(), 5, 3, [](int, int) { return RGB(0, 0, 0); }));
  MemoryBitmap empty(0, 0);
  HBRUSH brush = Layer().CreateSolidBrush(RGB(9, 9, 9));
  const RECT rect{0, 0, 4, 4};
  // Filling a bitmap without pixels still reports success, as does copying from one below; neither
  // touches a pixel.
  EXPECT_NE(Layer().FillRect(empty.dc(), &rect, brush), 0);
  EXPECT_TRUE(Layer().BitBlt(fresh.dc(), 0, 0, 5, 3, empty.dc(), 0, 0, SRCCOPY));
  EXPECT_TRUE(PixelsMatch(fresh.Read(), 5, 3, [](int, int) { return RGB(0, 0, 0); }));
  Layer().DeleteBrush(brush);
}

TEST(SoftObjects, ABitmapIsSelectedIntoOneContextAtATime) {
  HDC first = Layer().CreateCompatibleDC(nullptr);
  HDC second = Layer().CreateCompatibleDC(nullptr);
  HBITMAP bitmap = Layer().CreateCompatibleBitmap(first, 4, 4);
  HBITMAP other = Layer().CreateCompatibleBitmap(first, 4, 4);

  // A new context holds a default bitmap, handed back by the first selection.
  const HGDIOBJ initial = Layer().SelectObject(first, bitmap);
  ASSERT_NE(initial, nullptr);
  // Selecting the bitmap a context already holds succeeds and returns that same bitmap as the
  // previous one.
  EXPECT_EQ(Layer().SelectObject(first, bitmap), bitmap);
  // While first holds the bitmap, another context can't take it and it can't be deleted. Both
  // refusals leave it selected, as the next selection into first shows by returning it.
  EXPECT_EQ(Layer().SelectObject(second, bitmap), nullptr);
  EXPECT_FALSE(Layer().DeleteBitmap(bitmap));

  // Selecting another bitmap, or the default one back, sets the first free.
  EXPECT_EQ(Layer().SelectObject(first, other), bitmap);
  EXPECT_NE(Layer().SelectObject(second, bitmap), nullptr);
  // The default bitmap handed out by first is accepted by second too, and putting it back is what
  // releases bitmap for deletion.
  EXPECT_EQ(Layer().SelectObject(second, initial), bitmap);
  EXPECT_TRUE(Layer().DeleteBitmap(bitmap));

  // Several contexts may hold the default bitmap, and freeing it frees nothing.
  EXPECT_EQ(Layer().SelectObject(first, initial), other);
  EXPECT_TRUE(Layer().DeleteBitmap(static_cast<HBITMAP>(initial)));
  // The deletion above reported success while first still held the default bitmap; getting it back
  // here shows that it is still valid and selected.
  EXPECT_EQ(Layer().SelectObject(first, initial), initial);

  // Only memory contexts take bitmaps.
  HDC screen = Layer().GetDC(nullptr);
  // By now other is selected nowhere, so null can only come from the kind of context.
  EXPECT_EQ(Layer().SelectObject(screen, other), nullptr);
  Layer().ReleaseDC(nullptr, screen);

  EXPECT_TRUE(Layer().DeleteBitmap(other));
  EXPECT_TRUE(Layer().DeleteMemoryDC(first));
  EXPECT_TRUE(Layer().DeleteMemoryDC(second));
}

TEST(SoftObjects, ContextSettingsGiveTheirPreviousValues) {
  HDC dc = Layer().CreateCompatibleDC(nullptr);
  EXPECT_EQ(Layer().SetStretchBltMode(dc, HALFTONE), BLACKONWHITE);
  // The valid modes run from BLACKONWHITE (1) to HALFTONE (4), so 0 and 5 fall just outside. A
  // refused mode leaves the stored one alone, which is why the next valid call returns HALFTONE.
  EXPECT_EQ(Layer().SetStretchBltMode(dc, 0), 0);
  EXPECT_EQ(Layer().SetStretchBltMode(dc, HALFTONE + 1), 0);
  EXPECT_EQ(Layer().SetStretchBltMode(dc, COLORONCOLOR), HALFTONE);

  // Starts at values the context never holds, so reading 0, 0 proves that the call wrote the
  // point.
  POINT previous{-1, -1};
  EXPECT_TRUE(Layer().SetBrushOrgEx(dc, 3, 4, &previous));
  EXPECT_EQ(previous.x, 0);
  EXPECT_EQ(previous.y, 0);
  EXPECT_TRUE(Layer().SetBrushOrgEx(dc, 0, 0, &previous));
  EXPECT_EQ(previous.x, 3);
  EXPECT_EQ(previous.y, 4);
  EXPECT_TRUE(Layer().SetBrushOrgEx(dc, 0, 0, nullptr));
  Layer().DeleteMemoryDC(dc);
}

TEST(SoftObjects, CounterHasAFixedFrequencyAndNeverGoesBack) {
  int64_t frequency = 0, first = 0, second = 0;
  EXPECT_TRUE(Layer().QueryPerformanceFrequency(&frequency));
  EXPECT_GT(frequency, 0);
  EXPECT_TRUE(Layer().QueryPerformanceCounter(&first));
  EXPECT_TRUE(Layer().QueryPerformanceCounter(&second));
  // Equality is allowed because both readings may fall within one tick.
  EXPECT_GE(second, first);
  int64_t again = 0;
  Layer().QueryPerformanceFrequency(&again);
  EXPECT_EQ(again, frequency);
}

}  // namespace
}  // namespace korvane::av::drawing::soft::testing
