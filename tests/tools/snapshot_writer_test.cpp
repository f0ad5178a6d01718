/*
 * Writes small pictures with the demo's snapshot writer, reads them back and compares size and
 * pixels, then checks the message for a path that cannot be written.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "scratch_path.h"
#include "snapshot_file.h"
#include "snapshot_writer.h"

namespace korvane::av::demo {
namespace {

// Each channel has its own formula, so swapped channels or rows change the result. Pixel (2, 1)
// has 2 * 37 + 1 = 75, 11 and 2 ^ 1 = 3, giving 0x030b4b.
std::vector<uint32_t> Gradient(int32_t width, int32_t height) {
  std::vector<uint32_t> pixels;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      pixels.push_back(static_cast<uint32_t>((x * 37 + y) & 0xff) |
                       static_cast<uint32_t>((y * 11) & 0xff) << 8 |
                       static_cast<uint32_t>((x ^ y) & 0xff) << 16);
    }
  }
  return pixels;
}

// Read back by a reader that is not ours (libpng, or the platform's bitmap loader), so that a
// wrong row order, padding or byte order shows.
TEST(SnapshotWriter, ReadsBackExactlyAtOddSizes) {
  EXPECT_STREQ(SnapshotExtension(), AVROOTVIEW_DEMO_SNAPSHOT_FORMAT);
  const std::string path =
      ScratchPath("avrootview-demo-snapshot-test").replace_extension(SnapshotExtension()).string();
  // Odd widths bring out row padding: at 3 bytes a pixel, a bitmap row of 3 pixels has 9 bytes and
  // is padded to 12.
  for (auto [width, height] : {std::pair{1, 1}, {3, 2}, {641, 1}, {5, 7}, {2, 3}}) {
    const std::vector<uint32_t> pixels = Gradient(width, height);
    std::string error;
    ASSERT_TRUE(WriteSnapshot(path, pixels, width, height, &error)) << error;
    const SnapshotFile back = ReadSnapshotFile(path);
    EXPECT_EQ(back.width, width);
    EXPECT_EQ(back.height, height);
    EXPECT_EQ(back.pixels, pixels) << width << "x" << height;
  }
  std::filesystem::remove(path);
}

TEST(SnapshotWriter, ReportsAFileThatCannotBeMade) {
  const std::string path = std::string("/nonexistent-directory/x.") + SnapshotExtension();
  std::string error;
  EXPECT_FALSE(WriteSnapshot(path, {0}, 1, 1, &error));
  // Position 0 means that the message starts with the path.
  EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
}

}  // namespace
}  // namespace korvane::av::demo
