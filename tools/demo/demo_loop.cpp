/*
 * Walks a schedule of due frames on a microsecond clock that starts at 0, and before each frame
 * takes the snapshots that have fallen due. Waiting goes through WaitUntil, which also handles
 * window events and relayouts, so a resize is dealt with between frames. Closing the window ends
 * the run with an empty result, while a failed snapshot or source gives its message. Times and
 * counts gather in the caller's RunStats as the run goes on.
 */
#include "demo_loop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

#include "frame_schedule.h"
#include "snapshot_writer.h"

namespace korvane::av::demo {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int64_t kMicrosPerSecond = 1000000;
// Stands for no snapshot due: SnapshotsUpTo compares against it and finds nothing to take.
constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class Runner {
 public:
  Runner(const LoopSettings& settings, Scene& scene, DemoWindow& window, RunStats& stats,
         std::ostream& progress)
      : settings_(settings), scene_(scene), window_(window), stats_(stats), progress_(progress) {}

  std::string Run();

 private:
  // Real time: handles the window's events until the run's clock reads `micros`. Simulated
  // time: handles what is pending and goes on at once. False once the window is closed.
  bool WaitUntil(int64_t micros);
  void Relayout();
  std::string Snapshot();
  // Takes the snapshots due up to `micros`; false when the window closed or a snapshot failed.
  bool SnapshotsUpTo(int64_t micros, std::string& problem);
  bool DeliverNext(const DueFrame& due, std::string& problem);
  void ReportProgress(int64_t micros);

  const LoopSettings& settings_;
  Scene& scene_;
  DemoWindow& window_;
  RunStats& stats_;
  std::ostream& progress_;
  // Real-time targets count from construction, so RunLoop builds the Runner and runs it in one
  // expression.
  Clock::time_point start_ = Clock::now();
  int64_t nextSnapshot_ = kNever;
  int64_t nextProgress_ = kMicrosPerSecond;
};

bool Runner::WaitUntil(int64_t micros) {
  const auto target = start_ + std::chrono::microseconds(micros);
  // The body runs at least once, so events are handled even when the target has already passed.
  do {
    const auto wait = settings_.realTime
                          ? std::max(std::chrono::duration_cast<std::chrono::microseconds>(
                                         target - Clock::now()),
                                     std::chrono::microseconds(0))
                          : std::chrono::microseconds(0);
    if (!window_.HandleEvents(wait)) return false;
    if (window_.TakeRepaintRequest()) Relayout();
  } while (settings_.realTime && Clock::now() < target);
  return true;
}

void Runner::Relayout() {
  const Size size = window_.ClientSize();
  const auto begin = Clock::now();
  scene_.Relayout(size);
  stats_.redraw.Add(MillisecondsSince(begin));
  stats_.window = size;
}

std::string Runner::Snapshot() {
  const auto begin = Clock::now();
  scene_.Redraw();
  stats_.redraw.Add(MillisecondsSince(begin));
  const Size size = window_.ClientSize();
  std::vector<uint32_t> pixels;
  if (!window_.ReadPixels(pixels)) return "the window could not be read back for a snapshot";
  char name[32];
  // The number is one above the snapshots written so far: after two, the next name starts
  // "snapshot-0003.", and its dot joins the extension.
  std::snprintf(name, sizeof name, "snapshot-%04lld.", static_cast<long long>(stats_.snapshots + 1));
  const std::string path = settings_.outDir + "/" + name + SnapshotExtension();
  std::string error;
  if (!WriteSnapshot(path, pixels, size.width, size.height, &error)) return error;
  // Counted only after a successful write, so the count and lastSnapshot describe files that were
  // written.
  ++stats_.snapshots;
  stats_.lastSnapshot = path;
  return {};
}

// Catches up one snapshot at a time: at intervals of 400000, a first call with micros 1000000
// takes those at 400000 and 800000 and leaves 1200000 pending. The interval must be above 0 or the
// loop would not end; Run leaves nextSnapshot_ at kNever otherwise. A false result with an empty
// problem means the window was closed.
bool Runner::SnapshotsUpTo(int64_t micros, std::string& problem) {
  while (nextSnapshot_ <= micros) {
    if (!WaitUntil(nextSnapshot_)) return false;
    stats_.runSeconds = static_cast<double>(nextSnapshot_) / kMicrosPerSecond;
    problem = Snapshot();
    if (!problem.empty()) return false;
    nextSnapshot_ += settings_.snapshotEveryMicros;
  }
  return true;
}

bool Runner::DeliverNext(const DueFrame& due, std::string& problem) {
  FrameSource& source = scene_.Source(due.source);
  const auto begin = Clock::now();
  const std::vector<uint8_t>* pixels = source.Next(due.frameNumber);
  // A null picture ends the run. EndProblem supplies the text, which Run returns even when it is
  // empty.
  if (pixels == nullptr) {
    problem = source.EndProblem();
    return false;
  }
  stats_.generate.Add(MillisecondsSince(begin));
  const auto handOver = Clock::now();
  scene_.Deliver(due.source, *pixels);
  stats_.renderFrame.Add(MillisecondsSince(handOver));
  ++stats_.sources[due.source].framesDelivered;
  return true;
}

void Runner::ReportProgress(int64_t micros) {
  // One line at most per call, however long the gap: with nextProgress_ at 1000000 and micros at
  // 3200000, one line is printed and the next is due at 4000000.
  if (micros < nextProgress_) return;
  stats_.wallSeconds = MillisecondsSince(start_) / 1000;
  progress_ << FormatProgress(stats_) << '\n' << std::flush;
  while (nextProgress_ <= micros) nextProgress_ += kMicrosPerSecond;
}

std::string Runner::Run() {
  std::vector<int> fps;
  for (size_t i = 0; i < scene_.SourceCount(); ++i) fps.push_back(scene_.Source(i).Info().fps);
  FrameSchedule schedule(fps);
  if (settings_.snapshotEveryMicros > 0) nextSnapshot_ = settings_.snapshotEveryMicros;
  std::string problem;
  // Kept apart from problem, which SnapshotsUpTo overwrites, so that a source's message survives
  // the last snapshots.
  std::string sourceProblem;
  int64_t stoppedAt = settings_.endMicros;
  for (auto due = schedule.Peek(); due; due = schedule.Peek()) {
    // A frame due exactly at the end is left out.
    if (settings_.endMicros >= 0 && due->dueMicros >= settings_.endMicros) break;
    // A snapshot at time t shows the frames due before t.
    if (!SnapshotsUpTo(due->dueMicros, problem) || !WaitUntil(due->dueMicros)) {
      return problem;
    }
    stats_.runSeconds = static_cast<double>(due->dueMicros) / kMicrosPerSecond;
    if (!DeliverNext(*due, sourceProblem)) {
      // The run ends when the frame that did not come was due, so the frames before it keep their
      // full time on the screen.
      stoppedAt = due->dueMicros;
      break;
    }
    schedule.Advance(due->source);
    ReportProgress(due->dueMicros);
  }
  // The run lasts until its end also in real time, and its last snapshots are taken.
  if (!SnapshotsUpTo(stoppedAt, problem) || !WaitUntil(stoppedAt)) return problem;
  stats_.runSeconds = static_cast<double>(stoppedAt) / kMicrosPerSecond;
  return sourceProblem;
}

}  // namespace

std::string RunLoop(const LoopSettings& settings, Scene& scene, DemoWindow& window,
                    RunStats& stats, std::ostream& progress) {
  return Runner(settings, scene, window, stats, progress).Run();
}

}  // namespace korvane::av::demo
