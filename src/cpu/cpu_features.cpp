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
#ifdef AVROOTVIEW_AVX512
    // The compiler's check also asks whether the system saves the registers these use.
    found.avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                   __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi");
#endif
    return found;
  }();
  return features;
}

}  // namespace korvane::av
