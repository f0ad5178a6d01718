/*
 * Turns a picture into binary PPM bytes and back, all in memory: a short text header, then three
 * bytes a pixel, with the decoder returning nothing unless the header and the exact length both
 * fit.
 */
#include "compose/drawing/ppm_image.h"

#include <cstddef>
#include <sstream>

namespace korvane::av::testing {

std::string EncodePpm(const PpmImage& image) {
  std::string bytes = "P6\n" + std::to_string(image.width) + " " + std::to_string(image.height) +
                      "\n255\n";
  for (const COLORREF pixel : image.pixels) {
    bytes += static_cast<char>(GetRValue(pixel));
    bytes += static_cast<char>(GetGValue(pixel));
    bytes += static_cast<char>(GetBValue(pixel));
  }
  return bytes;
}

std::optional<PpmImage> DecodePpm(const std::string& bytes) {
  std::istringstream in(bytes);
  std::string magic;
  PpmImage image{};
  int maximum = 0;
  in >> magic >> image.width >> image.height >> maximum;
  // One whitespace byte separates the header from the pixels.
  if (!in || magic != "P6" || maximum != 255 || in.get() == EOF) return std::nullopt;
  // Checked before the sizes are multiplied: at the limit 3 * 4096 * 4096 is about 50 million,
  // which fits even a 32-bit size_t.
  if (image.width <= 0 || image.height <= 0 || image.width > 4096 || image.height > 4096) {
    return std::nullopt;
  }
  const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  const size_t start = static_cast<size_t>(in.tellg());
  // Both missing and extra bytes are refused: a 2x1 picture needs exactly 6.
  if (bytes.size() - start != 3 * count) return std::nullopt;
  image.pixels.resize(count);
  const auto* rgb = reinterpret_cast<const unsigned char*>(bytes.data()) + start;
  for (size_t i = 0; i < count; ++i) {
    image.pixels[i] = RGB(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
  }
  return image;
}

}  // namespace korvane::av::testing
