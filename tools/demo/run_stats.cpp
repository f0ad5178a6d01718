/*
 * Turns the counters and timings of a run into text. DurationStat::Add gathers one sample at a
 * time, and the two Format functions read the finished values from a RunStats without changing it.
 * FormatProgress gives one line without a line break, while FormatSummary builds a report of
 * several lines, piece by piece, through the local Printf helper.
 */
#include "run_stats.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace korvane::av::demo {
namespace {

// The result is cut after 511 characters, since vsnprintf keeps the last byte for the terminator.
// Longer text has to be joined from several calls, as FormatSummary does.
std::string Printf(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  return line;
}

int64_t FramesDelivered(const RunStats& stats) {
  int64_t total = 0;
  for (const SourceTally& source : stats.sources) total += source.framesDelivered;
  return total;
}

std::string DescribeDuration(const char* what, const DurationStat& stat, const char* per) {
  // With no calls counted, MeanMs gives 0 instead of dividing by zero, so the row still prints.
  return Printf("  %-13s %6lld calls, %8.3f ms mean per %s, %8.3f ms at most\n", what,
                static_cast<long long>(stat.count), stat.MeanMs(), per, stat.maxMs);
}

}  // namespace

void DurationStat::Add(double milliseconds) {
  ++count;
  totalMs += milliseconds;
  // maxMs starts at 0, so the first positive duration replaces it.
  maxMs = std::max(maxMs, milliseconds);
}

std::string FormatProgress(const RunStats& stats) {
  return Printf("%6.2f s: %lld frames delivered, RenderFrame %.3f ms per frame, %lld snapshots",
                stats.runSeconds, static_cast<long long>(FramesDelivered(stats)),
                stats.renderFrame.MeanMs(), static_cast<long long>(stats.snapshots));
}

std::string FormatSummary(const RunStats& stats) {
  std::string text = Printf("%.2f s of %s time in %.2f s, %s window %dx%d\n", stats.runSeconds,
                            stats.simulated ? "simulated" : "real", stats.wallSeconds,
                            stats.windowKind.c_str(), stats.window.width, stats.window.height);
  text += "frames delivered:\n";
  for (const SourceTally& source : stats.sources) {
    const SourceInfo& info = source.info;
    text += Printf("  %-16s %5lld  (%dx%d at %d fps, turned %d degrees)\n", info.label.c_str(),
                   static_cast<long long>(source.framesDelivered), info.width, info.height,
                   info.fps, info.rotate * 90);
  }
  text += "time:\n";
  text += DescribeDuration("making frames", stats.generate, "frame");
  text += DescribeDuration("RenderFrame", stats.renderFrame, "frame");
  text += DescribeDuration("redraws", stats.redraw, "composition");
  text += Printf(
      "compositions: %lld asked for by the demo (each one a full composition, timed above).\n"
      "  The compositions RenderFrame makes itself, at most one every 33 ms of real time, are\n"
      "  not visible to a host and are not counted; their cost is inside the RenderFrame time.\n",
      static_cast<long long>(stats.redraw.count));
  if (stats.snapshots > 0) {
    text += Printf("snapshots: %lld written, the last %s\n", static_cast<long long>(stats.snapshots),
                   stats.lastSnapshot.c_str());
  } else {
    text += "snapshots: none\n";
  }
  return text;
}

}  // namespace korvane::av::demo
