// Reads a bitmap file with the platform's own loader.
#include <windows.h>

#include "bitmap_pixels_win32.h"
#include "snapshot_file.h"

namespace korvane::av::demo {

SnapshotFile ReadSnapshotFile(const std::string& path) {
  SnapshotFile file;
  // Size 0 x 0 without a default-size flag asks for the picture's own size.
  auto* bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                                                 LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  if (bitmap == nullptr) return file;
  BITMAP described{};
  GetObjectW(bitmap, sizeof described, &described);
  // The size is set only once the pixels are read, so a failure here still returns 0 x 0.
  if (ReadBitmapPixels(bitmap, described.bmWidth, described.bmHeight, file.pixels)) {
    file.width = described.bmWidth;
    file.height = described.bmHeight;
  }
  // The loaded bitmap belongs to this function and is freed on failure too.
  DeleteObject(bitmap);
  return file;
}

}  // namespace korvane::av::demo
