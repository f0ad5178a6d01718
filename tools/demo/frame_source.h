// Where the frames of one view come from.
#ifndef AVROOTVIEW_TOOLS_DEMO_FRAME_SOURCE_H
#define AVROOTVIEW_TOOLS_DEMO_FRAME_SOURCE_H

#include <cstdint>
#include <string>
#include <vector>

namespace korvane::av::demo {

// The place a view takes in the scene.
enum class ViewRole {
  kMain,     // the whole window, aspect ratio kept
  kShared,   // a rectangle at the top left, stretched
  kPreview,  // a small picture in the bottom-right corner, on top, aspect ratio kept
};

struct SourceInfo {
  std::string label;
  // The view key.
  std::string identifier;
  int32_t videoSrcType;
  ViewRole role;
  // Size of the frames as delivered, before the module turns them.
  int32_t width;
  int32_t height;
  // One of the ROTATE_ constants, sent with every frame.
  int32_t rotate;
  int fps;
};

class FrameSource {
 public:
  virtual ~FrameSource() = default;
  // What the source delivers and to which view; fixed for its life.
  virtual const SourceInfo& Info() const = 0;
  // The pixels of the frame with that number (3 * width * height bytes, top row first), or
  // null when the source has no more frames. Valid until the next call.
  virtual const std::vector<uint8_t>* Next(int64_t frameNumber) = 0;
  // After Next gave null: one line saying what went wrong, or "" for a clean end.
  virtual std::string EndProblem() const { return {}; }
};

}  // namespace korvane::av::demo

#endif  // AVROOTVIEW_TOOLS_DEMO_FRAME_SOURCE_H
