/*
 * Replaces the global operator new and delete so that heap requests pass through Allocate, which
 * first asks ShouldFail and then adds the request to the calling thread's counts. AllocationCount
 * remembers those counts when built and reports the difference; FailedAllocations arms the failure
 * fields and disarms them when destroyed. Both work on the thread that uses them, so an object has
 * to be built, read and destroyed on one thread.
 */
#include "support/allocation_counter.h"

#include <cstdlib>
#ifdef _WIN32
#include <malloc.h>
#endif
#include <new>

namespace korvane::av::testing {
namespace {

// Per thread, so that a thread of the test runner or of the module elsewhere changes nothing.
struct ThreadCounts {
  size_t allocations = 0;
  size_t bytes = 0;
  size_t largest = 0;
  // Failing: allocations before the first failure, failures left, and the size that fails.
  bool failing = false;
  uint64_t untilFailure = 0;
  uint64_t failuresLeft = 0;
  size_t failFrom = SIZE_MAX;
  uint64_t failed = 0;
};

thread_local ThreadCounts counts;

// With first 2 and count 1, two requests pass while untilFailure falls to 0, the third fails and
// takes failuresLeft to 0, and later ones pass.
bool ShouldFail(size_t size) {
  if (!counts.failing) return false;
  // Tested before the counters, so a request failed for its size uses up neither of them.
  if (size >= counts.failFrom) return true;
  if (counts.untilFailure > 0) {
    --counts.untilFailure;
    return false;
  }
  if (counts.failuresLeft == 0) return false;
  --counts.failuresLeft;
  return true;
}

// A failed request adds to failed alone, not to allocations or bytes.
void* Allocate(size_t size, size_t alignment) {
  if (ShouldFail(size)) {
    ++counts.failed;
    return nullptr;
  }
  ++counts.allocations;
  counts.bytes += size;
  if (size > counts.largest) counts.largest = size;
  // Raised after counting, so an empty request counts as 0 bytes but still gets a block of its
  // own.
  if (size == 0) size = 1;
  if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
#ifdef _WIN32
  // The platform's C library has no aligned_alloc: its aligned blocks need a free of their own.
  return _aligned_malloc(size, alignment);
#else
  // The size is rounded up to a multiple of the alignment: 100 bytes at 64 become 163 / 64 * 64 =
  // 128.
  return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
#endif
}

void FreeAligned(void* memory) {
#ifdef _WIN32
  _aligned_free(memory);
#else
  std::free(memory);
#endif
}

void* AllocateOrThrow(size_t size, size_t alignment) {
  void* memory = Allocate(size, alignment);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

}  // namespace

AllocationCount::AllocationCount()
    : allocations_(counts.allocations), bytes_(counts.bytes), largestBefore_(counts.largest) {
  // Unlike the running totals, a maximum cannot be had by subtraction, so it starts again from 0.
  counts.largest = 0;
}

size_t AllocationCount::Allocations() const { return counts.allocations - allocations_; }
size_t AllocationCount::Bytes() const { return counts.bytes - bytes_; }
size_t AllocationCount::Largest() const { return counts.largest; }

FailedAllocations::FailedAllocations(uint64_t first, uint64_t count, size_t atLeast) {
  counts.failing = true;
  counts.untilFailure = first;
  counts.failuresLeft = count;
  counts.failFrom = atLeast;
  counts.failed = 0;
}

FailedAllocations::~FailedAllocations() { counts.failing = false; }

uint64_t FailedAllocations::Failed() const { return counts.failed; }

}  // namespace korvane::av::testing

using korvane::av::testing::Allocate;
using korvane::av::testing::AllocateOrThrow;
using korvane::av::testing::FreeAligned;

// Alignment 0 leads Allocate to malloc, which is why the plain deletes below can use free.
void* operator new(size_t size) { return AllocateOrThrow(size, 0); }
void* operator new[](size_t size) { return AllocateOrThrow(size, 0); }
void* operator new(size_t size, std::align_val_t alignment) {
  return AllocateOrThrow(size, static_cast<size_t>(alignment));
}
void* operator new[](size_t size, std::align_val_t alignment) {
  return AllocateOrThrow(size, static_cast<size_t>(alignment));
}
// The nothrow forms skip AllocateOrThrow and hand the null back to the caller.
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { FreeAligned(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { FreeAligned(memory); }
void operator delete(void* memory, size_t, std::align_val_t) noexcept { FreeAligned(memory); }
void operator delete[](void* memory, size_t, std::align_val_t) noexcept { FreeAligned(memory); }
