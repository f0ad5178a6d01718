/*
 * Passes each read on as a frame and remembers its result, from which EndProblem later words the
 * reason that Next gave null.
 */
#include "raw_file_source.h"

#include <utility>

namespace korvane::av::demo {

RawFileSource::RawFileSource(SourceInfo info, std::unique_ptr<RawVideoInput> input)
    : info_(std::move(info)), input_(std::move(input)) {}

const std::vector<uint8_t>* RawFileSource::Next(int64_t) {
  last_ = input_->Read(frame_);
  return last_ == RawVideoInput::Result::kFrame ? &frame_ : nullptr;
}

std::string RawFileSource::EndProblem() const {
  return DescribeInputEnd(last_, *input_, frame_.size());
}

}  // namespace korvane::av::demo
