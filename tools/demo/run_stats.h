// What a run counts and measures, and the lines that report it.
#ifndef AVROOTVIEW_TOOLS_DEMO_RUN_STATS_H
#define AVROOTVIEW_TOOLS_DEMO_RUN_STATS_H

#include <cstdint>
#include <string>
#include <vector>

#include "demo_options.h"
#include "frame_source.h"

namespace korvane::av::demo {

struct DurationStat {
  // Counts one call that took that long.
  void Add(double milliseconds);
  double MeanMs() const { return count == 0 ? 0 : totalMs / count; }

  int64_t count = 0;
  double totalMs = 0;
  double maxMs = 0;
};

struct SourceTally {
  SourceInfo info;
  int64_t framesDelivered = 0;
};

struct RunStats {
  std::vector<SourceTally> sources;
  // The demo's own cost of making each frame, outside the module.
  DurationStat generate;
  // RenderFrame calls, including the compositions the module starts from inside them.
  DurationStat renderFrame;
  // Compositions the demo asked for (a redraw before each snapshot, a re-layout after a resize).
  DurationStat redraw;
  int64_t snapshots = 0;
  std::string lastSnapshot;
  // Time covered by the run: simulated, or real in a window.
  double runSeconds = 0;
  double wallSeconds = 0;
  bool simulated = true;
  Size window{0, 0};
  std::string windowKind;
};

// One short line about the run so far.
std::string FormatProgress(const RunStats& stats);

// The closing report: frames per source, the calls measured, the snapshots written.
std::string FormatSummary(const RunStats& stats);

}  // namespace korvane::av::demo

#endif  // AVROOTVIEW_TOOLS_DEMO_RUN_STATS_H
