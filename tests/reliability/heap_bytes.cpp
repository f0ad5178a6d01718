#include "heap_bytes.h"

#include <malloc.h>
#include <unistd.h>

#include <fstream>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define AVROOTVIEW_TESTS_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define AVROOTVIEW_TESTS_ASAN 1
#endif

#if defined(AVROOTVIEW_TESTS_ASAN)
// From the sanitizer runtime; declared here because not every compiler ships its header.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace korvane::av::testing {

size_t HeapBytesInUse() {
#if defined(AVROOTVIEW_TESTS_ASAN)
  return __sanitizer_get_current_allocated_bytes();
#else
  // Blocks from the heap and blocks mapped on their own: which one a large block comes from
  // changes as the allocator tunes its threshold.
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0;
  size_t resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace korvane::av::testing
