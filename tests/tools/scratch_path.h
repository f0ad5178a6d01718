// Files the demo's tests write, in the system's temporary folder. The name carries the process
// id: runs of the same test at once, on one machine, would otherwise remove each other's files.
#ifndef AVROOTVIEW_TESTS_TOOLS_SCRATCH_PATH_H
#define AVROOTVIEW_TESTS_TOOLS_SCRATCH_PATH_H

#include <filesystem>
#include <string>

namespace korvane::av::demo {

std::filesystem::path ScratchPath(const std::string& name);

}  // namespace korvane::av::demo

#endif  // AVROOTVIEW_TESTS_TOOLS_SCRATCH_PATH_H
