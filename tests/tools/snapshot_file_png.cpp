/*
 * Decodes a PNG file with libpng's simplified interface and packs each pixel into one integer.
 */
#include <png.h>

#include "snapshot_file.h"

namespace korvane::av::demo {

SnapshotFile ReadSnapshotFile(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  SnapshotFile file;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return file;
  // Must come before PNG_IMAGE_SIZE, which depends on the format: 3 bytes per pixel here.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return file;
  file.width = static_cast<int32_t>(image.width);
  file.height = static_cast<int32_t>(image.height);
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
    // Red goes lowest: bytes 1, 2, 3 become 0x030201.
    file.pixels.push_back(rgb[i] | rgb[i + 1] << 8 | static_cast<uint32_t>(rgb[i + 2]) << 16);
  }
  return file;
}

}  // namespace korvane::av::demo
