/*
 * Builds, once on the first call, the list of row loop sets that this processor can run.
 */
#include "compose/drawing/soft/dib/dib_rows.h"
#include "compose/drawing/soft/dib/dib_rows_x86.h"
#include "cpu/cpu_features.h"

namespace korvane::av::drawing::soft {

const std::vector<const DibRowKernels*>& AvailableRowKernels() {
  static const std::vector<const DibRowKernels*> sets = [] {
    // The portable set needs no processor check, so the list is never empty.
    std::vector<const DibRowKernels*> found{&PortableRowKernels()};
#ifdef AVROOTVIEW_X86
    const CpuFeatures& cpu = HostCpuFeatures();
    if (cpu.sse2) found.push_back(&Sse2RowKernels());
    if (cpu.ssse3) found.push_back(&Ssse3RowKernels());
#endif
    return found;
  }();
  return sets;
}

}  // namespace korvane::av::drawing::soft
