// Off-screen windows: their host functions, and the layer's view of them before and after
// they are destroyed.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "compose/drawing/soft/objects/live_objects.h"
#include "compose/drawing/soft/objects/pixel_buffer.h"
#include "compose/drawing/soft/windows/window_registry.h"
#include "korvane/av/host_window.h"
#include "soft_test_support.h"
#include "support/bgr24_bitmap.h"

namespace korvane::av::drawing::soft::testing {
namespace {

// The pixels start as kSentinel, so any that the read leaves out do not pass for window content.
std::vector<COLORREF> ReadWindow(HWND window, int width, int height) {
  std::vector<COLORREF> pixels(static_cast<size_t>(width) * height, kSentinel);
  EXPECT_TRUE(AVAPI_ReadOffscreenWindow(window, pixels.data(), width, height));
  return pixels;
}

// Draws through the layer's own context and BitBlt, as a root view would, since the off-screen
// functions used here offer no way to write pixels.
void CopyPatternInto(HWND window, int width, int height) {
  MemoryBitmap source(width, height);
  source.Paint(Pattern);
  HDC dc = Layer().GetDC(window);
  Layer().BitBlt(dc, 0, 0, width, height, source.dc(), 0, 0, SRCCOPY);
  Layer().ReleaseDC(window, dc);
}

TEST(SoftWindows, CreationTakesSizesOfZeroAndMoreOnly) {
  struct SizeCase {
    int32_t width, height;
    bool made;
  };
  const SizeCase cases[] = {{0, 0, true}, {1, 1, true}, {641, 3, true},
                            {-1, 2, false}, {2, -1, false}};
  for (const SizeCase& test : cases) {
    SCOPED_TRACE(::testing::Message() << test.width << "x" << test.height);
    HWND window = AVAPI_CreateOffscreenWindow(test.width, test.height);
    ASSERT_EQ(window != nullptr, test.made);
    if (window == nullptr) continue;
    // Starts at -1 so that the 0x0 case shows the call really wrote its zeros.
    RECT rect{-1, -1, -1, -1};
    EXPECT_TRUE(Layer().IsWindow(window));
    EXPECT_TRUE(Layer().GetClientRect(window, &rect));
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, test.width);
    EXPECT_EQ(rect.bottom, test.height);
    // A new window is black. At 0x0 the read is handed an empty vector's pointer, which may be
    // null, and must still succeed.
    EXPECT_TRUE(PixelsMatch(ReadWindow(window, test.width, test.height), test.width,
                            test.height, [](int, int) { return RGB(0, 0, 0); }));
    EXPECT_TRUE(AVAPI_DestroyOffscreenWindow(window));
  }
}

TEST(SoftWindows, ResizeKeepsWhatStillFits) {
  HWND window = AVAPI_CreateOffscreenWindow(5, 3);
  CopyPatternInto(window, 5, 3);
  // From 5x3 to 3x5 only the 3x3 area common to both sizes survives; rows 3 and 4 are new and
  // black.
  EXPECT_TRUE(AVAPI_ResizeOffscreenWindow(window, 3, 5));
  RECT rect{};
  Layer().GetClientRect(window, &rect);
  EXPECT_EQ(rect.right, 3);
  EXPECT_EQ(rect.bottom, 5);
  EXPECT_TRUE(PixelsMatch(ReadWindow(window, 3, 5), 3, 5, [](int x, int y) {
    return y < 3 ? Pattern(x, y) : RGB(0, 0, 0);
  }));
  // Shrinking to nothing discards the picture, so the window is black when it grows back to 2x1.
  EXPECT_TRUE(AVAPI_ResizeOffscreenWindow(window, 0, 0));
  EXPECT_TRUE(AVAPI_ResizeOffscreenWindow(window, 2, 1));
  EXPECT_TRUE(PixelsMatch(ReadWindow(window, 2, 1), 2, 1, [](int, int) { return RGB(0, 0, 0); }));
  EXPECT_FALSE(AVAPI_ResizeOffscreenWindow(window, -1, 1));
  EXPECT_FALSE(AVAPI_ResizeOffscreenWindow(window, 1, -1));
  // The refused sizes must leave the window at 2x1.
  Layer().GetClientRect(window, &rect);
  EXPECT_EQ(rect.right, 2);
  EXPECT_EQ(rect.bottom, 1);
  AVAPI_DestroyOffscreenWindow(window);
}

TEST(SoftWindows, ReadGivesTheTopLeftAreaOrNothing) {
  HWND window = AVAPI_CreateOffscreenWindow(5, 3);
  CopyPatternInto(window, 5, 3);
  EXPECT_TRUE(PixelsMatch(ReadWindow(window, 2, 2), 2, 2, Pattern));
  struct AreaCase {
    int32_t width, height;
  };
  // The window is 5x3, so a width of 6 or a height of 4 is one too many. Such a read is refused
  // whole, not clipped.
  for (const AreaCase area : {AreaCase{6, 1}, AreaCase{1, 4}, AreaCase{-1, 1}, AreaCase{1, -1}}) {
    SCOPED_TRACE(::testing::Message() << area.width << "x" << area.height);
    // Eight elements hold more than the largest area asked for, 6x1, so a partial write would show
    // as a changed sentinel.
    std::vector<COLORREF> pixels(8, kSentinel);
    EXPECT_FALSE(AVAPI_ReadOffscreenWindow(window, pixels.data(), area.width, area.height));
    EXPECT_EQ(pixels, std::vector<COLORREF>(8, kSentinel));
  }
  AVAPI_DestroyOffscreenWindow(window);
}

TEST(SoftWindows, ADestroyedWindowIsNoWindow) {
  HWND window = AVAPI_CreateOffscreenWindow(5, 3);
  EXPECT_TRUE(AVAPI_DestroyOffscreenWindow(window));
  EXPECT_FALSE(AVAPI_DestroyOffscreenWindow(window));

  int local = 0;
  // A handle just destroyed, an arbitrary number, and the address of a live object that is no
  // window. The layer has to recognise them without following the pointer, which could crash on
  // the second.
  const HWND notWindows[] = {window, reinterpret_cast<HWND>(uintptr_t{0x1234}),
                             reinterpret_cast<HWND>(&local)};
  for (HWND handle : notWindows) {
    SCOPED_TRACE(::testing::Message() << "handle " << handle);
    // Four different values, so that any field a failing call touched would show.
    RECT rect{1, 2, 3, 4};
    EXPECT_FALSE(Layer().IsWindow(handle));
    EXPECT_FALSE(Layer().GetClientRect(handle, &rect));
    EXPECT_EQ(rect.left, 1);
    EXPECT_EQ(rect.top, 2);
    EXPECT_EQ(rect.right, 3);
    EXPECT_EQ(rect.bottom, 4);
    EXPECT_EQ(Layer().GetDC(handle), nullptr);
    COLORREF pixel = kSentinel;
    EXPECT_FALSE(AVAPI_ReadOffscreenWindow(handle, &pixel, 1, 1));
    EXPECT_FALSE(AVAPI_ResizeOffscreenWindow(handle, 1, 1));
    EXPECT_FALSE(AVAPI_DestroyOffscreenWindow(handle));
  }
  // Null is no window either, although GetDC takes it to mean the screen.
  EXPECT_FALSE(Layer().IsWindow(nullptr));
}

TEST(SoftWindows, AContextOutlivingItsWindowDrawsNowhere) {
  // The baseline for the count at the end, which shows that neither the window nor its context
  // outlives its release.
  const size_t before = LiveObjectCount();
  HWND window = AVAPI_CreateOffscreenWindow(5, 3);
  HDC dc = Layer().GetDC(window);
  ASSERT_NE(dc, nullptr);
  AVAPI_DestroyOffscreenWindow(window);

  MemoryBitmap source(5, 3);
  HBRUSH brush = Layer().CreateSolidBrush(RGB(1, 2, 3));
  const RECT rect{0, 0, 5, 3};
  Layer().FillRect(dc, &rect, brush);
  Layer().BitBlt(dc, 0, 0, 5, 3, source.dc(), 0, 0, SRCCOPY);
  const BITMAPINFO info = av::testing::TopDownBgr24Info(5, 3);
  // A row of 5 pixels takes 15 bytes, and DIB rows are padded to a multiple of 4, hence 16 bytes
  // for each of the 3 rows.
  std::vector<uint8_t> picture(16 * 3, 0);
  EXPECT_EQ(Layer().StretchDIBits(dc, 0, 0, 5, 3, 0, 0, 5, 3, picture.data(), &info,
                                  DIB_RGB_COLORS, SRCCOPY),
            0);
  Layer().DeleteBrush(brush);
  // The context still has to be given back after its window has gone, and that must succeed.
  EXPECT_EQ(Layer().ReleaseDC(window, dc), 1);
  EXPECT_EQ(LiveObjectCount(), before + 2);  // the source bitmap and its context
}

TEST(SoftWindows, TheScreenContextTakesDrawingAndShowsItNowhere) {
  HDC screen = Layer().GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  HBRUSH brush = Layer().CreateSolidBrush(RGB(1, 2, 3));
  const RECT rect{0, 0, 5, 3};
  EXPECT_NE(Layer().FillRect(screen, &rect, brush), 0);
  // SetStretchBltMode returns the mode it replaces, and BLACKONWHITE is what a new context starts
  // with.
  EXPECT_EQ(Layer().SetStretchBltMode(screen, HALFTONE), BLACKONWHITE);
  Layer().DeleteBrush(brush);
  EXPECT_EQ(Layer().ReleaseDC(nullptr, screen), 1);
}

// A second kind of window, as a display-backed one would be: the layer must reach it only
// through SoftWindow, and the off-screen functions must leave it alone.
class RecordingWindow final : public SoftWindow {
 public:
  RecordingWindow() { pixels.Allocate(4, 2); }
  bool ClientSize(int32_t* width, int32_t* height) override {
    if (closed) return false;
    *width = pixels.Width();
    *height = pixels.Height();
    return true;
  }
  // Records the area exactly as the layer passed it and hands over the whole 4x2 surface, so
  // keeping within the pixels is left to `draw`. Once closed it draws nothing but still returns
  // true.
  bool Draw(const RECT& area, const DrawCall& draw) override {
    if (closed) return true;
    areas.push_back(area);
    draw(pixels.AsSurface());
    return true;
  }
  void Close() override { closed = true; }

