// The platform's part of GuardedBytes: pages that can be read and written, and one after them
// that cannot.
#ifndef AVROOTVIEW_TESTS_SUPPORT_GUARD_PAGES_H
#define AVROOTVIEW_TESTS_SUPPORT_GUARD_PAGES_H

#include <cstddef>
#include <cstdint>

namespace korvane::av::testing {

size_t PageSize();

// `pages` accessible pages followed by one inaccessible page; throws std::bad_alloc when the
// system refuses them.
uint8_t* MapGuardedPages(size_t pages);

// Gives back what MapGuardedPages(pages) returned.
void UnmapGuardedPages(uint8_t* block, size_t pages);

}  // namespace korvane::av::testing

#endif  // AVROOTVIEW_TESTS_SUPPORT_GUARD_PAGES_H
