// The module-wide receiver of reports: the host's callback and its context.
#ifndef AVROOTVIEW_DIAGNOSTICS_DIAGNOSTIC_SINK_H
#define AVROOTVIEW_DIAGNOSTICS_DIAGNOSTIC_SINK_H

#include <cstdint>

#include "korvane/av/diagnostics.h"

namespace korvane::av::diagnostics {

// Whether a host has set a callback; reports are worth making only then.
bool Wanted();

// Hands one report to the host's callback, if one is set. The callback runs after the sink's
// lock is let go, so it may set another callback or report nothing at all.
void Deliver(AVVideoRootView* root, int32_t code, const char* message);

// For causes that belong to no root view (a window that could not be attached): formats the
// sentence and delivers it with a null root, every time it is called.
void ReportWithoutRoot(int32_t code, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The level each code is reported at.
int32_t LevelOf(int32_t code);

}  // namespace korvane::av::diagnostics

#endif  // AVROOTVIEW_DIAGNOSTICS_DIAGNOSTIC_SINK_H
