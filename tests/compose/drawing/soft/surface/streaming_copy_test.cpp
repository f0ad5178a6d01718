// Copies whose stores bypass the caches, which big drawing calls take: the same bytes as the
// plain copies, for every length and alignment, and nothing written or read past the row.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "compose/drawing/soft/dib/dib_rows.h"
#include "compose/drawing/soft/surface/row_copy.h"
#include "support/guarded_bytes.h"

namespace korvane::av::drawing::soft {
namespace {

using korvane::av::testing::GuardedBytes;

constexpr uint8_t kSentinel = 0xA5;

GuardedBytes Noise(size_t bytes, uint32_t seed) {
  std::mt19937 engine(seed);
  GuardedBytes noise(bytes);
  for (uint8_t& byte : noise) byte = static_cast<uint8_t>(engine());
  return noise;
}

// Rows of every length to past a few vector widths, into destinations at every 4-byte offset
// within a cache line: the streaming stores start where a line starts.
TEST(StreamingCopy, SurfaceRowsMatchAPlainCopy) {
  for (size_t bytes = 0; bytes <= 300; ++bytes) {
    const GuardedBytes src = Noise(bytes, uint32_t(bytes));
    for (size_t offset = 0; offset < 64; offset += 4) {
      std::vector<uint8_t> dest(offset + bytes + 64, kSentinel);
      std::vector<uint8_t> expected(dest);
      CopyRowStreaming(dest.data() + offset, src.data(), bytes);
      StreamingDone();
      std::memcpy(expected.data() + offset, src.data(), bytes);
      ASSERT_EQ(expected, dest) << bytes << " bytes at offset " << offset;
    }
  }
}

TEST(StreamingCopy, PixelRowsMatchEachSetsPlainCopy) {
  for (const DibRowKernels* kernels : AvailableRowKernels()) {
    if (kernels->copyStreaming == nullptr) continue;
    for (int32_t pixels = 0; pixels <= 100; ++pixels) {
      const GuardedBytes src = Noise(3 * size_t(pixels), uint32_t(pixels));
      for (size_t offset = 0; offset < 64; offset += 4) {
        std::vector<uint8_t> dest(offset + 4 * size_t(pixels) + 64, kSentinel);
        std::vector<uint8_t> expected(dest);
        kernels->copyStreaming(src.data(), pixels, dest.data() + offset);
        StreamingDone();
        kernels->copy(src.data(), pixels, expected.data() + offset);
        ASSERT_EQ(expected, dest) << kernels->name << ", " << pixels << " pixels at offset "
                                  << offset;
      }
    }
  }
}

}  // namespace
}  // namespace korvane::av::drawing::soft
