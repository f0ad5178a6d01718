#include "pattern_source.h"

#include <utility>

namespace korvane::av::demo {

PatternSource::PatternSource(SourceInfo info, Bgr tint)
    : info_(std::move(info)), style_{info_.label, tint, info_.fps} {
  const bool sideways = info_.rotate % 2 != 0;
  upright_ = BgrImage(sideways ? info_.height : info_.width,
                      sideways ? info_.width : info_.height);
}

const std::vector<uint8_t>* PatternSource::Next(int64_t frameNumber) {
  DrawTestPattern(style_, frameNumber, upright_);
  if (info_.rotate == 0) return &upright_.bytes;
  // Undo the turn the module is asked to make: a quarter turn clockwise is undone by three.
  delivered_ = TurnClockwise(upright_, 4 - info_.rotate);
  return &delivered_.bytes;
}

}  // namespace korvane::av::demo
