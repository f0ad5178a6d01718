// The bitmap header of a stored picture.
#include "frames/bitmap_header.h"

#include <gtest/gtest.h>

#include <cstring>

namespace korvane::av {
namespace {

TEST(BitmapHeaderTest, DescribesATopDown24BitPictureAndClearsTheRest) {
  ViewEntry entry;
  // Filling the header with junk first shows that the rebuild clears fields it does not set; the
  // memcmp below covers the whole BITMAPINFO.
  std::memset(&entry.bitmapInfo, 0x5A, sizeof entry.bitmapInfo);
  UpdateBitmapHeader(entry, 480, 640);
  BITMAPINFO expected;
  std::memset(&expected, 0, sizeof expected);
  expected.bmiHeader.biSize = 40;
  expected.bmiHeader.biWidth = 480;
  // A negative height means that the first row in memory is the top one.
  expected.bmiHeader.biHeight = -640;
  expected.bmiHeader.biPlanes = 1;
  expected.bmiHeader.biBitCount = 24;
  expected.bmiHeader.biCompression = BI_RGB;
  EXPECT_EQ(std::memcmp(&entry.bitmapInfo, &expected, sizeof expected), 0);
  EXPECT_EQ(entry.frameWidth, 480u);
  EXPECT_EQ(entry.frameHeight, 640u);
}

TEST(BitmapHeaderTest, IsRebuiltOnlyWhenTheRecordedSizeChanges) {
  ViewEntry entry;
  // The recorded size, not the header, decides: 0 x 0 leaves an untouched header alone.
  UpdateBitmapHeader(entry, 0, 0);
  EXPECT_EQ(entry.bitmapInfo.bmiHeader.biSize, 0u);

  UpdateBitmapHeader(entry, 640, 480);
  // A marker the update does not write by itself: it survives the same size and is cleared by a
  // rebuild.
  entry.bitmapInfo.bmiHeader.biXPelsPerMeter = 7;
  UpdateBitmapHeader(entry, 640, 480);
  EXPECT_EQ(entry.bitmapInfo.bmiHeader.biXPelsPerMeter, 7);

  // Swapping width and height keeps the pixel count, so both dimensions have to be compared.
  UpdateBitmapHeader(entry, 480, 640);
  EXPECT_EQ(entry.bitmapInfo.bmiHeader.biXPelsPerMeter, 0);
  EXPECT_EQ(entry.bitmapInfo.bmiHeader.biWidth, 480);
  EXPECT_EQ(entry.bitmapInfo.bmiHeader.biHeight, -640);

  // Here 0 x 0 is a change from 480 x 640, so the header is rebuilt and biSize is 40, unlike at
  // the start.
  UpdateBitmapHeader(entry, 0, 0);
  EXPECT_EQ(entry.bitmapInfo.bmiHeader.biSize, 40u);
  EXPECT_EQ(entry.bitmapInfo.bmiHeader.biWidth, 0);
  EXPECT_EQ(entry.bitmapInfo.bmiHeader.biHeight, 0);
  EXPECT_EQ(entry.frameWidth, 0u);
  EXPECT_EQ(entry.frameHeight, 0u);
}

}  // namespace
}  // namespace korvane::av
