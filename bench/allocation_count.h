// Counts the heap allocations of a whole program: a program that links allocation_count.cpp
// sends every operator new through a counter, so that a benchmark can report how many
// allocations one frame or one pass makes.
#ifndef AVROOTVIEW_BENCH_ALLOCATION_COUNT_H
#define AVROOTVIEW_BENCH_ALLOCATION_COUNT_H

#include <cstdint>

namespace korvane::av::bench {

// Allocations made so far by the program.
int64_t AllocationCount();

}  // namespace korvane::av::bench

#endif  // AVROOTVIEW_BENCH_ALLOCATION_COUNT_H
