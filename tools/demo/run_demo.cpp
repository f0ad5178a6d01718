/*
 * Runs the demo in stages, each of which ends the run with a message and a status if it fails:
 * parse the options, make the sources, open the window, prepare the snapshot directory, attach the
 * root view. The sources then move into the scene, and RunLoop plays it while filling in the
 * statistics. The summary is written even when the loop reports a problem.
 */
#include "run_demo.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "demo_loop.h"
#include "demo_options.h"
#include "demo_window.h"
#include "korvane/av/av_interfaces.h"
#include "scene.h"
#include "scene_sources.h"

namespace korvane::av::demo {
namespace {

constexpr char kProgram[] = "avrootview-demo: ";
constexpr double kDefaultSeconds = 5;
// A dark blue-grey (0x00BBGGRR), so that the margins of fitted views are seen.
constexpr COLORREF kBackground = 0x00302018;

int64_t ToMicros(double seconds) { return std::llround(seconds * 1e6); }

LoopSettings MakeLoopSettings(const DemoOptions& options, bool realTime) {
  LoopSettings settings;
  settings.realTime = realTime;
  // A given length wins. Without one, generated patterns stop after the default time, while an
  // input file leaves endMicros as LoopSettings initialises it.
  if (options.seconds) {
    settings.endMicros = ToMicros(*options.seconds);
  } else if (options.input.empty()) {
    settings.endMicros = ToMicros(kDefaultSeconds);
  }
  settings.snapshotEveryMicros =
      ToMicros(options.snapshotEvery.value_or(realTime ? 0.0 : 1.0));
  settings.outDir = options.outDir;
  return settings;
}

// Owns a root view for the length of a run, and leaves it as the host engine must.
struct RootViewHandle {
  RootViewHandle() : view(AVAPI_CreateInstance()) {}
  ~RootViewHandle() {
    view->Uninit();
    view->Release();
  }
  RootViewHandle(const RootViewHandle&) = delete;
  RootViewHandle& operator=(const RootViewHandle&) = delete;
  AVVideoRootView* view;
};

int Fail(std::ostream& err, const std::string& problem, int status) {
  err << kProgram << problem << '\n';
  return status;
}

}  // namespace

int RunDemo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const ParsedOptions parsed = ParseDemoOptions(args);
  if (!parsed.error.empty()) return Fail(err, parsed.error, kExitBadArguments);
  const DemoOptions& options = parsed.options;
  if (options.help) {
    out << DemoUsage();
    return 0;
  }
  std::string problem;
  auto sources = MakeSceneSources(options, &problem);
  if (sources.empty()) return Fail(err, problem, kExitFailed);
  std::string note;
  auto window = OpenDemoWindow(options.window, options.x11, &note, &problem);
  if (!window) return Fail(err, problem, kExitFailed);
  if (!note.empty()) err << kProgram << note << '\n';

  // Real time needs a window that is shown; an off-screen one is simulated even without the
  // option.
  const LoopSettings settings = MakeLoopSettings(options, window->Shown() && !options.simulate);
  std::error_code failure;
  if (settings.snapshotEveryMicros > 0 &&
      !std::filesystem::create_directories(settings.outDir, failure) && failure) {
    return Fail(err, settings.outDir + ": " + failure.message(), kExitFailed);
  }

  RunStats stats;
  stats.simulated = !settings.realTime;
  stats.window = window->ClientSize();
  stats.windowKind = window->Kind();
  // Copied now, because the sources are moved into the scene below.
  for (const auto& source : sources) stats.sources.push_back(SourceTally{source->Info()});

  // Declared after the window and before the scene, so on return the scene goes first, then the
  // view is uninitialised and released, and the window goes last.
  RootViewHandle rootView;
  if (!rootView.view->Init(window->Handle())) {
    return Fail(err, "the root view did not accept the window", kExitFailed);
  }
  // Set before the first frame builds the back buffer, which is when the colour is taken.
  rootView.view->SetBackgroundColor(kBackground);
  Scene scene(*rootView.view, window->Handle(), std::move(sources), window->ClientSize());
  const auto begin = std::chrono::steady_clock::now();
  problem = RunLoop(settings, scene, *window, stats, err);
  stats.wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  out << FormatSummary(stats);
  if (!problem.empty()) return Fail(err, problem, kExitFailed);
  return 0;
}

}  // namespace korvane::av::demo
