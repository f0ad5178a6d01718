// Moving test pictures that show what a source delivers: its name, frame number and rate drawn
// in, a box that moves at the same speed in every source (so a lower rate looks choppier), and a
// coloured marker in each corner (so a wrong turn or mirror shows at a glance).
#ifndef AVROOTVIEW_TOOLS_DEMO_TEST_PATTERN_H
#define AVROOTVIEW_TOOLS_DEMO_TEST_PATTERN_H

#include <cstdint>
#include <string>

#include "bgr_image.h"

namespace korvane::av::demo {

// Corner markers, clockwise from the top left.
constexpr Bgr kTopLeftMarker{0, 0, 255};        // red
constexpr Bgr kTopRightMarker{0, 255, 0};       // green
constexpr Bgr kBottomRightMarker{0, 255, 255};  // yellow
constexpr Bgr kBottomLeftMarker{255, 0, 0};     // blue

struct PatternStyle {
  std::string title;
  Bgr tint;
  int fps;
};

// Side of the square corner markers of a width x height pattern.
int32_t CornerMarkerSize(int32_t width, int32_t height);

// Draws frame frameNumber of the source into the whole picture, upright.
void DrawTestPattern(const PatternStyle& style, int64_t frameNumber, BgrImage& image);

}  // namespace korvane::av::demo

#endif  // AVROOTVIEW_TOOLS_DEMO_TEST_PATTERN_H
