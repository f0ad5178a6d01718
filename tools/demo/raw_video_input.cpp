/*
 * Cuts a byte stream into frames of a fixed size and words the way it ended. Open checks what can
 * be known beforehand, Read then takes one frame per call and keeps the counts, and
 * DescribeInputEnd turns the last result and those counts into a message.
 */
#include "raw_video_input.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace korvane::av::demo {
namespace {

// A regular file can be judged by its size before playing; pipes only as they are read.
std::string CheckFileSize(const std::string& path, size_t frameBytes) {
  std::error_code failure;
  // A path that is missing or cannot be examined passes here, so that fopen reports the reason.
  if (!std::filesystem::is_regular_file(path, failure)) return {};
  const uintmax_t size = std::filesystem::file_size(path, failure);
  if (failure) return {};
  if (size == 0) return path + ": the file is empty";
  // With frames of 230400 bytes, a file of 500000 bytes holds two and leaves 39200 over, so it is
  // refused.
  if (size % frameBytes != 0) {
    return path + ": " + std::to_string(size) + " bytes are not a whole number of frames of " +
           std::to_string(frameBytes) + " bytes (check --size)";
  }
  return {};
}

}  // namespace

RawVideoInput::RawVideoInput(std::FILE* stream, size_t frameBytes)
    : stream_(stream), frameBytes_(frameBytes) {}

std::unique_ptr<RawVideoInput> RawVideoInput::Open(const std::string& path, size_t frameBytes,
                                                   std::string* error) {
  if (path == "-") {
#if defined(_WIN32)
    // Standard input is opened in text mode there, which would turn CR LF pairs into LF.
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    // owned_ stays false, so the destructor leaves standard input open.
    return std::make_unique<RawVideoInput>(stdin, frameBytes);
  }
  *error = CheckFileSize(path, frameBytes);
  if (!error->empty()) return nullptr;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    *error = path + ": " + std::strerror(errno);
    return nullptr;
  }
  auto input = std::make_unique<RawVideoInput>(file, frameBytes);
  input->owned_ = true;
  return input;
}

RawVideoInput::~RawVideoInput() {
  if (owned_) std::fclose(stream_);
}

RawVideoInput::Result RawVideoInput::Read(std::vector<uint8_t>& frame) {
  frame.resize(frameBytes_);
  // fread keeps reading through short deliveries from a pipe, so a count below frameBytes_ means
  // the end or an error.
  const size_t got = std::fread(frame.data(), 1, frameBytes_, stream_);
  if (got == frameBytes_) {
    ++framesRead_;
    return Result::kFrame;
  }
  // Tested before the count is judged, so that a failure is not taken for the end of the input.
  if (std::ferror(stream_)) return Result::kError;
  partialBytes_ = got;
  return got == 0 ? Result::kEnd : Result::kPartial;
}

std::string DescribeInputEnd(RawVideoInput::Result result, const RawVideoInput& input,
                             size_t frameBytes) {
  const std::string after = " after " + std::to_string(input.FramesRead()) + " whole frames";
  switch (result) {
    case RawVideoInput::Result::kPartial:
      return "input ends mid-frame: " + std::to_string(input.PartialBytes()) + " of " +
             std::to_string(frameBytes) + " bytes" + after + "; that partial frame was not shown";
    case RawVideoInput::Result::kError:
      return "reading the input failed" + after;
    case RawVideoInput::Result::kEnd:
      // A pipe can end cleanly without delivering anything, which still counts as a problem.
      return input.FramesRead() == 0 ? "the input holds no frame" : "";
    case RawVideoInput::Result::kFrame:
      break;
  }
  return {};
}

}  // namespace korvane::av::demo
