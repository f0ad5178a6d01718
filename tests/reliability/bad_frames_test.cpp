// Bad frames, one table: those the gate turns away touch nothing at all, those dropped later
// leave the view's last good picture as it was, on the window too, and an unknown turn leaves
// a picture of no size that draws nothing.
#include <functional>
#include <limits>

#include "bad_input_fixture.h"

#if !defined(_WIN32)
#include <sys/mman.h>
#endif

namespace korvane::av::testing {
namespace {

constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();

struct BadFrame {
  const char* name;
  std::function<void(VideoFrame&)> change;
};

TEST_F(BadInputTest, FramesTheGateTurnsAwayTouchNothing) {
  const std::vector<BadFrame> frames = {
      {"no bytes", [](VideoFrame& f) { f.dataSize = 0; }},
      {"format 0", [](VideoFrame& f) { f.colorFormat = 0; }},
      {"format 7", [](VideoFrame& f) { f.colorFormat = FRAME_FORMAT_RGB24 - 1; }},
      {"format 9", [](VideoFrame& f) { f.colorFormat = FRAME_FORMAT_RGB24 + 1; }},
      {"format -1", [](VideoFrame& f) { f.colorFormat = -1; }},
      {"format INT_MIN", [](VideoFrame& f) { f.colorFormat = kIntMin; }},
  };
  // The window has changed size, yet not even the back buffer may be looked at.
  window_.Resize(15, 11);
  Host().RenderFrame(nullptr);
  EXPECT_TRUE(layer_.Calls().empty()) << "null frame";
  for (const BadFrame& bad : frames) {
    VideoFrame frame = good_;
    bad.change(frame);
    Host().RenderFrame(&frame);
    EXPECT_TRUE(layer_.Calls().empty()) << bad.name;
    EXPECT_TRUE(SamePicture(Cam(), stored_)) << bad.name;
  }
}

// A read-only mapping of 4 GiB of zero pages, so that a frame can truly hold 4294967295 bytes
// without the memory; none on 32-bit systems and on Windows.
class HugeData {
 public:
  static constexpr uint32_t kBytes = std::numeric_limits<uint32_t>::max();
  HugeData() {
#if !defined(_WIN32) && UINTPTR_MAX > 0xFFFFFFFFu
    void* mapped = mmap(nullptr, kBytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                        -1, 0);
    if (mapped != MAP_FAILED) bytes_ = static_cast<const uint8_t*>(mapped);
#endif
  }
  ~HugeData() {
#if !defined(_WIN32) && UINTPTR_MAX > 0xFFFFFFFFu
    if (bytes_ != nullptr) munmap(const_cast<uint8_t*>(bytes_), kBytes);
#endif
  }
  HugeData(const HugeData&) = delete;
  HugeData& operator=(const HugeData&) = delete;
  const uint8_t* Bytes() const { return bytes_; }

 private:
  const uint8_t* bytes_ = nullptr;
};

TEST_F(BadInputTest, FramesDroppedAfterTheGateKeepTheLastGoodPicture) {
  // 3 x width x height wraps in 32 bits to the byte counts given.
  const std::vector<uint8_t> wrapped(131072, 0x77);
  auto wraps = [&](int32_t width, int32_t height, uint32_t bytes, int32_t rotate) {
    return [&wrapped, width, height, bytes, rotate](VideoFrame& f) {
      f.width = width;
      f.height = height;
      f.rotate = rotate;
      f.dataSize = bytes;
      f.data = wrapped.data();
    };
  };
  std::vector<BadFrame> frames = {
      {"null data", [](VideoFrame& f) { f.data = nullptr; }},
      {"a byte short", [](VideoFrame& f) { f.dataSize -= 1; }},
      {"a row short", [](VideoFrame& f) { f.dataSize -= 3 * kWidth; }},
      {"one pixel of data", [](VideoFrame& f) { f.dataSize = 3; }},
      {"a byte short, turned", [](VideoFrame& f) {
         f.dataSize -= 1;
         f.rotate = ROTATE_90;
       }},
      {"negative width", [](VideoFrame& f) { f.width = -kWidth; }},
      {"negative height", [](VideoFrame& f) { f.height = -1; }},
      {"both negative", [](VideoFrame& f) {
         f.width = -1;
         f.height = -1;
         f.dataSize = 3;
       }},
      {"both negative, turned",
       [](VideoFrame& f) {
         f.width = -2;
         f.height = -4;
         f.dataSize = 24;
         f.rotate = ROTATE_180;
       }},
      {"INT_MIN sizes", [](VideoFrame& f) {
         f.width = kIntMin;
         f.height = kIntMin;
       }},
      {"INT_MAX sizes", [](VideoFrame& f) {
         f.width = kIntMax;
         f.height = kIntMax;
       }},
      {"bytes wrap to 2", wraps(0x55555556, 1, 2, ROTATE_0)},
      {"bytes wrap to 2, turned", wraps(1, 0x55555556, 2, ROTATE_90)},
      {"bytes wrap to 131072", wraps(65536, 21846, 131072, ROTATE_0)},
      {"bytes wrap to 131072, half turn", wraps(21846, 65536, 131072, ROTATE_180)},
  };
  const HugeData huge;
  if (huge.Bytes() != nullptr) {
    // The data are all there; it is the padded rows that no longer fit 32 bits.
    auto padded = [&huge](int32_t width, int32_t height, int32_t rotate) {
      return [&huge, width, height, rotate](VideoFrame& f) {
        f.width = width;
        f.height = height;
        f.rotate = rotate;
        f.dataSize = HugeData::kBytes;
        f.data = huge.Bytes();
      };
    };
    frames.push_back({"4 GiB in rows of one pixel", padded(1, 0x55555555, ROTATE_0)});
    frames.push_back({"4 GiB in one row, turned", padded(1, 0x55555555, ROTATE_90)});
    frames.push_back({"4 GiB in one row", padded(0x55555555, 1, ROTATE_0)});
  }
  for (const BadFrame& bad : frames) {
    VideoFrame frame = good_;
    bad.change(frame);
    Host().RenderFrame(&frame);
    EXPECT_TRUE(SamePicture(Cam(), stored_)) << bad.name;
    EXPECT_EQ(Redraw(), shown_) << bad.name;
  }
}

TEST_F(BadInputTest, AnUnknownTurnLeavesNoPicture) {
  const std::vector<int32_t> rotations = {-1, 4, kIntMin, kIntMax};
  for (const int32_t rotate : rotations) {
    VideoFrame frame = good_;
    frame.rotate = rotate;
    // Whatever the frame claims to hold, no storage is made for it.
    frame.dataSize = rotate == kIntMax ? 0xFFFFFFFF : frame.dataSize - 5;
    Host().RenderFrame(&frame);
    const ViewEntry& cam = Cam();
    EXPECT_EQ(cam.pixels.capacity(), 0u) << rotate;
    EXPECT_EQ(cam.frameWidth, 0u) << rotate;
    EXPECT_EQ(cam.frameHeight, 0u) << rotate;
    EXPECT_EQ(cam.bitmapInfo.bmiHeader.biWidth, 0) << rotate;
    EXPECT_EQ(cam.bitmapInfo.bmiHeader.biHeight, 0) << rotate;
    // Nothing of the view is drawn: the background alone.
    for (const COLORREF pixel : Redraw()) ASSERT_EQ(pixel, kBackground) << rotate;
  }
  // A good frame brings the picture back.
  Host().RenderFrame(&good_);
  EXPECT_EQ(Redraw(), shown_);
}

}  // namespace
}  // namespace korvane::av::testing
