// A source of generated test patterns, delivered turned so that the module's turn makes them
// upright again, as a phone camera delivers sideways frames with a rotation to apply.
#ifndef AVROOTVIEW_TOOLS_DEMO_PATTERN_SOURCE_H
#define AVROOTVIEW_TOOLS_DEMO_PATTERN_SOURCE_H

#include "bgr_image.h"
#include "frame_source.h"
#include "test_pattern.h"

namespace korvane::av::demo {

class PatternSource final : public FrameSource {
 public:
  // info.width and info.height are the size as delivered; the upright picture is that size
  // after info.rotate is applied.
  PatternSource(SourceInfo info, Bgr tint);

  const SourceInfo& Info() const override { return info_; }
  const std::vector<uint8_t>* Next(int64_t frameNumber) override;

 private:
  SourceInfo info_;
  PatternStyle style_;
  BgrImage upright_;
  BgrImage delivered_;
};

}  // namespace korvane::av::demo

#endif  // AVROOTVIEW_TOOLS_DEMO_PATTERN_SOURCE_H
