// Pictures in the binary PPM form (P6, 8 bits a channel): read and written with no library, so
// that the Windows and the Linux builds share one file.
#ifndef AVROOTVIEW_TESTS_COMPOSE_DRAWING_PPM_IMAGE_H
#define AVROOTVIEW_TESTS_COMPOSE_DRAWING_PPM_IMAGE_H

#include <optional>
#include <string>
#include <vector>

#include "compose/drawing/gdi_types.h"

namespace korvane::av::testing {

struct PpmImage {
  int width;
  int height;
  std::vector<COLORREF> pixels;  // row by row from the top
};

// The file's bytes for `image`.
std::string EncodePpm(const PpmImage& image);

// The picture in `bytes`, or none when they are not a whole P6 picture with a maximum of 255.
std::optional<PpmImage> DecodePpm(const std::string& bytes);

}  // namespace korvane::av::testing

#endif  // AVROOTVIEW_TESTS_COMPOSE_DRAWING_PPM_IMAGE_H
