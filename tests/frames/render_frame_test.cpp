// RenderFrame's steps: the gate, the back buffer, the lookup, the buffer, the copy and the header.
#include "frames/render_frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "frames_fixture.h"
#include "views/view_lookup.h"

namespace korvane::av {
namespace {

using RenderFrameTest = testing::FramesTest;
using testing::GuardedBytes;

// The pixels a..f of a 3 x 2 frame, each three distinct bytes.
const std::map<char, std::vector<uint8_t>> kLetters = {{'a', {1, 2, 3}},    {'b', {4, 5, 6}},
                                                       {'c', {7, 8, 9}},    {'d', {10, 11, 12}},
                                                       {'e', {13, 14, 15}}, {'f', {16, 17, 18}}};

// Rows of lettered pixels, each row made up to `stride` bytes with zeros.
std::vector<uint8_t> LetterRows(const std::vector<std::string>& rows, size_t stride) {
  std::vector<uint8_t> bytes;
  for (const std::string& row : rows) {
    for (const char letter : row) {
      const std::vector<uint8_t>& pixel = kLetters.at(letter);
      bytes.insert(bytes.end(), pixel.begin(), pixel.end());
    }
    bytes.resize(bytes.size() + stride - 3 * row.size(), 0);
  }
  return bytes;
}

bool SameHeader(const BITMAPINFO& a, const BITMAPINFO& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(RenderFrameTest, FramesThatFailTheGateDoNothingAtAll) {
  DeclareView("cam", StretchLayout(0, 0, 3, 2));
  const GuardedBytes pixels = PatternPixels(3, 2);
  VideoFrame noBytes = MakeFrame("cam", 3, 2, ROTATE_0, pixels);
  noBytes.dataSize = 0;
  VideoFrame otherFormat = MakeFrame("cam", 3, 2, ROTATE_0, pixels);
  otherFormat.colorFormat = FRAME_FORMAT_RGB24 + 1;
  RenderFrame(state_, nullptr);
  RenderFrame(state_, &noBytes);
  RenderFrame(state_, &otherFormat);
  // The window's size differs from the cached 0 x 0, yet not even the back buffer is looked at.
  EXPECT_TRUE(layer_.Calls().empty());
  EXPECT_TRUE(state_.views[0].pixels.empty());
}

TEST_F(RenderFrameTest, FramesDroppedAfterTheGateRebuildTheBackBufferAndNothingElse) {
  DeclareView("cam", StretchLayout(0, 0, 3, 2));
  const GuardedBytes pixels = PatternPixels(3, 2);
  const VideoFrame good = MakeFrame("cam", 3, 2, ROTATE_0, pixels);
  RenderFrame(state_, &good);
  const ViewEntry before = state_.views[0];

  struct Case {
    const char* name;
    VideoFrame frame;
  };
  std::vector<Case> cases;
  auto add = [&](const char* name, auto change) {
    VideoFrame frame = good;
    change(frame);
    cases.push_back({name, frame});
  };
  add("no view of that identifier", [](VideoFrame& f) { f.identifier = "cam2"; });
  add("another source type", [](VideoFrame& f) { f.videoSrcType = 1; });
  add("no data", [](VideoFrame& f) { f.data = nullptr; });
  add("a byte short", [](VideoFrame& f) { f.dataSize -= 1; });
  add("negative height", [](VideoFrame& f) { f.height = -2; });
  add("a quarter turn of negative size", [](VideoFrame& f) {
    f.width = -3;
    f.height = -2;
    f.rotate = ROTATE_90;
  });
  // 3 x width x height fits 32 bits, but rows made up to 4 bytes do not: 4 x 1431655765.
  add("a padded picture beyond 32 bits", [](VideoFrame& f) {
    f.width = 1;
    f.height = 1431655765;
    f.dataSize = std::numeric_limits<uint32_t>::max();
  });
  add("a turned padded picture beyond 32 bits", [](VideoFrame& f) {
    f.width = 1;
    f.height = 1431655765;
    f.dataSize = std::numeric_limits<uint32_t>::max();
    f.rotate = ROTATE_270;
  });

  int size = 64;
  for (const Case& c : cases) {
    // A new client size each time, so that the back-buffer step shows by rebuilding.
    window_.Resize(++size, 48);
    layer_.ClearCalls();
    RenderFrame(state_, &c.frame);
    EXPECT_EQ(layer_.CallNames({"GetClientRect", "CreateCompatibleBitmap", "StretchDIBits",
                                "QueryPerformanceCounter"}),
              (std::vector<std::string>{"GetClientRect", "CreateCompatibleBitmap"}))
        << c.name;
    const ViewEntry& after = state_.views[0];
    EXPECT_EQ(after.pixels, before.pixels) << c.name;
    EXPECT_EQ(after.frameWidth, before.frameWidth) << c.name;
    EXPECT_EQ(after.frameHeight, before.frameHeight) << c.name;
    EXPECT_TRUE(SameHeader(after.bitmapInfo, before.bitmapInfo)) << c.name;
  }
}

// A frame 0 pixels wide or tall is a picture like any other: the view holds it (and so draws
// nothing), and the throttle step runs, composing what other views hold.
TEST_F(RenderFrameTest, FramesOfNoWidthOrHeightAreStoredAndRunTheThrottle) {
  struct Case {
    const char* name;
    int32_t width, height, rotate;
    uint32_t pictureWidth, pictureHeight;
  };
  const Case cases[] = {
      {"no width", 0, 2, ROTATE_0, 0, 2},
      {"no height", 3, 0, ROTATE_0, 3, 0},
      {"no width, quarter turn", 0, 2, ROTATE_90, 2, 0},
      {"no height, half turn", 3, 0, ROTATE_180, 3, 0},
      {"no height, quarter turn back", 3, 0, ROTATE_270, 0, 3},
  };
  DeclareView("cam", StretchLayout(0, 0, 3, 2));
  DeclareView("screen", StretchLayout(8, 8, 3, 2));
  const GuardedBytes pixels = PatternPixels(3, 2);
  int64_t clock = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    layer_.SetMilliseconds(clock);
    const VideoFrame camFrame = MakeFrame("cam", 3, 2, ROTATE_0, pixels);
    RenderFrame(state_, &camFrame);
    // The screen's frame comes too soon after and waits.
    layer_.SetMilliseconds(clock + 10);
    const VideoFrame screenFrame = MakeFrame("screen", 3, 2, ROTATE_0, pixels);
    RenderFrame(state_, &screenFrame);
    layer_.ClearCalls();

    layer_.SetMilliseconds(clock + 40);
    VideoFrame empty = MakeFrame("cam", c.width, c.height, c.rotate, pixels);
    RenderFrame(state_, &empty);
    const ViewEntry& cam = *FindView(state_, "cam", 0);
    EXPECT_TRUE(cam.pixels.empty());
    EXPECT_EQ(cam.frameWidth, c.pictureWidth);
    EXPECT_EQ(cam.frameHeight, c.pictureHeight);
    EXPECT_EQ(cam.bitmapInfo.bmiHeader.biWidth, static_cast<LONG>(c.pictureWidth));
    EXPECT_EQ(cam.bitmapInfo.bmiHeader.biHeight, -static_cast<LONG>(c.pictureHeight));
    // The pass composes the screen's waiting picture, and the camera's empty one not at all.
    const std::vector<testing::RecordedCall> drawn = layer_.CallsOf("StretchDIBits");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].args[1], 8);
    EXPECT_EQ(state_.lastComposeMs, clock + 40);
    clock += 1000;
  }
}

