/*
 * Appends a dash and the process id to the name, so callers add an extension afterwards; it
 * creates no file.
 */
#include "scratch_path.h"

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

namespace korvane::av::demo {

std::filesystem::path ScratchPath(const std::string& name) {
#if defined(_WIN32)
  const long long process = _getpid();
#else
  const long long process = getpid();
#endif
  return std::filesystem::temp_directory_path() / (name + "-" + std::to_string(process));
}

}  // namespace korvane::av::demo
