/*
 * Commits the accessible pages and the guard as one VirtualAlloc region, then makes its last page
 * inaccessible.
 */
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <new>

#include "support/guard_pages.h"

namespace korvane::av::testing {

size_t PageSize() {
  static const size_t size = [] {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return static_cast<size_t>(info.dwPageSize);
  }();
  return size;
}

uint8_t* MapGuardedPages(size_t pages) {
  const size_t page = PageSize();
  auto* bytes = static_cast<uint8_t*>(
      VirtualAlloc(nullptr, (pages + 1) * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  if (bytes == nullptr) throw std::bad_alloc();
  // VirtualProtect fails without a place to store the old protection, though it is not used here.
  DWORD previous = 0;
  if (!VirtualProtect(bytes + pages * page, page, PAGE_NOACCESS, &previous)) {
    VirtualFree(bytes, 0, MEM_RELEASE);
    throw std::bad_alloc();
  }
  return bytes;
}

// MEM_RELEASE demands size 0 and frees the whole region, so the page count is not needed.
void UnmapGuardedPages(uint8_t* block, size_t) { VirtualFree(block, 0, MEM_RELEASE); }

}  // namespace korvane::av::testing