TEST_F(RenderFrameTest, StoresTheTurnedPictureWithRowsMadeUpToFourBytes) {
  struct Case {
    int32_t rotate;
    std::vector<std::string> rows;
  };
  const Case cases[] = {{ROTATE_0, {"abc", "def"}},
                        {ROTATE_90, {"da", "eb", "fc"}},
                        {ROTATE_180, {"fed", "cba"}},
                        {ROTATE_270, {"cf", "be", "ad"}}};
  const std::vector<uint8_t> pixels = LetterRows({"abc", "def"}, 9);
  for (const Case& c : cases) {
    const std::string identifier = "view" + std::to_string(c.rotate);
    DeclareView(identifier, StretchLayout(0, 0, 3, 3));
    const VideoFrame frame = MakeFrame(identifier, 3, 2, c.rotate, pixels);
    RenderFrame(state_, &frame);
    const ViewEntry& view = state_.views.back();
    const auto width = static_cast<uint32_t>(c.rows[0].size());
    const auto height = static_cast<uint32_t>(c.rows.size());
    EXPECT_EQ(view.pixels, LetterRows(c.rows, (3 * width + 3) & ~3u)) << "rotate " << c.rotate;
    EXPECT_EQ(view.frameWidth, width) << "rotate " << c.rotate;
    EXPECT_EQ(view.frameHeight, height) << "rotate " << c.rotate;
    EXPECT_EQ(view.bitmapInfo.bmiHeader.biWidth, static_cast<LONG>(width));
    EXPECT_EQ(view.bitmapInfo.bmiHeader.biHeight, -static_cast<LONG>(height));
  }
}

