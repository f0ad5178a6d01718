// The snapshot writer where libpng is not available: uncompressed 24-bit BMP.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "snapshot_writer.h"

namespace korvane::av::demo {
namespace {

// Appends the lowest byte first, whatever the byte order of the machine: 54 in 4 bytes becomes 54,
// 0, 0, 0.
void PutLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

const char* SnapshotExtension() { return "bmp"; }

bool WriteSnapshot(const std::string& path, const std::vector<uint32_t>& pixels, int32_t width,
                   int32_t height, std::string* error) {
  // Rows are padded to 4 bytes and stored bottom row first, as the format requires.
  const uint32_t rowBytes = (3 * static_cast<uint32_t>(width) + 3) & ~3u;
  // For a width of 1366, 3 * 1366 = 4098 is rounded up to rows of 4100 bytes; 768 such rows make
  // 3148800.
  const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(height);
  // The file header and the info header that follows it; the pixels start right after them, at
  // offset 54.
  const uint32_t headerBytes = 14 + 40;
  std::vector<uint8_t> out;
  out.reserve(headerBytes + imageBytes);
  out.push_back('B');
  out.push_back('M');
  PutLittleEndian(out, headerBytes + imageBytes, 4);
  PutLittleEndian(out, 0, 4);
  PutLittleEndian(out, headerBytes, 4);
  PutLittleEndian(out, 40, 4);
  PutLittleEndian(out, static_cast<uint32_t>(width), 4);
  // A positive height tells readers that the bottom row comes first, which the loop below must
  // match.
  PutLittleEndian(out, static_cast<uint32_t>(height), 4);
  PutLittleEndian(out, 1, 2);   // planes
  PutLittleEndian(out, 24, 2);  // bits a pixel
  PutLittleEndian(out, 0, 4);   // no compression
  PutLittleEndian(out, imageBytes, 4);
  PutLittleEndian(out, 2835, 4);  // 72 dots an inch, both ways
  PutLittleEndian(out, 2835, 4);
  PutLittleEndian(out, 0, 4);
  PutLittleEndian(out, 0, 4);
  for (int32_t y = height - 1; y >= 0; --y) {
    const uint32_t* source = &pixels[static_cast<size_t>(y) * width];
    for (int32_t x = 0; x < width; ++x) {
      // The format wants blue first, while the source holds red in its lowest byte.
      out.push_back(static_cast<uint8_t>(source[x] >> 16));  // blue
      out.push_back(static_cast<uint8_t>(source[x] >> 8));   // green
      out.push_back(static_cast<uint8_t>(source[x]));        // red
    }
    // Zero bytes fill the row up to rowBytes, 2 of them at a width of 1366.
    out.resize(out.size() + rowBytes - 3 * static_cast<uint32_t>(width), 0);
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  // fclose stands first so that the file is closed even after a short write. It also flushes
  // buffered data, so its own failure counts as a failed write.
  if (std::fclose(file) != 0 || !written) {
    *error = path + ": writing the BMP failed";
    return false;
  }
  return true;
}

}  // namespace korvane::av::demo
