/*
 * Builds the list of frame sources for the scene: a main picture, a shared screen and a preview,
 * in that order. The main picture is a drawn pattern unless an input is named, in which case raw
 * frames are read from it. The caller owns the sources returned.
 */
#include "scene_sources.h"

#include <filesystem>

#include "korvane/av/av_interfaces.h"
#include "pattern_source.h"
#include "raw_file_source.h"

namespace korvane::av::demo {

std::vector<std::unique_ptr<FrameSource>> MakeSceneSources(const DemoOptions& options,
                                                           std::string* error) {
  std::vector<std::unique_ptr<FrameSource>> sources;
  if (options.input.empty()) {
    sources.push_back(std::make_unique<PatternSource>(
        SourceInfo{"remote camera", "remote", kCameraSource, ViewRole::kMain, 640, 480, ROTATE_0,
                   24},
        Bgr{200, 120, 40}));
  } else {
    // Three bytes a pixel, so 640x480 needs 921600 bytes a frame. The cast comes before the
    // multiplication by the height so that the product is computed as size_t, not as a 32-bit int.
    const size_t frameBytes =
        3 * static_cast<size_t>(options.inputSize.width) * options.inputSize.height;
    auto input = RawVideoInput::Open(options.input, frameBytes, error);
    // The empty list is how a caller tells failure from success, which yields three sources.
    if (!input) return {};
    sources.push_back(std::make_unique<RawFileSource>(
        SourceInfo{options.input == "-" ? "standard input"
                                        : std::filesystem::path(options.input).filename().string(),
                   "remote",
                   kCameraSource, ViewRole::kMain, options.inputSize.width,
                   options.inputSize.height, options.inputRotate, options.inputFps},
        std::move(input)));
  }
  // 1366 pixels: rows of 4098 bytes, which the platform's bitmaps pad to 4100.
  sources.push_back(std::make_unique<PatternSource>(
      SourceInfo{"remote screen", "remote", kScreenSource, ViewRole::kShared, 1366, 768, ROTATE_0,
                 15},
      Bgr{60, 170, 90}));
  // A phone held upright: its sensor delivers 640 x 360 frames to be turned a quarter clockwise.
  sources.push_back(std::make_unique<PatternSource>(
      SourceInfo{"local camera", "local", kCameraSource, ViewRole::kPreview, 640, 360, ROTATE_90,
                 30},
      Bgr{80, 80, 220}));
  return sources;
}

}  // namespace korvane::av::demo
