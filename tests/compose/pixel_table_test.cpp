// The table of scenes composed the way a host's frames are, into a real window (a window on the
// desktop under Wine for the Windows build, an off-screen window for Linux) and read back. Both
// builds must show one set of pictures: data/pixel_table_digests.inc keeps each scene's digest,
// and the window must also hold exactly what the portable row loops paint (each build draws with
// the fastest set its processor runs, and every set must give the portable set's bytes), which
// names the first pixel that differs.
//
// Setting AVROOTVIEW_WRITE_PIXEL_TABLE to a file name makes the Linux build write the digests
// there instead, to keep them anew when the kernels change on purpose.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "compose/back_buffer.h"
#include "compose/compose_views.h"
#include "compose/dest_rect.h"
#include "compose/drawing/drawing_layer.h"
#include "compose/drawing/soft/dib/dib_rows.h"
#include "compose/drawing/soft/dib/dib_scratch.h"
#include "compose/drawing/soft/dib/dib_transfer.h"
#include "compose/drawing/soft/surface/surface_ops.h"
#include "compose/pixel_table_scenes.h"
#include "frames/render_frame.h"
#include "support/pixel_compare.h"
#include "support/test_window.h"
#include "views/view_registry.h"

namespace korvane::av::testing {
namespace {

struct SceneDigest {
  const char* name;
  uint64_t digest;
};

const SceneDigest kExpected[] = {
#include "compose/data/pixel_table_digests.inc"
};

// FNV-1a over the red, green and blue bytes of every pixel, rows from the top.
uint64_t Digest(const std::vector<COLORREF>& pixels) {
  uint64_t hash = 14695981039346656037ull;
  for (const COLORREF pixel : pixels) {
    for (const uint8_t byte : {GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)}) {
      hash = (hash ^ byte) * 1099511628211ull;
    }
  }
  return hash;
}

// The scene as the portable row loops paint it: the background, then every view that holds a
// picture in drawing order, each with HALFTONE into its rectangle.
std::vector<COLORREF> PortablePicture(const RootViewState& state, int width, int height) {
  std::vector<uint8_t> bgrx(4 * static_cast<size_t>(width) * static_cast<size_t>(height));
  const drawing::soft::Surface surface{bgrx.data(), width, height, 4 * static_cast<size_t>(width)};
  const RECT client{0, 0, width, height};
  drawing::soft::FillSurface(surface, client, state.backgroundColor);
  drawing::soft::DibScratch scratch;
  for (const ViewEntry& view : state.views) {
    if (view.pixels.empty()) continue;
    const RECT dest = ComputeDestRect(client, view);
    drawing::soft::TransferDibWith(drawing::soft::PortableRowKernels(), surface, dest.left,
                                   dest.top, RectWidth(dest), RectHeight(dest), 0, 0,
                                   static_cast<int>(view.frameWidth),
                                   static_cast<int>(view.frameHeight), view.pixels.data(),
                                   &view.bitmapInfo, HALFTONE, scratch);
  }
  std::vector<COLORREF> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = RGB(bgrx[4 * i + 2], bgrx[4 * i + 1], bgrx[4 * i]);
  }
  return pixels;
}

class PixelTableTest : public ::testing::Test {
 protected:
  // Declares the scene's views, hands each its frame and composes once more with every picture
  // in place; gives what the window shows, and the portable loops' picture.
  std::vector<COLORREF> Compose(const TableScene& scene, std::vector<COLORREF>* portable) {
    window_.Resize(scene.width, scene.height);
    RootViewState state(drawing::PlatformDrawingLayer());
    state.window = window_.Handle();
    state.backgroundColor = scene.background;
    for (const TableView& view : scene.views) SetView(state, view.identifier, 0, &view.layout);
    for (const TableView& view : scene.views) {
      if (view.frameWidth == 0) continue;
      const std::vector<uint8_t> pixels = TableFramePixels(view);
      const VideoFrame frame{view.identifier, FRAME_FORMAT_RGB24, view.frameWidth,
                             view.frameHeight, {}, view.rotate, 0,
                             static_cast<uint32_t>(pixels.size()), pixels.data()};
      RenderFrame(state, &frame);
    }
    EnsureBackBuffer(state);
    RedrawViews(state);
    std::vector<COLORREF> shown = window_.ReadPixels();
    *portable = PortablePicture(state, scene.width, scene.height);
    ReleaseDrawingObjects(state);
    return shown;
  }

  TestWindow window_{64, 64};
};

TEST_F(PixelTableTest, EveryScaleTurnAndLayoutShowsTheSamePicturesOnBothBuilds) {
  std::map<std::string, uint64_t> expected;
  for (const SceneDigest& scene : kExpected) expected[scene.name] = scene.digest;
  const char* writePath = std::getenv("AVROOTVIEW_WRITE_PIXEL_TABLE");
  std::string written;

  for (const TableScene& scene : PixelTableScenes()) {
    SCOPED_TRACE(scene.name);
    std::vector<COLORREF> portable;
    const std::vector<COLORREF> shown = Compose(scene, &portable);
    EXPECT_TRUE(SamePixels(shown, portable, scene.width));
    char line[96];
    std::snprintf(line, sizeof line, "{\"%s\", 0x%016llxull},\n", scene.name,
                  static_cast<unsigned long long>(Digest(shown)));
    written += line;
    if (writePath != nullptr) continue;
    ASSERT_EQ(expected.count(scene.name), 1u) << "no digest kept for this scene";
    EXPECT_EQ(Digest(shown), expected[scene.name]) << "the kept picture differs";
  }

  if (writePath != nullptr) {
#if defined(_WIN32)
    FAIL() << "not writing " << writePath << ": the Linux build keeps the digests";
#else
    std::ofstream out(writePath, std::ios::binary);
    out << "// Written by pixel_table_test (AVROOTVIEW_WRITE_PIXEL_TABLE) on Linux.\n" << written;
    ASSERT_TRUE(out) << "cannot write " << writePath;
    GTEST_SKIP() << "wrote " << writePath;
#endif
  }
}

}  // namespace
}  // namespace korvane::av::testing
