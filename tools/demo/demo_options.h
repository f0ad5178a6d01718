// The demo's command line.
#ifndef AVROOTVIEW_TOOLS_DEMO_DEMO_OPTIONS_H
#define AVROOTVIEW_TOOLS_DEMO_DEMO_OPTIONS_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvane::av::demo {

struct Size {
  int32_t width;
  int32_t height;
};

struct DemoOptions {
  Size window{1280, 720};
  // Length of the run; unset: 5 s for the generated scene, the whole input with --input.
  std::optional<double> seconds;
  // Seconds between snapshots, 0 for none; unset: 1 s in simulated time, none in real time.
  std::optional<double> snapshotEvery;
  std::string outDir = "demo-out";
  // Raw 24-bit BGR video shown in the main view, "-" for standard input; empty: generated.
  std::string input;
  Size inputSize{0, 0};
  // One of the ROTATE_ constants, the turn the module is asked to give each input frame.
  int32_t inputRotate = 0;
  int inputFps = 30;
  // Simulated time even where a window could be shown.
  bool simulate = false;
  // On Linux, an X11 window even where a Wayland compositor is.
  bool x11 = false;
  bool help = false;
};

struct ParsedOptions {
  DemoOptions options;
  // Empty when the arguments were good; otherwise one line naming the problem.
  std::string error;
};

// Reads the arguments that follow the program name.
ParsedOptions ParseDemoOptions(const std::vector<std::string>& args);

// The text --help prints.
const char* DemoUsage();

}  // namespace korvane::av::demo

#endif  // AVROOTVIEW_TOOLS_DEMO_DEMO_OPTIONS_H
