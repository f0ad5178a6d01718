/*
 * Lists the usable kernel sets once, on the first call; RenderFrame takes the last entry, so a
 * faster set must be pushed after slower ones.
 */
#include "cpu/cpu_features.h"
#include "frames/rotate.h"
#include "frames/rotate_ssse3.h"

namespace korvane::av {

const std::vector<const RotationKernels*>& AvailableRotationKernels() {
  static const std::vector<const RotationKernels*> sets = [] {
    std::vector<const RotationKernels*> found{&PortableRotationKernels()};
#ifdef AVROOTVIEW_X86
    if (HostCpuFeatures().ssse3) found.push_back(&Ssse3RotationKernels());
#endif
    return found;
  }();
  return sets;
}

}  // namespace korvane::av
