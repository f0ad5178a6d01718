// Raw video as a converter writes it with a 24-bit BGR pixel format: frames of a fixed size,
// back to back, with no header.
#ifndef AVROOTVIEW_TOOLS_DEMO_RAW_VIDEO_INPUT_H
#define AVROOTVIEW_TOOLS_DEMO_RAW_VIDEO_INPUT_H

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace korvane::av::demo {

class RawVideoInput {
 public:
  enum class Result { kFrame, kEnd, kPartial, kError };

  // Reads frames of frameBytes bytes from a stream it does not own.
  RawVideoInput(std::FILE* stream, size_t frameBytes);

  // Opens a file ("-" is standard input). A regular file whose size is not a whole, non-zero
  // number of frames is refused before anything is read. Null with *error set on failure.
  static std::unique_ptr<RawVideoInput> Open(const std::string& path, size_t frameBytes,
                                             std::string* error);
  ~RawVideoInput();
  RawVideoInput(const RawVideoInput&) = delete;
  RawVideoInput& operator=(const RawVideoInput&) = delete;

  // kFrame: frame holds the next whole frame. kPartial: the stream ended inside a frame, which
  // is left out. kEnd: it ended after a whole one. kError: reading failed.
  Result Read(std::vector<uint8_t>& frame);

  uint64_t FramesRead() const { return framesRead_; }
  // Bytes of the frame that the stream ended in, after kPartial.
  size_t PartialBytes() const { return partialBytes_; }

 private:
  std::FILE* stream_;
  bool owned_ = false;
  size_t frameBytes_;
  uint64_t framesRead_ = 0;
  size_t partialBytes_ = 0;
};

// The line that reports how an input ended, or "" when it ended after a whole frame.
std::string DescribeInputEnd(RawVideoInput::Result result, const RawVideoInput& input,
                             size_t frameBytes);

}  // namespace korvane::av::demo

#endif  // AVROOTVIEW_TOOLS_DEMO_RAW_VIDEO_INPUT_H
