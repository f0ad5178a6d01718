/*
 * Builds the AVX-512 set from its two turning kernels; MakeRotationKernels adds the unturned copy
 * and the checks that keep empty sizes from them.
 */
#include "frames/rotate_x86.h"

#ifdef AVROOTVIEW_AVX512

#include "frames/rotation_set.h"

namespace korvane::av {
namespace {

struct Avx512Turns {
  static constexpr auto Quarter = CopyQuarterTurnAvx512;
  static constexpr auto Half = CopyHalfTurnAvx512;
};

}  // namespace

const RotationKernels& Avx512RotationKernels() {
  static const RotationKernels kernels = MakeRotationKernels<Avx512Turns>("avx512");
  return kernels;
}

}  // namespace korvane::av

#endif  // AVROOTVIEW_AVX512
