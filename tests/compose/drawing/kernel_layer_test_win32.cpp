// The Windows backend over a recorder of the platform's calls: what still reaches the platform,
// and what happens when the platform fails or is asked something our kernels do not serve. In
// each case the window must show what the platform's own calls alone show today.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "compose/back_buffer.h"
#include "compose/compose_views.h"
#include "compose/drawing/gdi_drawing_layer.h"
#include "compose/drawing/kernel_drawing_layer.h"
#include "korvane/av/av_interfaces.h"
#include "state/root_view_state.h"
#include "support/pixel_compare.h"
#include "support/recording_layer.h"
#include "support/test_views.h"
#include "support/test_window.h"

namespace korvane::av::testing {
namespace {

using Names = std::vector<std::string>;
using Args = std::vector<int64_t>;

constexpr int kWidth = 640;
constexpr int kHeight = 360;

// Each test gets a new window and recorder. Tests take the reference picture by drawing with
// GdiDrawingLayer() directly, which bypasses the recorder, so platform_ lists only the calls that
// come through layer_.
class KernelLayerTest : public ::testing::Test {
 protected:
  // A fit view of a 320x240 picture, drawn 1.5 times enlarged with margins.
  void Compose(drawing::DrawingLayer& layer, uint32_t seed) {
    // The state lives for this one call, from creating the back buffer to releasing it, so only
    // the window's pixels carry over from one Compose to the next.
    RootViewState state(layer);
    state.window = window_.Handle();
    state.backgroundColor = RGB(20, 40, 60);
    // The scale is the smaller of 640 / 320 = 2 and 360 / 240 = 1.5, giving a 480x360 picture and
    // leaving 160 columns to the background colour.
    state.views.push_back(TestView(VIEW_MODE_FIT, true, 0, 0, 0, 0));
    StoreTestPicture(state.views.back(), 320, 240, [seed](uint32_t x, uint32_t y) {
      return GradientColor(seed, x, y);
    });
    EnsureBackBuffer(state);
    RedrawViews(state);
    ReleaseDrawingObjects(state);
  }

