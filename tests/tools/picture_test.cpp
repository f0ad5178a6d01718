// The pictures the demo makes: turns, text, and patterns delivered sideways.
#include <gtest/gtest.h>

#include "bgr_image.h"
#include "bitmap_font.h"
#include "korvane/av/av_interfaces.h"
#include "pattern_source.h"
#include "test_pattern.h"

namespace korvane::av::demo {
namespace {

// A picture whose pixel at (x, y) is (x, y, index) so that its origin can be read back.
BgrImage Numbered(int32_t width, int32_t height) {
  BgrImage image(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* pixel = image.At(x, y);
      pixel[0] = static_cast<uint8_t>(x);
      pixel[1] = static_cast<uint8_t>(y);
      pixel[2] = static_cast<uint8_t>(y * width + x);
    }
  }
  return image;
}

// Rows of the picture as letters: pixel (x, y) of a Numbered 3 x 2 picture is 'a' + y * 3 + x.
std::vector<std::string> Letters(const BgrImage& image) {
  std::vector<std::string> rows(image.height);
  for (int32_t y = 0; y < image.height; ++y) {
    for (int32_t x = 0; x < image.width; ++x) rows[y] += static_cast<char>('a' + image.At(x, y)[2]);
  }
  return rows;
}

TEST(TurnClockwise, TurnsA3x2PictureEveryWay) {
  const BgrImage source = Numbered(3, 2);  // rows "abc", "def"
  using Rows = std::vector<std::string>;
  EXPECT_EQ(Letters(TurnClockwise(source, 0)), (Rows{"abc", "def"}));
  EXPECT_EQ(Letters(TurnClockwise(source, 1)), (Rows{"da", "eb", "fc"}));
  EXPECT_EQ(Letters(TurnClockwise(source, 2)), (Rows{"fed", "cba"}));
  EXPECT_EQ(Letters(TurnClockwise(source, 3)), (Rows{"cf", "be", "ad"}));
}

TEST(TurnClockwise, FourQuarterTurnsGiveTheSamePictureAtOddSizes) {
  for (auto [width, height] : {std::pair{1, 1}, {5, 1}, {1, 3}, {641, 3}}) {
    const BgrImage source = Numbered(width, height);
    BgrImage turned = source;
    for (int i = 0; i < 4; ++i) turned = TurnClockwise(turned, 1);
    EXPECT_EQ(turned.bytes, source.bytes) << width << "x" << height;
    EXPECT_EQ(TurnClockwise(TurnClockwise(source, 1), 3).bytes, source.bytes);
  }
}

// '1' drawn at scale 2 from (1, 1): font pixel (column, row) covers picture pixels
// (1 + 2 * column .. + 1, 1 + 2 * row .. + 1).
TEST(BitmapFont, DrawsGlyphPixelsScaledAndNothingElse) {
  BgrImage image(2 + TextWidth("1", 2), 2 + 2 * kGlyphHeight);
  DrawText(image, 1, 1, "1", 2, Bgr{1, 2, 3});
  const auto& rows = GlyphRows('1');
  for (int32_t y = 0; y < image.height; ++y) {
    for (int32_t x = 0; x < image.width; ++x) {
      const int column = (x - 1) / 2;
      const int row = (y - 1) / 2;
      const bool inside = x >= 1 && y >= 1 && column < kGlyphWidth && row < kGlyphHeight;
      const bool lit = inside && ((rows[row] >> (kGlyphWidth - 1 - column)) & 1);
      EXPECT_EQ(image.At(x, y)[2], lit ? 3 : 0) << "at " << x << "," << y;
    }
  }
}

TEST(BitmapFont, LowerCaseLooksLikeCapitalsAndUnknownLikeAQuestionMark) {
  EXPECT_EQ(GlyphRows('q'), GlyphRows('Q'));
  EXPECT_EQ(GlyphRows('~'), GlyphRows('?'));
  EXPECT_NE(GlyphRows('O'), GlyphRows('0'));
  EXPECT_EQ(TextWidth("", 3), 0);
  EXPECT_EQ(TextWidth("AB", 3), (2 * kGlyphAdvance - 1) * 3);
}

// Text across every edge of a small picture leaves what a large picture shows at the same
// place, and writes nothing outside (AddressSanitizer sees any write past the buffer).
TEST(BitmapFont, ClipsAtEveryEdge) {
  constexpr int32_t kBorder = 100;
  for (auto [x, y] : {std::pair{-4, -3}, {5, 3}, {-30, 2}, {3, -13}}) {
    BgrImage small(7, 5);
    BgrImage large(7 + 2 * kBorder, 5 + 2 * kBorder);
    DrawText(small, x, y, "W#8", 2, Bgr{9, 9, 9});
    DrawText(large, x + kBorder, y + kBorder, "W#8", 2, Bgr{9, 9, 9});
    bool drawn = false;
    for (int32_t row = 0; row < small.height; ++row) {
      for (int32_t column = 0; column < small.width; ++column) {
        EXPECT_EQ(small.At(column, row)[0], large.At(column + kBorder, row + kBorder)[0])
            << "text at " << x << "," << y << ", pixel " << column << "," << row;
        drawn = drawn || small.At(column, row)[0] != 0;
      }
    }
    EXPECT_TRUE(drawn) << "text at " << x << "," << y << " should reach the picture";
  }
}

TEST(TestPattern, MarksEachCornerWithItsOwnColour) {
  BgrImage image(64, 48);
  DrawTestPattern(PatternStyle{"X", Bgr{100, 100, 100}, 30}, 7, image);
  auto colour = [&image](int32_t x, int32_t y) {
    const uint8_t* pixel = image.At(x, y);
    return std::tuple(pixel[0], pixel[1], pixel[2]);
  };
  auto expected = [](Bgr marker) { return std::tuple(marker.b, marker.g, marker.r); };
  EXPECT_EQ(colour(0, 0), expected(kTopLeftMarker));
  EXPECT_EQ(colour(63, 0), expected(kTopRightMarker));
  EXPECT_EQ(colour(63, 47), expected(kBottomRightMarker));
  EXPECT_EQ(colour(0, 47), expected(kBottomLeftMarker));
}

TEST(TestPattern, ChangesFromFrameToFrame) {
  const PatternStyle style{"REMOTE", Bgr{200, 120, 40}, 24};
  BgrImage first(160, 90);
  BgrImage second(160, 90);
  DrawTestPattern(style, 10, first);
  DrawTestPattern(style, 11, second);
  EXPECT_NE(first.bytes, second.bytes);
}

// A sideways source delivers frames that the module's turn makes upright: turned as each
// rotation asks, they equal the pattern drawn upright.
TEST(PatternSource, DeliversFramesThatTheRequestedTurnMakesUpright) {
  for (int32_t rotate : {ROTATE_0, ROTATE_90, ROTATE_180, ROTATE_270}) {
    const SourceInfo info{"phone", "local", 1, ViewRole::kPreview, 64, 36, rotate, 30};
    PatternSource source(info, Bgr{80, 80, 220});
    const std::vector<uint8_t>* delivered = source.Next(3);
    ASSERT_NE(delivered, nullptr);
    ASSERT_EQ(delivered->size(), 3u * 64 * 36);
    BgrImage frame(64, 36);
    frame.bytes = *delivered;
    const bool sideways = rotate % 2 != 0;
    BgrImage upright(sideways ? 36 : 64, sideways ? 64 : 36);
    DrawTestPattern(PatternStyle{"phone", Bgr{80, 80, 220}, 30}, 3, upright);
    EXPECT_EQ(TurnClockwise(frame, rotate).bytes, upright.bytes) << "rotate " << rotate;
  }
}

}  // namespace
}  // namespace korvane::av::demo
