// The scene of the drawing-layer differential test: a list of fills and picture transfers read
// from a small text description, the pictures made from their parameters, and for each pixel
// of the window how strictly it can be compared across platforms.
#ifndef AVROOTVIEW_TESTS_COMPOSE_DRAWING_DIFFERENTIAL_SCENE_H
#define AVROOTVIEW_TESTS_COMPOSE_DRAWING_DIFFERENTIAL_SCENE_H

#include <cstdint>
#include <string>
#include <vector>

#include "compose/drawing/gdi_types.h"

namespace korvane::av::testing {

// A 24-bit picture as the root view stores one: rows padded to 4 bytes, and its header.
struct ScenePicture {
  BITMAPINFO info;
  std::vector<uint8_t> bits;
};

struct SceneFill {
  RECT rect;
  COLORREF color;
};

struct SceneTransfer {
  ScenePicture picture;
  int destX, destY, destWidth, destHeight;
  int srcX, srcY, srcWidth, srcHeight;

  bool OneToOne() const { return destWidth == srcWidth && destHeight == srcHeight; }
};

// One call of the scene: a fill when `transfer` is unused, a transfer otherwise.
struct SceneCall {
  std::string line;  // the description's line, to name the region on failure
  bool isFill;
  SceneFill fill;
  SceneTransfer transfer;
};

struct Scene {
  int width = 0;
  int height = 0;
  std::vector<SceneCall> calls;
};

// Reads a scene description; throws std::runtime_error naming the line it cannot read.
Scene ParseScene(const std::string& text);

// How closely a pixel of the window must match.
struct PixelRule {
  int call;       // the last call that drew the pixel, -1 for none
  int tolerance;  // largest allowed difference per channel
};

// The rule for every pixel of the window, row by row from the top. Fills, 1:1 transfers and
// pixels no call drew are exact; scaled transfers get `scaledTolerance`; a later call's rule
// replaces an earlier one where they overlap.
std::vector<PixelRule> PixelRules(const Scene& scene, int scaledTolerance);

}  // namespace korvane::av::testing

#endif  // AVROOTVIEW_TESTS_COMPOSE_DRAWING_DIFFERENTIAL_SCENE_H