  TestWindow window_{kWidth, kHeight};
  RecordingLayer platform_{drawing::GdiDrawingLayer()};
  // Both arguments are the same recorder, so one list holds the calls in order whichever of the
  // two they go through. It must be declared after platform_, since members are built in
  // declaration order.
  drawing::KernelDrawingLayer layer_{platform_, platform_};
};

TEST_F(KernelLayerTest, ThePlatformMakesTheObjectsAndShowsThemAndOurKernelsDrawThePixels) {
  RootViewState state(layer_);
  state.window = window_.Handle();
  state.views.push_back(TestView(VIEW_MODE_FIT, true, 0, 0, 0, 0));
  StoreTestPicture(state.views.back(), 320, 240, [](uint32_t x, uint32_t y) {
    return GradientColor(1, x, y);
  });
  EnsureBackBuffer(state);
  EXPECT_EQ(platform_.CallNames(),
            (Names{"GetClientRect", "GetDC", "CreateSolidBrush", "CreateCompatibleDC",
                   "CreateDIBSection", "SelectObject", "SetStretchBltMode", "SetBrushOrgEx",
                   "ReleaseDC"}));
  const int64_t windowDC = platform_.CallsOf("GetDC")[0].result;
  // The negative height asks for a top-down section, whose first row in memory is the top one.
  EXPECT_EQ(platform_.CallsOf("CreateDIBSection")[0].args,
            (Args{windowDC, kWidth, -kHeight, 32}));
  EXPECT_EQ(platform_.CallsOf("CreateDIBSection")[0].result, RecordingLayer::Id(state.backBitmap));

  platform_.ClearCalls();
  RedrawViews(state);
  // Neither FillRect nor StretchDIBits is listed: background and picture were drawn without the
  // platform, which only copies the finished buffer to the window.
  EXPECT_EQ(platform_.CallNames(), (Names{"GetClientRect", "GetDC", "BitBlt", "ReleaseDC"}));

  platform_.ClearCalls();
  ReleaseDrawingObjects(state);
  // The memory context has to go first, because GDI will not delete a bitmap that is still
  // selected into one. The nonzero result checked below shows that the deletion worked.
  EXPECT_EQ(platform_.CallNames(), (Names{"DeleteBrush", "DeleteMemoryDC", "DeleteBitmap"}));
  EXPECT_NE(platform_.CallsOf("DeleteBitmap")[0].result, 0);
}

TEST_F(KernelLayerTest, WithoutASectionThePlatformsBitmapAndDrawingShowTodaysPicture) {
  Compose(drawing::GdiDrawingLayer(), 2);
  const std::vector<COLORREF> today = window_.ReadPixels();
  // Without this, a layer that drew nothing would leave the reference picture in the window and
  // still pass the comparison.
  Compose(drawing::GdiDrawingLayer(), 3);  // something else in between

  platform_.Fail("CreateDIBSection");
  Compose(layer_, 2);
  EXPECT_TRUE(SamePixels(window_.ReadPixels(), today, kWidth));
  // The section is tried first, then the ordinary bitmap takes its place, and from there both the
  // fill and the stretch go to the platform.
  EXPECT_EQ(platform_.CallNames({"CreateDIBSection", "CreateCompatibleBitmap", "FillRect",
                                 "StretchDIBits", "BitBlt"}),
            (Names{"CreateDIBSection", "CreateCompatibleBitmap", "FillRect", "StretchDIBits",
                   "BitBlt"}));
}

TEST_F(KernelLayerTest, AFailingCopyLeavesTheWindowAsItWasUntilTheCopyWorksAgain) {
  Compose(layer_, 4);
  const std::vector<COLORREF> before = window_.ReadPixels();

  platform_.Fail("BitBlt");
  Compose(layer_, 5);
  // Seed 5 was composed but its copy failed, so the window must still hold seed 4.
  EXPECT_TRUE(SamePixels(window_.ReadPixels(), before, kWidth));

  platform_.Heal("BitBlt");
  Compose(layer_, 5);
  const std::vector<COLORREF> after = window_.ReadPixels();
  EXPECT_NE(after, before);
  // Seed 4 drawn again by the platform must differ from what the healed copy showed, so the window
  // had really moved on to seed 5.
  Compose(drawing::GdiDrawingLayer(), 4);
  EXPECT_FALSE(SamePixels(window_.ReadPixels(), after, kWidth));
}

// One request on a back buffer that holds the background, made through `layer` into `dc`.
struct PlatformCase {
  const char* name;
  const char* call;  // the platform call it must reach
  std::function<void(drawing::DrawingLayer& layer, HDC dc, const ViewEntry& picture)> draw;
};

int Transfer(drawing::DrawingLayer& layer, HDC dc, const ViewEntry& picture, int x, int y,
             int width, int height, int srcX = 0, int srcWidth = 64,
             const BITMAPINFO* info = nullptr) {
  return layer.StretchDIBits(dc, x, y, width, height, srcX, 0, srcWidth, 48,
                             picture.pixels.data(), info ? info : &picture.bitmapInfo,
                             DIB_RGB_COLORS, SRCCOPY);
}

// The same picture's header in the larger layout that carries a colour space.
const BITMAPINFO* LargerHeader(const ViewEntry& picture) {
  // Static, so that the returned pointer outlives the call; the next call overwrites the same
  // header.
  static BITMAPV5HEADER header;
  header = BITMAPV5HEADER{};
  std::memcpy(&header, &picture.bitmapInfo.bmiHeader, sizeof(BITMAPINFOHEADER));
  // Set after the copy, which brings along the smaller header's size and would otherwise leave the
  // structure described as a BITMAPINFOHEADER.
  header.bV5Size = sizeof header;
  header.bV5CSType = LCS_CALIBRATED_RGB;
  return reinterpret_cast<const BITMAPINFO*>(&header);
}

void Fill(drawing::DrawingLayer& layer, HDC dc, RECT rect, COLORREF color) {
  HBRUSH brush = layer.CreateSolidBrush(color);
  layer.FillRect(dc, &rect, brush);
  layer.DeleteBrush(brush);
}

const PlatformCase kPlatformCases[] = {
    {"another stretch mode", "StretchDIBits",
     [](drawing::DrawingLayer& layer, HDC dc, const ViewEntry& picture) {
       // Replaces the HALFTONE that DrawCase has set on the context.
       layer.SetStretchBltMode(dc, COLORONCOLOR);
       Transfer(layer, dc, picture, 10, 10, 150, 100);
     }},
    {"mirrored destination", "StretchDIBits",
     [](drawing::DrawingLayer& layer, HDC dc, const ViewEntry& picture) {
       // The negative width makes the picture run leftwards from x = 300.
       Transfer(layer, dc, picture, 300, 10, -150, 100);
     }},
    {"source past the picture", "StretchDIBits",
     [](drawing::DrawingLayer& layer, HDC dc, const ViewEntry& picture) {
       // Columns 40 to 103 are asked of a picture 64 wide, so the last 40 lie outside it.
       Transfer(layer, dc, picture, 10, 10, 150, 100, 40, 64);
     }},
    {"header with a colour space", "StretchDIBits",
     [](drawing::DrawingLayer& layer, HDC dc, const ViewEntry& picture) {
       Transfer(layer, dc, picture, 10, 10, 150, 100, 0, 64, LargerHeader(picture));
     }},
    {"moved origin", "StretchDIBits",
     [](drawing::DrawingLayer& layer, HDC dc, const ViewEntry& picture) {
       ::SetViewportOrgEx(dc, 30, 20, nullptr);
       // With the origin at (30, 20), the destination (10, 10) lands on pixel (40, 30). The origin
       // is put back afterwards so that DrawCase copies the buffer from its true corner.
       Transfer(layer, dc, picture, 10, 10, 150, 100);
       ::SetViewportOrgEx(dc, 0, 0, nullptr);
     }},
    {"clipped context", "FillRect",
     [](drawing::DrawingLayer& layer, HDC dc, const ViewEntry&) {
       ::IntersectClipRect(dc, 50, 50, 200, 150);
       // Only the part from (50, 50) to (200, 150) may change. The clip stays until the context is
       // deleted, but it limits drawing into the context, not copying out of it.
       Fill(layer, dc, RECT{0, 0, 300, 300}, RGB(250, 10, 10));
     }},
    {"palette colour", "FillRect",
     [](drawing::DrawingLayer& layer, HDC dc, const ViewEntry&) {
       // This value names a palette entry instead of carrying red, green and blue, so the
       // context's palette decides the colour.
       Fill(layer, dc, RECT{40, 40, 200, 120}, PALETTEINDEX(9));
     }},
    {"inverted rectangle", "FillRect",
     [](drawing::DrawingLayer& layer, HDC dc, const ViewEntry&) {
       // Left exceeds right and top exceeds bottom.
       Fill(layer, dc, RECT{200, 120, 40, 40}, RGB(10, 250, 10));
     }},
};

// The background and the case's request on a back buffer made through `layer`, then copied
// into the window and read back.
std::vector<COLORREF> DrawCase(drawing::DrawingLayer& layer, TestWindow& window,
                               const PlatformCase& platformCase) {
  ViewEntry picture = TestView(VIEW_MODE_STRETCH, false, 0, 0, 64, 48);
  StoreTestPicture(picture, 64, 48, [](uint32_t x, uint32_t y) { return GradientColor(6, x, y); });
  HDC windowDC = layer.GetDC(window.Handle());
  HDC dc = layer.CreateCompatibleDC(windowDC);
  // Through layer_ this request reaches the recorder as CreateDIBSection, which the test counts.
  HBITMAP bitmap = layer.CreateCompatibleBitmap(windowDC, kWidth, kHeight);
  layer.SelectObject(dc, bitmap);
  layer.SetStretchBltMode(dc, HALFTONE);
  Fill(layer, dc, RECT{0, 0, kWidth, kHeight}, RGB(20, 40, 60));
  platformCase.draw(layer, dc, picture);
  layer.BitBlt(windowDC, 0, 0, kWidth, kHeight, dc, 0, 0, SRCCOPY);
  layer.ReleaseDC(window.Handle(), windowDC);
  layer.DeleteMemoryDC(dc);
  layer.DeleteBitmap(bitmap);
  return window.ReadPixels();
}

TEST_F(KernelLayerTest, RequestsOurKernelsDoNotServeReachThePlatformAndDrawAsToday) {
  for (const PlatformCase& platformCase : kPlatformCases) {
    SCOPED_TRACE(platformCase.name);
    const std::vector<COLORREF> today =
        DrawCase(drawing::GdiDrawingLayer(), window_, platformCase);
    // Drops the calls of the case before, so that the counts below belong to this one.
    platform_.ClearCalls();
    EXPECT_TRUE(SamePixels(DrawCase(layer_, window_, platformCase), today, kWidth));
    // The background fill is ours; the case's request is the platform's.
    EXPECT_EQ(platform_.CallsOf("CreateDIBSection").size(), 1u);
    // In a FillRect case DrawCase fills twice: a count of 2 would mean that the background went to
    // the platform too, and 0 that the case never got there.
    EXPECT_EQ(platform_.CallsOf(platformCase.call).size(), 1u);
  }
}

}  // namespace
}  // namespace korvane::av::testing
