// The run itself: frames in the order they fall due, snapshots between them, in real time in
// a window that is shown and in simulated time (as fast as it goes) otherwise.
#ifndef AVROOTVIEW_TOOLS_DEMO_DEMO_LOOP_H
#define AVROOTVIEW_TOOLS_DEMO_DEMO_LOOP_H

#include <cstdint>
#include <ostream>
#include <string>

#include "demo_window.h"
#include "run_stats.h"
#include "scene.h"

namespace korvane::av::demo {

struct LoopSettings {
  bool realTime = false;
  // When the run stops; negative: when the sources run dry (or the window is closed).
  int64_t endMicros = -1;
  // Time between snapshots; 0: none.
  int64_t snapshotEveryMicros = 0;
  std::string outDir;
};

// Runs the scene to its end, printing a progress line a second to progress. Fills stats; the
// result is empty, or one line naming what went wrong (a snapshot that could not be written,
// a source that ended badly).
std::string RunLoop(const LoopSettings& settings, Scene& scene, DemoWindow& window,
                    RunStats& stats, std::ostream& progress);

}  // namespace korvane::av::demo

#endif  // AVROOTVIEW_TOOLS_DEMO_DEMO_LOOP_H
