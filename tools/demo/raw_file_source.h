// A source that plays raw 24-bit BGR video from a file or standard input.
#ifndef AVROOTVIEW_TOOLS_DEMO_RAW_FILE_SOURCE_H
#define AVROOTVIEW_TOOLS_DEMO_RAW_FILE_SOURCE_H

#include <memory>

#include "frame_source.h"
#include "raw_video_input.h"

namespace korvane::av::demo {

class RawFileSource final : public FrameSource {
 public:
  // Plays the input as the source that info describes.
  RawFileSource(SourceInfo info, std::unique_ptr<RawVideoInput> input);

  const SourceInfo& Info() const override { return info_; }
  // Frames come in file order; the number is not used.
  const std::vector<uint8_t>* Next(int64_t frameNumber) override;
  std::string EndProblem() const override;

 private:
  SourceInfo info_;
  std::unique_ptr<RawVideoInput> input_;
  std::vector<uint8_t> frame_;
  RawVideoInput::Result last_ = RawVideoInput::Result::kFrame;
};

}  // namespace korvane::av::demo

#endif  // AVROOTVIEW_TOOLS_DEMO_RAW_FILE_SOURCE_H
