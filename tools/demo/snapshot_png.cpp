// The snapshot writer where libpng is available.
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "snapshot_writer.h"

namespace korvane::av::demo {
namespace {

// Everything png_write_* may leave open when it long-jumps out on an error.
struct PngFile {
  ~PngFile() {
    if (png != nullptr) png_destroy_write_struct(&png, &info);
    if (file != nullptr) std::fclose(file);
  }
  std::FILE* file = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
};

// Kept out of WriteSnapshot so that no object with a destructor lives in the frame that
// setjmp returns to twice.
bool Encode(PngFile& out, const std::vector<uint32_t>& pixels, int32_t width, int32_t height,
            std::vector<png_byte>& row) {
  if (setjmp(png_jmpbuf(out.png))) return false;
  png_init_io(out.png, out.file);
  png_set_IHDR(out.png, out.info, static_cast<png_uint_32>(width),
               static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(out.png, out.info);
  for (int32_t y = 0; y < height; ++y) {
    const uint32_t* source = &pixels[static_cast<size_t>(y) * width];
    for (int32_t x = 0; x < width; ++x) {
      row[3 * x] = static_cast<png_byte>(source[x]);            // red
      row[3 * x + 1] = static_cast<png_byte>(source[x] >> 8);   // green
      row[3 * x + 2] = static_cast<png_byte>(source[x] >> 16);  // blue
    }
    png_write_row(out.png, row.data());
  }
  png_write_end(out.png, nullptr);
  return true;
}

}  // namespace

const char* SnapshotExtension() { return "png"; }

bool WriteSnapshot(const std::string& path, const std::vector<uint32_t>& pixels, int32_t width,
                   int32_t height, std::string* error) {
  PngFile out;
  out.file = std::fopen(path.c_str(), "wb");
  if (out.file == nullptr) {
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  out.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (out.png != nullptr) out.info = png_create_info_struct(out.png);
  std::vector<png_byte> row(3 * static_cast<size_t>(width));
  if (out.info == nullptr || !Encode(out, pixels, width, height, row) ||
      std::fflush(out.file) != 0) {
    *error = path + ": writing the PNG failed";
    return false;
  }
  return true;
}

}  // namespace korvane::av::demo