TEST_F(RenderFrameTest, CopiesOnlyTheDeclaredPixelsOfALongerFrame) {
  std::vector<uint8_t> pixels = LetterRows({"abc", "def"}, 9);
  pixels.resize(pixels.size() + 7, 0xEE);
  for (const int32_t rotate : {ROTATE_0, ROTATE_90}) {
    const std::string identifier = "view" + std::to_string(rotate);
    DeclareView(identifier, StretchLayout(0, 0, 3, 3));
    const VideoFrame frame = MakeFrame(identifier, 3, 2, rotate, pixels);
    RenderFrame(state_, &frame);
    EXPECT_EQ(state_.views.back().pixels, rotate == ROTATE_0 ? LetterRows({"abc", "def"}, 12)
                                                             : LetterRows({"da", "eb", "fc"}, 8));
  }
}

TEST_F(RenderFrameTest, HeaderFollowsThePictureSizeNotTheRotation) {
  DeclareView("cam", StretchLayout(0, 0, 640, 480));
  const GuardedBytes pixels = PatternPixels(640, 480);
  BITMAPINFOHEADER& header = state_.views[0].bitmapInfo.bmiHeader;
  // A mark that only a rebuild of the header clears.
  const auto render = [&](int32_t rotate) {
    header.biXPelsPerMeter = 7;
    const VideoFrame frame = MakeFrame("cam", 640, 480, rotate, pixels);
    RenderFrame(state_, &frame);
  };
  struct Step {
    int32_t rotate;
    bool rebuilt;
    LONG width;
    LONG height;
  };
  const Step steps[] = {{ROTATE_0, true, 640, -480},    {ROTATE_0, false, 640, -480},
                        {ROTATE_180, false, 640, -480}, {ROTATE_90, true, 480, -640},
                        {ROTATE_270, false, 480, -640}, {ROTATE_0, true, 640, -480}};
  for (const Step& step : steps) {
    render(step.rotate);
    EXPECT_EQ(header.biXPelsPerMeter, step.rebuilt ? 0 : 7) << "rotate " << step.rotate;
    EXPECT_EQ(header.biWidth, step.width) << "rotate " << step.rotate;
    EXPECT_EQ(header.biHeight, step.height) << "rotate " << step.rotate;
    EXPECT_EQ(state_.views[0].pixels.size(), 640u * 480u * 3u);
  }
}

