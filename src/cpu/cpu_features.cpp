#include "cpu/cpu_features.h"

namespace korvane::av {

const CpuFeatures& HostCpuFeatures() {
  static const CpuFeatures features = [] {
    CpuFeatures found{};
#ifdef AVROOTVIEW_X86
    __builtin_cpu_init();
    found.sse2 = __builtin_cpu_supports("sse2");
    // Every SSSE3 kernel also uses SSE2 instructions.
    found.ssse3 = found.sse2 && __builtin_cpu_supports("ssse3");
#endif
    return found;
  }();
  return features;
}

}  // namespace korvane::av
