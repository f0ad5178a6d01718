/*
 * Builds one fixed list of scenes and, for the views in them, frames whose bytes depend only on
 * the view's identifier and frame size. Small helpers fill in the layouts, and the list is made
 * once and then shared. The test walks the scenes, declares their views, and asks for pixels where
 * the frame width is not zero. A scene's name is also the key of its kept digest, so a new name
 * needs a digest and two scenes must not share one.
 */
#include "compose/pixel_table_scenes.h"

#include <cstddef>

namespace korvane::av::testing {
namespace {

constexpr COLORREF kGrey = RGB(32, 32, 32);

ViewLayout Stretch(int32_t x, int32_t y, uint32_t width, uint32_t height, uint32_t zOrder = 0) {
  return ViewLayout{VIEW_MODE_STRETCH, false, x, y, width, height, zOrder};
}

ViewLayout FitWindow() { return ViewLayout{VIEW_MODE_FIT, true, 0, 0, 0, 0, 0}; }

// The turned scenes differ only in name and rotation, so a wrong picture in just one of them
// points at that turn.
TableScene Turned(const char* name, int32_t rotate) {
  return {name, 1280, 720, kGrey, {{"phone", FitWindow(), 640, 360, rotate}}};
}

}  // namespace

const std::vector<TableScene>& PixelTableScenes() {
  static const std::vector<TableScene> scenes{
      {"one-to-one", 1280, 720, kGrey, {{"camera", Stretch(100, 60, 640, 480), 640, 480, 0}}},
      {"shrink-3-to-1", 1280, 720, kGrey,
       {{"screen", Stretch(40, 30, 640, 360), 1920, 1080, ROTATE_0}}},
      {"shrink-1.5-to-1", 1280, 720, kGrey,
       {{"screen", ViewLayout{VIEW_MODE_STRETCH, true, 0, 0, 0, 0, 0}, 1920, 1080, ROTATE_0}}},
      {"enlarge-1.5x", 1280, 720, kGrey,
       {{"camera", Stretch(160, 90, 960, 540), 640, 360, ROTATE_0}}},
      {"enlarge-3x", 1280, 720, kGrey,
       {{"camera", Stretch(160, 0, 960, 720), 320, 240, ROTATE_0}}},
      {"fit-with-margins", 1280, 720, RGB(10, 60, 110),
       {{"camera", FitWindow(), 640, 480, ROTATE_0}}},
      Turned("turn-0", ROTATE_0),
      Turned("turn-90", ROTATE_90),
      Turned("turn-180", ROTATE_180),
      Turned("turn-270", ROTATE_270),
      {"odd-widths", 1279, 719, RGB(200, 180, 20),
       {{"wide", Stretch(3, 5, 517, 301), 333, 199, ROTATE_0},
        {"small", Stretch(601, 407, 75, 31), 75, 31, ROTATE_0},
        {"narrow", Stretch(700, 11, 141, 577), 47, 193, ROTATE_90}}},
      // Declared out of order: the list draws them by z-order, the highest last.
      {"z-order", 1280, 720, kGrey,
       {{"top", Stretch(500, 250, 480, 360, 7), 640, 480, ROTATE_0},
        {"bottom", ViewLayout{VIEW_MODE_FIT, true, 0, 0, 0, 0, 0}, 1920, 1080, ROTATE_0},
        {"middle", Stretch(200, 100, 700, 400, 3), 352, 288, ROTATE_180}}},
      {"background-only", 1280, 720, RGB(90, 0, 45),
       {{"declared", Stretch(10, 10, 300, 200), 0, 0, ROTATE_0}}},
  };
  return scenes;
}

std::vector<uint8_t> TableFramePixels(const TableView& view) {
  // Rows carry no padding: a frame 75 pixels wide takes 225 bytes a row, not 228.
  std::vector<uint8_t> pixels(3 * static_cast<size_t>(view.frameWidth) *
                              static_cast<size_t>(view.frameHeight));
  uint32_t seed = 0;
  // Unsigned arithmetic wraps, so a long identifier is fine. "top" gives 115029, which makes its
  // first pixel blue 85, green 48, red 0. Renaming a view therefore changes its picture and the
  // scene's digest.
  for (const char* c = view.identifier; *c != '\0'; ++c) seed = seed * 31 + static_cast<uint8_t>(*c);
  uint8_t* pixel = pixels.data();
  for (int32_t y = 0; y < view.frameHeight; ++y) {
    for (int32_t x = 0; x < view.frameWidth; ++x) {
      // Smooth ramps with a fine checker in blue: enough for every filter to show its weights.
      *pixel++ = static_cast<uint8_t>(seed + x * 3 + ((x + y) % 2) * 40);
      *pixel++ = static_cast<uint8_t>(seed / 7 + y * 2);
      *pixel++ = static_cast<uint8_t>(x + y + ((x / 16 + y / 16) % 2) * 90);
    }
  }
  return pixels;
}

}  // namespace korvane::av::testing
