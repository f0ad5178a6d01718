/*
 * Paints a test picture as a function of the style, the frame number and the image size, with no
 * state kept between frames. DrawTestPattern turns the frame number into a time, and the moving
 * parts depend on that time rather than on the frame count, so sources with different rates stay
 * in step. The layers are painted back to front: the background covers the whole picture and the
 * label goes on last, over whatever it meets.
 */
#include "test_pattern.h"

#include <algorithm>
#include <cstdio>

#include "bitmap_font.h"

namespace korvane::av::demo {
namespace {

constexpr Bgr kWhite{255, 255, 255};
constexpr Bgr kTextBackdrop{24, 24, 24};
constexpr Bgr kBars[] = {{255, 255, 255}, {0, 255, 255}, {255, 255, 0}, {0, 255, 0},
                         {255, 0, 255},   {0, 0, 255},   {255, 0, 0}};
// How long the moving box takes to cross the picture once.
constexpr int64_t kCrossingMs = 2000;

// Scales in 32 bits before narrowing: a tint of 200 at level 85 gives 17000 / 255 = 66.
uint8_t Shade(uint8_t tint, uint32_t level) { return static_cast<uint8_t>(tint * level / 255); }

// A diagonal gradient of the tint that drifts with time, between a third and full brightness.
void DrawBackground(const PatternStyle& style, int64_t timeMs, BgrImage& image) {
  const int64_t span = int64_t{image.width} + image.height;
  // The gradient moves by one full span in 4000 ms, the time of the box's round trip. At 640x480
  // the span is 1120, so after 1000 ms the drift is 280.
  const int64_t drift = timeMs * span / (2 * kCrossingMs);
  for (int32_t y = 0; y < image.height; ++y) {
    uint8_t* pixel = image.At(0, y);
    for (int32_t x = 0; x < image.width; ++x, pixel += 3) {
      const int64_t phase = (x + y + drift) % span;
      // Up and down again across the span, so that the gradient has no seam.
      const int64_t ramp = phase < span / 2 ? phase : span - phase;
      // With a span of 1120, phase 0 gives level 85, phase 560 gives 255 and phase 840 gives 170.
      // The lower bound of 1 avoids a division by zero in a tiny picture.
      const uint32_t level = static_cast<uint32_t>(85 + 170 * ramp / std::max<int64_t>(span / 2, 1));
      pixel[0] = Shade(style.tint.b, level);
      pixel[1] = Shade(style.tint.g, level);
      pixel[2] = Shade(style.tint.r, level);
    }
  }
}

void DrawColourBars(BgrImage& image) {
  const int32_t top = image.height * 3 / 4;
  const int32_t height = image.height / 8;
  const int32_t count = static_cast<int32_t>(std::size(kBars));
  for (int32_t i = 0; i < count; ++i) {
    // Both edges come from the same formula, so neighbouring bars meet without gaps and the last
    // ends at the picture's edge. At width 640 the first edges are 0, 91, 182 and 274.
    const int32_t left = image.width * i / count;
    image.FillRect(left, top, image.width * (i + 1) / count - left, height, kBars[i]);
  }
}

void DrawMovingBox(int64_t timeMs, BgrImage& image) {
  const int32_t side = std::max(image.height / 6, 1);
  // When the picture is narrower than the box, the travel is 0 and the box stays at the left edge.
  const int64_t travel = std::max(image.width - side, 0);
  const int64_t step = timeMs % (2 * kCrossingMs);
  // Runs from 0 up to 2000 and back. At step 3000 it is 1000, so the box is halfway on its way
  // back.
  const int64_t there = step < kCrossingMs ? step : 2 * kCrossingMs - step;
  image.FillRect(static_cast<int32_t>(travel * there / kCrossingMs), image.height / 2 - side / 2,
                 side, side, kWhite);
}

void DrawCornerMarkers(BgrImage& image) {
  const int32_t side = CornerMarkerSize(image.width, image.height);
  image.FillRect(0, 0, side, side, kTopLeftMarker);
  image.FillRect(image.width - side, 0, side, side, kTopRightMarker);
  image.FillRect(image.width - side, image.height - side, side, side, kBottomRightMarker);
  image.FillRect(0, image.height - side, side, side, kBottomLeftMarker);
}

// Three lines centred in the upper part of the picture, as large as fits in 4/5 of its width.
void DrawLabel(const PatternStyle& style, int64_t frameNumber, int64_t timeMs, BgrImage& image) {
  char frame[32];
  std::snprintf(frame, sizeof frame, "#%lld  %d FPS", static_cast<long long>(frameNumber),
                style.fps);
  char time[32];
  std::snprintf(time, sizeof time, "%lld.%03lld S", static_cast<long long>(timeMs / 1000),
                static_cast<long long>(timeMs % 1000));
  const std::string_view lines[] = {style.title, frame, time};
  // Starts at 1 because the scale below divides by it.
  int32_t widest = 1;
  for (std::string_view line : lines) widest = std::max(widest, TextWidth(line, 1));
  // If the widest line measures 100 at scale 1, a 640x480 picture allows min(512 / 100, 480 / 120)
  // = 4.
  const int scale = std::max(1, std::min(image.width * 4 / 5 / widest, image.height / 120));
  const int32_t lineHeight = (kGlyphHeight + 3) * scale;
  const int32_t left = (image.width - widest * scale) / 2;
  const int32_t top = image.height / 6;
  image.FillRect(left - 2 * scale, top - 2 * scale, (widest + 4) * scale,
                 3 * lineHeight + scale, kTextBackdrop);
  for (int i = 0; i < 3; ++i) {
    DrawText(image, (image.width - TextWidth(lines[i], scale)) / 2, top + i * lineHeight,
             lines[i], scale, kWhite);
  }
}

}  // namespace

int32_t CornerMarkerSize(int32_t width, int32_t height) {
  return std::max(std::min(width, height) / 10, 1);
}

void DrawTestPattern(const PatternStyle& style, int64_t frameNumber, BgrImage& image) {
  // Frame 45 at 30 fps falls at 1500 ms. A rate of zero or less counts as 1, which avoids dividing
  // by zero.
  const int64_t timeMs = frameNumber * 1000 / std::max(style.fps, 1);
  DrawBackground(style, timeMs, image);
  DrawColourBars(image);
  DrawMovingBox(timeMs, image);
  DrawCornerMarkers(image);
  DrawLabel(style, frameNumber, timeMs, image);
}

}  // namespace korvane::av::demo
