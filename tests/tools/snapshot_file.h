// Reads a snapshot the demo wrote, with a reader independent of the demo's writer.
#ifndef AVROOTVIEW_TESTS_TOOLS_SNAPSHOT_FILE_H
#define AVROOTVIEW_TESTS_TOOLS_SNAPSHOT_FILE_H

#include <cstdint>
#include <string>
#include <vector>

namespace korvane::av::demo {

struct SnapshotFile {
  int32_t width = 0;
  int32_t height = 0;
  // Row by row from the top, 0x00BBGGRR.
  std::vector<uint32_t> pixels;
};

// The picture in the file; width and height 0 when it cannot be read.
SnapshotFile ReadSnapshotFile(const std::string& path);

}  // namespace korvane::av::demo

#endif  // AVROOTVIEW_TESTS_TOOLS_SNAPSHOT_FILE_H
