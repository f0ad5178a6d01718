// Pictures of the composed window on disk: PNG where libpng was found at build time, BMP
// elsewhere (the Windows cross build).
#ifndef AVROOTVIEW_TOOLS_DEMO_SNAPSHOT_WRITER_H
#define AVROOTVIEW_TOOLS_DEMO_SNAPSHOT_WRITER_H

#include <cstdint>
#include <string>
#include <vector>

namespace korvane::av::demo {

// The file name extension of the pictures this build writes, without the dot.
const char* SnapshotExtension();

// Writes width x height pixels, row by row from the top, each 0x00BBGGRR as the window's
// read-back gives them. False with *error set when the file cannot be written.
bool WriteSnapshot(const std::string& path, const std::vector<uint32_t>& pixels, int32_t width,
                   int32_t height, std::string* error);

}  // namespace korvane::av::demo

#endif  // AVROOTVIEW_TOOLS_DEMO_SNAPSHOT_WRITER_H
