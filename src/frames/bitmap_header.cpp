#include "frames/bitmap_header.h"

#include <cstring>

namespace korvane::av {

void UpdateBitmapHeader(ViewEntry& entry, int32_t width, int32_t height) {
  const auto newWidth = static_cast<uint32_t>(width);
  const auto newHeight = static_cast<uint32_t>(height);
  if (entry.frameWidth == newWidth && entry.frameHeight == newHeight) return;
  entry.frameWidth = newWidth;
  entry.frameHeight = newHeight;
  std::memset(&entry.bitmapInfo, 0, sizeof entry.bitmapInfo);
  BITMAPINFOHEADER& header = entry.bitmapInfo.bmiHeader;
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = width;
  // Negative: the first stored row is the top one. Negated as unsigned so that no height
  // can overflow.
  header.biHeight = static_cast<LONG>(0u - newHeight);
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
}

}  // namespace korvane::av
