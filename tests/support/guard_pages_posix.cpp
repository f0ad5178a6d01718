/*
 * Maps the accessible pages and the guard in one mmap block, then takes all access from the last
 * page.
 */
#include <sys/mman.h>
#include <unistd.h>

#include <new>

#include "support/guard_pages.h"

namespace korvane::av::testing {

size_t PageSize() {
  static const size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

uint8_t* MapGuardedPages(size_t pages) {
  const size_t page = PageSize();
  void* block = mmap(nullptr, (pages + 1) * page, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
  auto* bytes = static_cast<uint8_t*>(block);
  // If the guard cannot be set, the whole block is unmapped before the throw, so nothing leaks.
  if (mprotect(bytes + pages * page, page, PROT_NONE) != 0) {
    munmap(block, (pages + 1) * page);
    throw std::bad_alloc();
  }
  return bytes;
}

// The added page is the guard, unmapped with the rest.
void UnmapGuardedPages(uint8_t* block, size_t pages) { munmap(block, (pages + 1) * PageSize()); }

}  // namespace korvane::av::testing
