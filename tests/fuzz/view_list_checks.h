// The rules a root view's view list keeps after any sequence of calls, checked from outside.
#ifndef AVROOTVIEW_TESTS_FUZZ_VIEW_LIST_CHECKS_H
#define AVROOTVIEW_TESTS_FUZZ_VIEW_LIST_CHECKS_H

#include <optional>
#include <string>
#include <vector>

#include "state/view_entry.h"

namespace korvane::av::fuzzing {

// The first broken rule, described, or none: keys unique, no empty identifier, at most one
// fullscreen view, zOrder ascending as unsigned, and every stored picture described by its
// header and backed by at least the padded bytes that the header declares.
std::optional<std::string> CheckViewList(const std::vector<ViewEntry>& views);

}  // namespace korvane::av::fuzzing

#endif  // AVROOTVIEW_TESTS_FUZZ_VIEW_LIST_CHECKS_H
