// Every set of turning copies against the per-pixel reference, byte for byte, padding included.
#include "frames/rotate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "korvane/av/av_interfaces.h"
#include "support/guarded_bytes.h"

namespace korvane::av {
namespace {

using testing::GuardedBytes;

struct Kernel {
  std::string name;
  RotationCopy* fast;
  RotationCopy* reference;
  bool quarterTurn;
};

// Every turn of every set this processor runs, each beside the reference's.
std::vector<Kernel> Kernels() {
  const char* const turns[] = {"unturned", "clockwise", "half turn", "counter-clockwise"};
  std::vector<Kernel> kernels;
  for (const RotationKernels* set : AvailableRotationKernels()) {
    for (int32_t rotate = ROTATE_0; rotate <= ROTATE_270; ++rotate) {
      kernels.push_back({std::string(set->name) + ", " + turns[rotate], set->copy[rotate],
                         ReferenceRotationKernels().copy[rotate],
                         rotate == ROTATE_90 || rotate == ROTATE_270});
    }
  }
  return kernels;
}

GuardedBytes RandomPixels(int32_t width, int32_t height, uint32_t seed) {
  std::mt19937 random(seed);
  // Exactly the frame's bytes, up against a guard page, so that a read past the end faults.
  GuardedBytes pixels(3 * static_cast<size_t>(width) * static_cast<size_t>(height));
  for (auto& byte : pixels) byte = static_cast<uint8_t>(random());
  return pixels;
}

// Where two buffers first differ, as row, byte within the row and both values.
std::string FirstDifference(const GuardedBytes& actual, const GuardedBytes& expected,
                            size_t stride) {
  for (size_t i = 0; i < expected.size(); ++i) {
    if (actual[i] != expected[i]) {
      return "row " + std::to_string(i / stride) + " byte " + std::to_string(i % stride) + ": " +
             std::to_string(actual[i]) + " instead of " + std::to_string(expected[i]);
    }
  }
  return "none";
}

struct Size {
  int32_t width;
  int32_t height;
};

TEST(RotateTest, FastCopiesMatchTheReferenceWithoutTouchingPadding) {
  const Size sizes[] = {{1, 1},   {1, 7},   {7, 1},     {1, 100},   {100, 1},  {2, 2},   {3, 2},
                        {2, 3},   {4, 4},   {5, 3},     {3, 5},     {8, 8},    {31, 33}, {33, 31},
                        {32, 32}, {36, 20}, {64, 65},   {65, 64},   {97, 5},   {5, 97},  {127, 129},
                        {641, 3}, {3, 641}, {641, 479}, {480, 640}, {1000, 37},
                        {1701, 1650}};
  for (const Size size : sizes) {
    const GuardedBytes src = RandomPixels(
        size.width, size.height, static_cast<uint32_t>(size.width * 7919 + size.height));
    for (const Kernel& kernel : Kernels()) {
      const int32_t resultWidth = kernel.quarterTurn ? size.height : size.width;
      const int32_t resultHeight = kernel.quarterTurn ? size.width : size.height;
      const size_t rowBytes = 3 * static_cast<size_t>(resultWidth);
      // Packed rows, rows made up to 4 bytes, and rows with a wide gap.
      for (const size_t stride : {rowBytes, (rowBytes + 3) & ~size_t{3}, rowBytes + 7}) {
        // Two sentinels: a byte left unwritten, or a padding byte written, differs from the
        // reference for at least one of them whatever the source holds.
        for (const uint8_t sentinel : {uint8_t{0x00}, uint8_t{0xFF}}) {
          GuardedBytes fast(stride * static_cast<size_t>(resultHeight), sentinel);
          GuardedBytes reference(fast);
          kernel.fast(fast.data(), stride, src.data(), size.width, size.height);
          kernel.reference(reference.data(), stride, src.data(), size.width, size.height);
          ASSERT_TRUE(fast == reference)
              << kernel.name << " of " << size.width << "x" << size.height << ", stride " << stride
              << ", sentinel " << int{sentinel} << ": first difference at "
              << FirstDifference(fast, reference, stride);
        }
      }
    }
  }
}

TEST(RotateTest, NothingIsMovedForAnEmptyOrNegativeSize) {
  const Size sizes[] = {{0, 5}, {5, 0}, {-1, 5}, {5, -1}, {0, 0}, {-3, -3}};
  const uint8_t src[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  for (const Size size : sizes) {
    for (const Kernel& kernel : Kernels()) {
      std::vector<uint8_t> dest(64, 0xAB);
      kernel.fast(dest.data(), 16, src, size.width, size.height);
      EXPECT_EQ(dest, std::vector<uint8_t>(64, 0xAB))
          << kernel.name << " of " << size.width << "x" << size.height;
    }
  }
}

}  // namespace
}  // namespace korvane::av
