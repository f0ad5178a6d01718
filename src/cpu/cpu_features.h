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

namespace korvane::av {

struct CpuFeatures {
  bool sse2;
  bool ssse3;
};

// Asked of the processor once; every extension is false where no kernels are built for it.
const CpuFeatures& HostCpuFeatures();

}  // namespace korvane::av

#endif  // AVROOTVIEW_CPU_CPU_FEATURES_H