// However many bytes such a frame claims, it makes no storage: the view's buffer is let go and
// the view has no picture until a frame it can store.
TEST_F(RenderFrameTest, AnUnknownRotationLeavesNoPictureAndFreesTheBuffer) {
  DeclareView("cam", StretchLayout(0, 0, 640, 480));
  const GuardedBytes picture = PatternPixels(640, 480);
  const VideoFrame first = MakeFrame("cam", 640, 480, ROTATE_0, picture);
  RenderFrame(state_, &first);

  const std::vector<uint8_t> longer(picture.size() + 10, 0x77);
  VideoFrame unknown = MakeFrame("cam", 640, 480, 4, longer);
  layer_.ClearCalls();
  RenderFrame(state_, &unknown);
  const ViewEntry& view = state_.views[0];
  EXPECT_TRUE(view.pixels.empty());
  EXPECT_EQ(view.pixels.capacity(), 0u);
  EXPECT_EQ(view.frameWidth, 0u);
  EXPECT_EQ(view.frameHeight, 0u);
  EXPECT_EQ(view.bitmapInfo.bmiHeader.biSize, 40u);
  EXPECT_EQ(view.bitmapInfo.bmiHeader.biWidth, 0);
  EXPECT_EQ(view.bitmapInfo.bmiHeader.biHeight, 0);
  EXPECT_EQ(layer_.CallsOf("QueryPerformanceCounter").size(), 1u);

  // Already 0 x 0: the header stays as it is.
  state_.views[0].bitmapInfo.bmiHeader.biXPelsPerMeter = 7;
  unknown.rotate = -1;
  unknown.dataSize = 0xFFFFFFFF;
  RenderFrame(state_, &unknown);
  EXPECT_EQ(view.bitmapInfo.bmiHeader.biXPelsPerMeter, 7);
  EXPECT_EQ(view.pixels.capacity(), 0u);
}

TEST_F(RenderFrameTest, AStreamOfOneSizeReusesTheBuffer) {
  DeclareView("cam", StretchLayout(0, 0, 64, 48));
  const GuardedBytes large = PatternPixels(64, 48);
  const GuardedBytes small = PatternPixels(5, 3);
  const VideoFrame first = MakeFrame("cam", 64, 48, ROTATE_90, large);
  RenderFrame(state_, &first);
  const std::vector<uint8_t>& pixels = state_.views[0].pixels;
  const uint8_t* storage = pixels.data();
  const size_t capacity = pixels.capacity();

  const VideoFrame again = MakeFrame("cam", 64, 48, ROTATE_270, large);
  const VideoFrame shorter = MakeFrame("cam", 5, 3, ROTATE_0, small);
  for (const VideoFrame* frame : {&again, &shorter, &first}) {
    RenderFrame(state_, frame);
    EXPECT_EQ(pixels.data(), storage);
    EXPECT_EQ(pixels.capacity(), capacity);
  }
  RenderFrame(state_, &shorter);
  // Five pixels of three bytes, made up to 16, for three rows.
  EXPECT_EQ(pixels.size(), 48u);
}

// A buffer holds what its picture needs: it grows to exactly that, and a large one gives its
// storage back when its picture shrinks below half of it.
TEST_F(RenderFrameTest, TheBufferFollowsThePictureSize) {
  DeclareView("cam", StretchLayout(0, 0, 64, 48));
  const std::vector<uint8_t>& pixels = state_.views[0].pixels;
  struct Step {
    int32_t width, height;
    size_t capacity;
  };
  const Step steps[] = {
      {700, 500, 700 * 3 * 500},    // 1,050,000 bytes: grows to exactly that
      {1280, 720, 1280 * 3 * 720},  // 2,764,800
      {960, 720, 1280 * 3 * 720},   // three quarters of it: kept
      {640, 720, 1280 * 3 * 720},   // exactly half: kept
      {636, 720, 636 * 3 * 720},    // below half of more than 1 MiB: given back
      {300, 500, 300 * 3 * 500},    // below half of 1,373,760 bytes: given back
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(::testing::Message() << step.width << "x" << step.height);
    const GuardedBytes picture = PatternPixels(step.width, step.height);
    const VideoFrame frame = MakeFrame("cam", step.width, step.height, ROTATE_0, picture);
    RenderFrame(state_, &frame);
    EXPECT_EQ(pixels.size(), picture.size());
    EXPECT_EQ(pixels.capacity(), step.capacity);
  }
  // Below half of a buffer of no more than 1 MiB: kept.
  const GuardedBytes tiny = PatternPixels(4, 4);
  const VideoFrame small = MakeFrame("cam", 4, 4, ROTATE_0, tiny);
  RenderFrame(state_, &small);
  EXPECT_EQ(pixels.capacity(), size_t{300} * 3 * 500);
}

}  // namespace
}  // namespace korvane::av