  PixelBuffer pixels;
  std::vector<RECT> areas;
  bool closed = false;
};

TEST(SoftWindows, AnotherKindOfWindowIsDrawnThroughItsInterface) {
  auto kind = std::make_shared<RecordingWindow>();
  // The test keeps its own pointer to the window, to look at the recorded areas and, after
  // unregistering, at `closed`.
  HWND window = RegisterWindow(kind);
  RECT rect{};
  EXPECT_TRUE(Layer().GetClientRect(window, &rect));
  EXPECT_EQ(rect.right, 4);
  EXPECT_EQ(rect.bottom, 2);
  COLORREF pixel = 0;
  EXPECT_FALSE(AVAPI_ReadOffscreenWindow(window, &pixel, 1, 1));
  EXPECT_FALSE(AVAPI_ResizeOffscreenWindow(window, 1, 1));
  EXPECT_FALSE(AVAPI_DestroyOffscreenWindow(window));

  MemoryBitmap source(3, 2);
  source.Paint(Pattern);
  HBRUSH brush = Layer().CreateSolidBrush(RGB(7, 8, 9));
  HDC dc = Layer().GetDC(window);
  // Both drawings overhang the 4x2 window on purpose: the fill starts at column -1, and the copy
  // ends at column 5 and row 3.
  const RECT fill{-1, 0, 2, 1};
  Layer().FillRect(dc, &fill, brush);
  Layer().BitBlt(dc, 2, 1, 3, 2, source.dc(), 0, 0, SRCCOPY);
  ASSERT_EQ(kind->areas.size(), 2u);
  // The areas arrive unclipped, from -1 for the fill and up to (5, 3) for the copy.
  EXPECT_EQ(kind->areas[0].left, -1);
  EXPECT_EQ(kind->areas[0].right, 2);
  EXPECT_EQ(kind->areas[1].left, 2);
  EXPECT_EQ(kind->areas[1].top, 1);
  EXPECT_EQ(kind->areas[1].right, 5);
  EXPECT_EQ(kind->areas[1].bottom, 3);
  // Pixels take four bytes each, blue first, so (2, 1) begins one stride plus 8 bytes in.
  const Surface surface = kind->pixels.AsSurface();
  EXPECT_EQ(surface.bits[0], 9);                      // (0, 0) filled: blue byte
  EXPECT_EQ(surface.bits[surface.stride + 2 * 4], 1);  // (2, 1) copied: Pattern(0, 0) blue

  // Unregistering closes the window and ends its handle, so a second call finds nothing to remove.
  // The context taken earlier is released only after that.
  EXPECT_TRUE(UnregisterWindow(window));
  EXPECT_TRUE(kind->closed);
  EXPECT_FALSE(Layer().IsWindow(window));
  EXPECT_EQ(Layer().GetDC(window), nullptr);
  EXPECT_FALSE(UnregisterWindow(window));
  Layer().ReleaseDC(window, dc);
  Layer().DeleteBrush(brush);
}

}  // namespace
}  // namespace korvane::av::drawing::soft::testing
