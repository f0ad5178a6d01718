// The module exports AVAPI_SetDiagnosticCallback from here.
#define AVROOTVIEW_DIAGNOSTICS_EXPORTING
#include "diagnostics/diagnostic_sink.h"

#include <atomic>
#include <cstdarg>
#include <mutex>

#include "diagnostics/report_text.h"

namespace korvane::av::diagnostics {
namespace {

struct Sink {
  std::mutex mutex;
  AVAPI_DiagnosticCallback callback = nullptr;
  void* context = nullptr;
  // Read without the lock on every frame, so that a host without a callback pays nothing more.
  std::atomic<bool> set{false};
};

// Made before any code runs (every member starts as a constant), so that neither the first
// report nor the first frame allocates.
Sink theSink;

}  // namespace

bool Wanted() { return theSink.set.load(std::memory_order_relaxed); }

void Deliver(AVVideoRootView* root, int32_t code, const char* message) {
  Sink& sink = theSink;
  AVAPI_DiagnosticCallback callback;
  void* context;
  {
    std::lock_guard<std::mutex> lock(sink.mutex);
    callback = sink.callback;
    context = sink.context;
  }
  if (callback != nullptr) callback(context, root, LevelOf(code), code, message);
}

void ReportWithoutRoot(int32_t code, const char* format, ...) {
  if (!Wanted()) return;
  ReportText text;
  va_list arguments;
  va_start(arguments, format);
  text.AppendV(format, arguments);
  va_end(arguments);
  Deliver(nullptr, code, text.Get());
}

int32_t LevelOf(int32_t code) {
  switch (code) {
    case DIAG_NO_VIEW:
    case DIAG_EMPTY_PICTURE:
    case DIAG_EMPTY_RECTANGLE:
    case DIAG_OFF_WINDOW:
    case DIAG_NOT_SHOWN:
      return DIAG_LEVEL_WARNING;
    default:
      return DIAG_LEVEL_ERROR;
  }
}

}  // namespace korvane::av::diagnostics

extern "C" void AVAPI_SetDiagnosticCallback(AVAPI_DiagnosticCallback callback, void* context) {
  auto& sink = korvane::av::diagnostics::theSink;
  std::lock_guard<std::mutex> lock(sink.mutex);
  sink.callback = callback;
  sink.context = context;
  sink.set.store(callback != nullptr, std::memory_order_relaxed);
}
