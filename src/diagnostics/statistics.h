// A root view's counters, handed to a host whose record may be older or newer than ours.
#ifndef AVROOTVIEW_DIAGNOSTICS_STATISTICS_H
#define AVROOTVIEW_DIAGNOSTICS_STATISTICS_H

#include <cstdint>

#include "korvane/av/diagnostics.h"

namespace korvane::av::diagnostics {

// Copies as many of `counters` as `out->size` holds and sets `out->size` to the bytes written:
// 1. 0, with nothing written, for a null record or one too small for a single counter.
int32_t CopyStatistics(const AVAPI_Statistics& counters, AVAPI_Statistics* out);

}  // namespace korvane::av::diagnostics

#endif  // AVROOTVIEW_DIAGNOSTICS_STATISTICS_H
