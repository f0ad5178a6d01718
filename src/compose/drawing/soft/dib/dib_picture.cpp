#include "compose/drawing/soft/dib/dib_picture.h"

#include <cstdint>

namespace korvane::av::drawing::soft {

bool ReadDibPicture(const BITMAPINFO* info, const void* bits, DibPicture* picture) {
  if (info == nullptr || bits == nullptr) return false;
  const BITMAPINFOHEADER& header = info->bmiHeader;
  // A smaller header is the older core layout, whose fields sit elsewhere.
  if (header.biSize < sizeof(BITMAPINFOHEADER)) return false;
  if (header.biBitCount != 24 || header.biCompression != BI_RGB) return false;
  if (header.biWidth <= 0 || header.biHeight == 0) return false;
  // In 64 bits: biHeight may be INT32_MIN, and a row of a wide picture overflows 32 bits.
  const int64_t height = header.biHeight < 0 ? -int64_t{header.biHeight} : header.biHeight;
  if (height > INT32_MAX) return false;
  const uint64_t stride = (3 * uint64_t(header.biWidth) + 3) & ~uint64_t{3};
  if (stride * uint64_t(height) > uint64_t(PTRDIFF_MAX)) return false;
  picture->bits = static_cast<const uint8_t*>(bits);
  picture->width = header.biWidth;
  picture->height = static_cast<int32_t>(height);
  picture->stride = static_cast<size_t>(stride);
  picture->topDown = header.biHeight < 0;
  return true;
}

}  // namespace korvane::av::drawing::soft
