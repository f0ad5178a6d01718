#include "compose/drawing/soft/dib/dib_rows.h"
#include "compose/drawing/soft/dib/dib_rows_x86.h"

namespace korvane::av::drawing::soft {

const std::vector<const DibRowKernels*>& AvailableRowKernels() {
  static const std::vector<const DibRowKernels*> sets = [] {
    std::vector<const DibRowKernels*> found{&PortableRowKernels()};
#ifdef AVROOTVIEW_DIB_ROWS_X86
    __builtin_cpu_init();
    if (__builtin_cpu_supports("sse2")) found.push_back(&Sse2RowKernels());
    if (__builtin_cpu_supports("sse2") && __builtin_cpu_supports("ssse3")) {
      found.push_back(&Ssse3RowKernels());
    }
#endif
    return found;
  }();
  return sets;
}

}  // namespace korvane::av::drawing::soft
