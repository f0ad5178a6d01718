// Counts the program's heap allocations through operator new, and fails chosen ones: a program
// that links this file has its global operator new and delete replaced. For tests that hold
// the module to "no allocation per frame" and that make allocations fail.
#ifndef AVROOTVIEW_TESTS_SUPPORT_ALLOCATION_COUNTER_H
#define AVROOTVIEW_TESTS_SUPPORT_ALLOCATION_COUNTER_H

#include <cstddef>
#include <cstdint>

namespace korvane::av::testing {

// What the calling thread allocated while one lived.
class AllocationCount {
 public:
  AllocationCount();
  AllocationCount(const AllocationCount&) = delete;
  AllocationCount& operator=(const AllocationCount&) = delete;

  size_t Allocations() const;
  size_t Bytes() const;
  // The largest single request, 0 for none.
  size_t Largest() const;

 private:
  const size_t allocations_;
  const size_t bytes_;
  const size_t largestBefore_;
};

// While one lives, the calling thread's allocations fail (operator new throws std::bad_alloc)
// from the `first`-th from now on (0 for the next), `count` of them in a row; each allocation
// of at least `atLeast` bytes fails too.
class FailedAllocations {
 public:
  explicit FailedAllocations(uint64_t first, uint64_t count = 1, size_t atLeast = SIZE_MAX);
  ~FailedAllocations();
  FailedAllocations(const FailedAllocations&) = delete;
  FailedAllocations& operator=(const FailedAllocations&) = delete;

  // How many allocations it failed.
  uint64_t Failed() const;
};

}  // namespace korvane::av::testing

#endif  // AVROOTVIEW_TESTS_SUPPORT_ALLOCATION_COUNTER_H
