// A root view's counters for hosts in GCC's C++ ABI, whose root views are GDIVideoRootViews. The
// module in the platform's ABI has its own root view object, and its own way to them.
#define AVROOTVIEW_DIAGNOSTICS_EXPORTING
#include "diagnostics/statistics.h"
#include "korvane/av/diagnostics.h"
#include "rootview/gdi_video_root_view.h"

extern "C" int32_t AVAPI_GetStatistics(korvane::av::AVVideoRootView* root,
                                       AVAPI_Statistics* stats) {
  if (root == nullptr) return 0;
  auto* const view = static_cast<korvane::av::GDIVideoRootView*>(root);
  return korvane::av::diagnostics::CopyStatistics(view->State().statistics, stats);
}
