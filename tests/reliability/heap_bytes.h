// How much memory the process holds, for tests that look for growth.
#ifndef AVROOTVIEW_TESTS_RELIABILITY_HEAP_BYTES_H
#define AVROOTVIEW_TESTS_RELIABILITY_HEAP_BYTES_H

#include <cstddef>

namespace korvane::av::testing {

// Bytes of heap blocks in use, from the allocator that serves this build: the C library's, or
// AddressSanitizer's. Under Valgrind, whose allocator neither of them sees, it stays flat.
size_t HeapBytesInUse();

// The resident set size in bytes, for the record: it moves with what the allocator keeps.
size_t ResidentBytes();

}  // namespace korvane::av::testing

#endif  // AVROOTVIEW_TESTS_RELIABILITY_HEAP_BYTES_H
