// A composition under Wine (or Windows) of the scenes a host meets, one fit view in a 1280x720
// window, with the Windows backend's kernels and with the platform's own calls side by side.
// A plain program, not Google Benchmark, which the cross build lacks; run it by hand:
//
//   tools/build.sh windows bench_compose_wine
//   source tools/xvfb.sh && tools/wine-run.sh build/windows/bench/windows/bench_compose_wine.exe
//
// Each line gives one scene and layer: the mean, fastest and slowest composition (the
// background fill, the view's transfer and the one copy into the window) in milliseconds.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "compose/back_buffer.h"
#include "compose/compose_views.h"
#include "compose/drawing/drawing_layer.h"
#include "compose/drawing/gdi_drawing_layer.h"
#include "frames/render_frame.h"
#include "korvane/av/av_interfaces.h"
#include "noise.h"
#include "state/root_view_state.h"
#include "support/test_window.h"
#include "views/view_registry.h"

namespace {

using namespace korvane::av;

constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;
// Enough compositions for a steady mean, within about two seconds a case.
constexpr int kMostPasses = 200;
constexpr double kBudgetMs = 2000;

struct Scene {
  const char* name;
  int32_t width;
  int32_t height;
  int32_t rotate;
};

const Scene kScenes[] = {
    {"640x480 fit into 1280x720", 640, 480, ROTATE_0},
    {"640x480 turned, 480x640 fit into 540x720", 640, 480, ROTATE_90},
    {"1920x1080 fit into 1280x720", 1920, 1080, ROTATE_0},
};

double NowMs(drawing::DrawingLayer& layer) {
  int64_t frequency = 0, count = 0;
  layer.QueryPerformanceFrequency(&frequency);
  layer.QueryPerformanceCounter(&count);
  return 1000.0 * static_cast<double>(count) / static_cast<double>(frequency);
}

void Measure(const Scene& scene, const char* layerName, drawing::DrawingLayer& layer,
             testing::TestWindow& window) {
  RootViewState state(layer);
  state.window = window.Handle();
  state.backgroundColor = RGB(32, 32, 32);
  const ViewLayout layout{VIEW_MODE_FIT, true, 0, 0, 0, 0, 0};
  SetView(state, "remote-camera", 0, &layout);
  const std::vector<uint8_t> pixels =
      bench::Noise(3 * static_cast<size_t>(scene.width) * static_cast<size_t>(scene.height));
  const VideoFrame frame{"remote-camera", FRAME_FORMAT_RGB24, scene.width, scene.height, {},
                         scene.rotate,    0, static_cast<uint32_t>(pixels.size()),
                         pixels.data()};
  RenderFrame(state, &frame);  // builds the back buffer and stores the picture

  std::vector<double> passes;
  const double start = NowMs(layer);
  while (passes.size() < kMostPasses && (passes.size() < 3 || NowMs(layer) - start < kBudgetMs)) {
    const double before = NowMs(layer);
    RedrawViews(state);
    passes.push_back(NowMs(layer) - before);
  }
  ReleaseDrawingObjects(state);
  double total = 0;
  for (const double pass : passes) total += pass;
  std::printf("%-44s %-14s %4zu passes  mean %8.2f ms  fastest %8.2f ms  slowest %8.2f ms\n",
              scene.name, layerName, passes.size(), total / static_cast<double>(passes.size()),
              *std::min_element(passes.begin(), passes.end()),
              *std::max_element(passes.begin(), passes.end()));
  std::fflush(stdout);
}

}  // namespace

int main() {
  testing::TestWindow window(kWindowWidth, kWindowHeight);
  for (const Scene& scene : kScenes) {
    Measure(scene, "our kernels", drawing::PlatformDrawingLayer(), window);
    Measure(scene, "platform GDI", drawing::GdiDrawingLayer(), window);
  }
  return 0;
}
