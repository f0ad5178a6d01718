// What the processor running the module can execute, and how a kernel asks for an instruction
// set. Kernels for an extension are compiled for it function by function, without global flags,
// so that the rest of the module runs on any processor of its family; a caller picks them at run
// time from HostCpuFeatures().
#ifndef AVROOTVIEW_CPU_CPU_FEATURES_H
#define AVROOTVIEW_CPU_CPU_FEATURES_H

// x86 kernels are built with GCC or Clang only, whose target attribute compiles them.
#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
#define AVROOTVIEW_X86 1
#define AVROOTVIEW_SSE2 __attribute__((target("sse2")))
#define AVROOTVIEW_SSSE3 __attribute__((target("ssse3")))
#endif
// The AVX-512 kernels keep sixteen and more vectors live, which only 64-bit code has registers
// for. They use byte and word lanes, the 256- and 128-bit forms and byte permutes: AVX512F, BW,
// VL and VBMI together.
#if defined(AVROOTVIEW_X86) && defined(__x86_64__)
#define AVROOTVIEW_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi")))
#endif

namespace korvane::av {

struct CpuFeatures {
  bool sse2;
  bool ssse3;
  bool avx512;
};

// Asked of the processor once; every extension is false where no kernels are built for it.
const CpuFeatures& HostCpuFeatures();

}  // namespace korvane::av

#endif  // AVROOTVIEW_CPU_CPU_FEATURES_H
