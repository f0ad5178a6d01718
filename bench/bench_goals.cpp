// The speed goals, each as a ratio measured side by side (bench/side_by_side.h) in this process,
// on buffers it allocated itself: run it as a fresh process per repetition, as
// bench/run_goals.sh does, since where the buffers land changes from process to process. Each
// goal prints one line:
//   goal NAME RATIO <= TARGET     (the module's time over the reference's)
//   goal NAME RATIO >= TARGET     (the peer's time over the module's)
// The goals: a quarter turn of a frame by RenderFrame within 2 memcpys of the frame; the 3 x 3
// grid of 1080p pictures, each shrunk 3:1, at least 1.2 times as fast as the same pass built from
// libyuv; in a 3840 x 2160 window, full HD stretched fullscreen within 1.3 of the 1:1 pass, and
// the 1:1 pass within 1.6 memcpys of the window's bytes.
// Under each goal's line come its two times and the core probe taken around it, in nanoseconds a
// block (bench/core_probe.h):
//   probe NANOSECONDS
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "core_probe.h"
#include "frames/rotate.h"
#include "ingestion.h"
#include "memcpy_baseline.h"
#include "pass_scene.h"
#include "side_by_side.h"

namespace korvane::av::bench {
namespace {

CoreProbe& Probe() {
  static CoreProbe probe;
  return probe;
}

// Measures a goal between two runs of the core probe, and prints the goal's line, the times the
// ratio came from and the mean of the probe's two figures.
template <typename Measure>
void Goal(const std::string& name, Measure&& measure, const char* relation, double target) {
  const double before = Probe().NanosecondsPerBlock();
  const SideBySide measured = measure();
  const double after = Probe().NanosecondsPerBlock();
  std::printf("goal %-36s %5.2f %s %.1f\n", name.c_str(), measured.ratio, relation, target);
  std::printf("  %.3f ms over %.3f ms\n", measured.callSeconds * 1e3,
              measured.referenceSeconds * 1e3);
  std::printf("  probe %.1f\n", (before + after) / 2);
  std::fflush(stdout);
}

void TurnGoals() {
  for (const FrameSize& size : kFrameSizes) {
    for (const int32_t rotate : {ROTATE_90, ROTATE_270}) {
      Ingestion ingestion(size, rotate);
      MemcpyBaseline memcpy(size.Bytes());
      Goal(std::string("turn/") + size.name + "/" + kRotationNames[rotate] + "/memcpy",
           [&] { return SideBySideRatio([&] { ingestion.Render(); }, memcpy); }, "<=", 2);
    }
  }
}

void GridGoal() {
#ifdef AVROOTVIEW_WITH_LIBYUV
  Scene scene(kGrid);
  LibyuvPass libyuv(scene, kGrid);
  Goal("grid_9x1920x1080_at_640x360/libyuv",
       [&] { return SideBySideRatio([&] { libyuv.Run(); }, [&] { scene.Compose(); }); }, ">=",
       1.2);
#else
  std::printf("goal grid_9x1920x1080_at_640x360/libyuv skipped: built without libyuv\n");
#endif
}

void WindowGoals() {
  Scene oneToOne(k4kOneToOne);
  Scene fullHd(k4kFullHd);
  Goal("4k_window/1920x1080_fullscreen/1to1",
       [&] { return SideBySideRatio([&] { fullHd.Compose(); }, [&] { oneToOne.Compose(); }); },
       "<=", 1.3);
  MemcpyBaseline memcpy(k4kOneToOne.WindowBytes());
  Goal("4k_window/1to1/memcpy",
       [&] { return SideBySideRatio([&] { oneToOne.Compose(); }, memcpy); }, "<=", 1.6);
}

}  // namespace
}  // namespace korvane::av::bench

// With an argument, only the goals of that group: turn, grid or window.
int main(int argc, char** argv) {
  using namespace korvane::av::bench;
  const std::string group = argc > 1 ? argv[1] : "";
  std::printf("Turning kernels: %s\n", korvane::av::AvailableRotationKernels().back()->name);
  if (group.empty() || group == "turn") TurnGoals();
  if (group.empty() || group == "grid") GridGoal();
  if (group.empty() || group == "window") WindowGoals();
  return 0;
}
