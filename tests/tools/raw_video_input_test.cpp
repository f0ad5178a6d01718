/*
 * Checks how raw video is cut into frames of a fixed byte count and how the end of an input is
 * described. The fixture writes files whose bytes equal their offsets, so a frame's first and last
 * bytes tell where in the file it began and ended. An input opened by path is refused at once when
 * its size does not fit; one built on an open stream is read first, and a leftover or a lack of
 * frames is reported at its end.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "raw_video_input.h"
#include "raw_file_source.h"
#include "scratch_path.h"

namespace korvane::av::demo {
namespace {

// 18 bytes; the sizes in the expected messages follow from it, such as 2 * 18 + 5 = 41.
constexpr size_t kFrameBytes = 3 * 3 * 2;  // a 3 x 2 frame

// A file of `bytes` bytes counting up from 0, removed with the fixture.
class RawFile : public ::testing::Test {
 protected:
  // Call it once per test: TearDown removes only the path kept last. The stream closes on return,
  // so the bytes are in the file before the caller opens it.
  std::string Make(size_t bytes) {
    path_ = ScratchPath("avrootview-demo-raw-" + std::to_string(bytes) + "-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name())
                .string();
    std::ofstream out(path_, std::ios::binary);
    for (size_t i = 0; i < bytes; ++i) out.put(static_cast<char>(i));
    return path_;
  }
  void TearDown() override {
    if (!path_.empty()) std::filesystem::remove(path_);
  }
  std::string path_;
};

TEST_F(RawFile, ReadsWholeFramesInOrderThenEnds) {
  std::string error;
  auto input = RawVideoInput::Open(Make(2 * kFrameBytes), kFrameBytes, &error);
  ASSERT_NE(input, nullptr) << error;
  std::vector<uint8_t> frame;
  ASSERT_EQ(input->Read(frame), RawVideoInput::Result::kFrame);
  EXPECT_EQ(frame.front(), 0);
  ASSERT_EQ(input->Read(frame), RawVideoInput::Result::kFrame);
  // The second frame covers offsets 18 to 35.
  EXPECT_EQ(frame.front(), kFrameBytes);
  EXPECT_EQ(frame.back(), 2 * kFrameBytes - 1);
  EXPECT_EQ(input->Read(frame), RawVideoInput::Result::kEnd);
  EXPECT_EQ(DescribeInputEnd(RawVideoInput::Result::kEnd, *input, kFrameBytes), "");
}

TEST_F(RawFile, RefusesFilesThatAreNoWholeNumberOfFrames) {
  std::string error;
  EXPECT_EQ(RawVideoInput::Open(Make(2 * kFrameBytes + 5), kFrameBytes, &error), nullptr);
  EXPECT_NE(error.find("41 bytes are not a whole number of frames of 18 bytes"),
            std::string::npos)
      << error;
}

TEST_F(RawFile, RefusesEmptyAndMissingFiles) {
  std::string error;
  EXPECT_EQ(RawVideoInput::Open(Make(0), kFrameBytes, &error), nullptr);
  EXPECT_NE(error.find("the file is empty"), std::string::npos) << error;
  error.clear();
  // Make(0) has set path_ above; the suffix turns it into the name of a file that was not made.
  EXPECT_EQ(RawVideoInput::Open(path_ + ".missing", kFrameBytes, &error), nullptr);
  EXPECT_NE(error.find(".missing: "), std::string::npos) << error;
}

// A stream's size is not known before it ends: the last, partial frame must be reported and
// not handed on as a frame.
TEST_F(RawFile, StreamEndingMidFrameReportsThePartialFrame) {
  std::FILE* stream = std::fopen(Make(2 * kFrameBytes + 7).c_str(), "rb");
  ASSERT_NE(stream, nullptr);
  SourceInfo info{"stream", "remote", 1, ViewRole::kMain, 3, 2, 0, 30};
  RawFileSource source(info, std::make_unique<RawVideoInput>(stream, kFrameBytes));
  EXPECT_NE(source.Next(0), nullptr);
  EXPECT_NE(source.Next(1), nullptr);
  // Of 43 bytes two frames take 36, so the third read finds only 7 and must give no frame.
  EXPECT_EQ(source.Next(2), nullptr);
  EXPECT_EQ(source.EndProblem(),
            "input ends mid-frame: 7 of 18 bytes after 2 whole frames; that partial frame was "
            "not shown");
  std::fclose(stream);
}

TEST_F(RawFile, StreamWithoutAnyFrameIsAProblem) {
  std::FILE* stream = std::fopen(Make(0).c_str(), "rb");
  ASSERT_NE(stream, nullptr);
  // Opened by path, an empty file is refused; given as a stream, it shows its emptiness only at
  // the first Read.
  RawVideoInput input(stream, kFrameBytes);
  std::vector<uint8_t> frame;
  const RawVideoInput::Result result = input.Read(frame);
  EXPECT_EQ(result, RawVideoInput::Result::kEnd);
  EXPECT_EQ(DescribeInputEnd(result, input, kFrameBytes), "the input holds no frame");
  std::fclose(stream);
}

}  // namespace
}  // namespace korvane::av::demo
