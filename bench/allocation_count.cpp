#include "allocation_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<int64_t> gAllocations{0};

}  // namespace

// These replacements pair malloc with free; GCC sees operator new's result reach free and warns.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }

namespace korvane::av::bench {

int64_t AllocationCount() { return gAllocations.load(std::memory_order_relaxed); }

}  // namespace korvane::av::bench
