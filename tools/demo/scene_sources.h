// The sources of the demo's scene: a video call.
#ifndef AVROOTVIEW_TOOLS_DEMO_SCENE_SOURCES_H
#define AVROOTVIEW_TOOLS_DEMO_SCENE_SOURCES_H

#include <memory>
#include <string>
#include <vector>

#include "demo_options.h"
#include "frame_source.h"

namespace korvane::av::demo {

// Video source types of the scene's views; the remote camera and the remote screen share an
// identifier and differ only by type.
constexpr int32_t kCameraSource = 1;
constexpr int32_t kScreenSource = 2;

// A remote camera for the main view (or the --input video), a remote screen shared at a width
// that is not a multiple of 4, and a local camera preview that delivers sideways frames. Empty
// with *error set when the input cannot be opened.
std::vector<std::unique_ptr<FrameSource>> MakeSceneSources(const DemoOptions& options,
                                                           std::string* error);

}  // namespace korvane::av::demo

#endif  // AVROOTVIEW_TOOLS_DEMO_SCENE_SOURCES_H
