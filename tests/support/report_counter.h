// The diagnostics reports of one code, counted while the counter lives: the module's callback is
// the test's for that time, and no one's afterwards.
#ifndef AVROOTVIEW_TESTS_SUPPORT_REPORT_COUNTER_H
#define AVROOTVIEW_TESTS_SUPPORT_REPORT_COUNTER_H

#include <cstdint>

#include "korvane/av/diagnostics.h"

namespace korvane::av::testing {

class ReportCounter {
 public:
  explicit ReportCounter(int32_t code) : code_(code) { AVAPI_SetDiagnosticCallback(&Hear, this); }
  ~ReportCounter() { AVAPI_SetDiagnosticCallback(nullptr, nullptr); }
  ReportCounter(const ReportCounter&) = delete;
  ReportCounter& operator=(const ReportCounter&) = delete;

  int Reports() const { return reports_; }

 private:
  static void Hear(void* context, AVVideoRootView*, int32_t, int32_t code, const char*) {
    auto* const counter = static_cast<ReportCounter*>(context);
    if (code == counter->code_) ++counter->reports_;
  }

  const int32_t code_;
  int reports_ = 0;
};

}  // namespace korvane::av::testing

#endif  // AVROOTVIEW_TESTS_SUPPORT_REPORT_COUNTER_H
