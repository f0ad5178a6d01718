// The table of scenes that both builds compose into real windows and must show byte for byte
// alike: every scale, rotation and layout a host meets, at a real window's size.
#ifndef AVROOTVIEW_TESTS_COMPOSE_PIXEL_TABLE_SCENES_H
#define AVROOTVIEW_TESTS_COMPOSE_PIXEL_TABLE_SCENES_H

#include <cstdint>
#include <vector>

#include "compose/drawing/gdi_types.h"
#include "korvane/av/av_interfaces.h"

namespace korvane::av::testing {

struct TableView {
  const char* identifier;
  ViewLayout layout;
  // The frame handed to the view: width and height before turning, 0 for a view with none.
  int32_t frameWidth;
  int32_t frameHeight;
  int32_t rotate;
};

struct TableScene {
  const char* name;
  int width;
  int height;
  COLORREF background;
  std::vector<TableView> views;  // declared in this order
};

const std::vector<TableScene>& PixelTableScenes();

// The frame's 24-bit pixels, rows back to back: fine detail that shows a pixel out of place,
// different for every view.
std::vector<uint8_t> TableFramePixels(const TableView& view);

}  // namespace korvane::av::testing

#endif  // AVROOTVIEW_TESTS_COMPOSE_PIXEL_TABLE_SCENES_H
