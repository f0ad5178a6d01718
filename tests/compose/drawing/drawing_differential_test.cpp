// The drawing layer against the real GDI: one scene of fills, 1:1 transfers of odd-width
// pictures and scaled transfers of smooth gradients, drawn through the platform's layer the way
// the root view draws and copied into a real window, then read back and held to the picture
// that the real GDI drew under Wine. Both builds draw it with our kernels; the Windows build
// also draws it with the platform's own calls, which guards the stored picture.
//
// Setting AVROOTVIEW_WRITE_DIFFERENTIAL_FIXTURE to a file name makes the Windows build write
// what the platform's own calls drew there instead, to make the stored picture anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "compose/drawing/differential_fixture.h"
#include "compose/drawing/differential_scene.h"
#include "compose/drawing/drawing_layer.h"
#if defined(_WIN32)
#include "compose/drawing/gdi_drawing_layer.h"
#endif
#include "compose/drawing/ppm_image.h"
#include "support/test_window.h"

namespace korvane::av::testing {
namespace {

// Scaled regions. Wine's HALFTONE samples bilinearly at destination * source / destination,
// with the top left corners of source and destination pixels lined up; ours lines up pixel
// centres, enlarging bilinearly and shrinking by area averages. On a linear gradient that moves
// the result by the gradient's step times at most half a source pixel in each direction, plus
// rounding: up to 2 on this scene's gentle gradients (2 is also the largest seen, edges
// included). A lost, doubled or misplaced row or column, a swapped channel or a flipped row
// order moves pixels by far more.
constexpr int kScaledTolerance = 3;

// Draws the scene into a window of its size with `layer` and reads it back.
std::vector<COLORREF> DrawScene(const Scene& scene, drawing::DrawingLayer& layer) {
  TestWindow window(scene.width, scene.height);
  HDC windowDC = layer.GetDC(window.Handle());
  EXPECT_NE(windowDC, nullptr);
  HDC memoryDC = layer.CreateCompatibleDC(windowDC);
  HBITMAP bitmap = layer.CreateCompatibleBitmap(windowDC, scene.width, scene.height);
  EXPECT_NE(memoryDC, nullptr);
  EXPECT_NE(bitmap, nullptr);
  layer.SelectObject(memoryDC, bitmap);
  layer.SetStretchBltMode(memoryDC, HALFTONE);
  layer.SetBrushOrgEx(memoryDC, 0, 0, nullptr);
  for (const SceneCall& call : scene.calls) {
    if (call.isFill) {
      HBRUSH brush = layer.CreateSolidBrush(call.fill.color);
      EXPECT_NE(layer.FillRect(memoryDC, &call.fill.rect, brush), 0) << call.line;
      layer.DeleteBrush(brush);
      continue;
    }
    const SceneTransfer& transfer = call.transfer;
    EXPECT_NE(layer.StretchDIBits(memoryDC, transfer.destX, transfer.destY, transfer.destWidth,
                                  transfer.destHeight, transfer.srcX, transfer.srcY,
                                  transfer.srcWidth, transfer.srcHeight,
                                  transfer.picture.bits.data(), &transfer.picture.info,
                                  DIB_RGB_COLORS, SRCCOPY),
              0)
        << call.line;
  }
  EXPECT_TRUE(layer.BitBlt(windowDC, 0, 0, scene.width, scene.height, memoryDC, 0, 0, SRCCOPY));
  layer.ReleaseDC(window.Handle(), windowDC);
  layer.DeleteMemoryDC(memoryDC);
  layer.DeleteBitmap(bitmap);
  return window.ReadPixels();
}

int ChannelDifference(COLORREF a, COLORREF b) {
  const auto difference = [](int x, int y) { return x > y ? x - y : y - x; };
  return std::max({difference(GetRValue(a), GetRValue(b)), difference(GetGValue(a), GetGValue(b)),
                   difference(GetBValue(a), GetBValue(b))});
}

std::string Hex(COLORREF color) {
  std::ostringstream out;
  out << "0x" << std::hex << color;
  return out.str();
}

// Holds `actual` to `expected` by each pixel's rule; names the first pixel outside its rule.
::testing::AssertionResult MatchesRules(const Scene& scene, const std::vector<COLORREF>& actual,
                                        const std::vector<COLORREF>& expected,
                                        const std::vector<PixelRule>& rules) {
  int wrong = 0;
  int largestScaled = 0;
  std::string first;
  for (size_t i = 0; i < rules.size(); ++i) {
    const int difference = ChannelDifference(actual[i], expected[i]);
    if (rules[i].tolerance > 0) largestScaled = std::max(largestScaled, difference);
    if (difference <= rules[i].tolerance) continue;
    if (wrong++ == 0) {
      const int call = rules[i].call;
      first = "first at x " + std::to_string(i % scene.width) + ", y " +
              std::to_string(i / scene.width) + ": expected " + Hex(expected[i]) + ", actual " +
              Hex(actual[i]) + ", allowed difference " + std::to_string(rules[i].tolerance) +
              ", drawn by " + (call < 0 ? std::string("no call") : scene.calls[call].line);
    }
  }
  if (wrong == 0) {
    return ::testing::AssertionSuccess()
           << "largest difference in scaled regions " << largestScaled;
  }
  return ::testing::AssertionFailure() << wrong << " pixels outside their rule; " << first;
}

TEST(DrawingDifferentialTest, SceneMatchesTheRealGdi) {
  const Scene scene = ParseScene(DifferentialSceneText());
  const std::vector<COLORREF> drawn = DrawScene(scene, drawing::PlatformDrawingLayer());

  if (const char* path = std::getenv("AVROOTVIEW_WRITE_DIFFERENTIAL_FIXTURE")) {
#if defined(_WIN32)
    const std::vector<COLORREF> platform = DrawScene(scene, drawing::GdiDrawingLayer());
    std::ofstream out(path, std::ios::binary);
    out << EncodePpm(PpmImage{scene.width, scene.height, platform});
    ASSERT_TRUE(out) << "cannot write " << path;
    GTEST_SKIP() << "wrote " << path;
#else
    FAIL() << "not writing " << path
           << ": the stored picture must come from the real GDI, write it with the Windows build";
#endif
  }

  const std::optional<PpmImage> expected = DecodePpm(DifferentialExpectedPpm());
  ASSERT_TRUE(expected.has_value()) << "data/differential_expected.ppm is not a P6 picture";
  ASSERT_EQ(expected->width, scene.width);
  ASSERT_EQ(expected->height, scene.height);
  const ::testing::AssertionResult result =
      MatchesRules(scene, drawn, expected->pixels, PixelRules(scene, kScaledTolerance));
  EXPECT_TRUE(result);
  if (result) std::printf("our kernels: %s\n", result.message());
#if defined(_WIN32)
  // The real GDI beneath this build drew the stored picture: it must still draw it exactly.
  const std::vector<COLORREF> platform = DrawScene(scene, drawing::GdiDrawingLayer());
  const ::testing::AssertionResult same =
      MatchesRules(scene, platform, expected->pixels, PixelRules(scene, 0));
  EXPECT_TRUE(same) << "the platform's own calls";
#endif
}

}  // namespace
}  // namespace korvane::av::testing
