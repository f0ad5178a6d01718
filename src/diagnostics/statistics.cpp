#include "diagnostics/statistics.h"

#include <cstddef>
#include <cstring>

namespace korvane::av::diagnostics {

// The record crosses from one compiler to another on Windows: it must be laid out alike by all.
static_assert(offsetof(AVAPI_Statistics, framesReceived) == 8);
static_assert(sizeof(AVAPI_Statistics) == 8 + 14 * 8);

int32_t CopyStatistics(const AVAPI_Statistics& counters, AVAPI_Statistics* out) {
  constexpr size_t kFirstCounter = offsetof(AVAPI_Statistics, framesReceived);
  if (out == nullptr || out->size < kFirstCounter + sizeof(uint64_t)) return 0;
  // Whole counters only: a size that ends inside one leaves it out.
  const size_t countersWanted = (out->size - kFirstCounter) / sizeof(uint64_t);
  const size_t countersKnown = (sizeof(AVAPI_Statistics) - kFirstCounter) / sizeof(uint64_t);
  const size_t bytes =
      kFirstCounter +
      sizeof(uint64_t) * (countersWanted < countersKnown ? countersWanted : countersKnown);
  std::memcpy(reinterpret_cast<unsigned char*>(out) + kFirstCounter,
              reinterpret_cast<const unsigned char*>(&counters) + kFirstCounter,
              bytes - kFirstCounter);
  out->size = static_cast<uint32_t>(bytes);
  return 1;
}

}  // namespace korvane::av::diagnostics
