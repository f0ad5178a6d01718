// How a set of turning kernels becomes a RotationKernels table.
#ifndef AVROOTVIEW_FRAMES_ROTATION_SET_H
#define AVROOTVIEW_FRAMES_ROTATION_SET_H

#include <cstddef>
#include <cstdint>

#include "frames/quarter_turn.h"
#include "frames/rotate.h"

namespace korvane::av {

// The unturned copy of every set: nothing beats the C library's copy.
RotationCopy CopyUnturned;

// The table's entries over Turns, whose kernels take positive sizes only:
//   static void Quarter(const QuarterTurn& turn);
//   static void Half(uint8_t* dest, size_t destStride, const uint8_t* src, int32_t width,
//                    int32_t height);
template <typename Turns>
struct TurnEntries {
  static bool Empty(int32_t width, int32_t height) { return width <= 0 || height <= 0; }

  template <bool kClockwise>
  static void Quarter(uint8_t* dest, size_t destStride, const uint8_t* src, int32_t width,
                      int32_t height) {
    if (Empty(width, height)) return;
    Turns::Quarter(QuarterTurn{dest, destStride, src, width, height, kClockwise});
  }

  static void Half(uint8_t* dest, size_t destStride, const uint8_t* src, int32_t width,
                   int32_t height) {
    if (Empty(width, height)) return;
    Turns::Half(dest, destStride, src, width, height);
  }
};

// The set whose turns are those of Turns.
template <typename Turns>
RotationKernels MakeRotationKernels(const char* name) {
  using Entries = TurnEntries<Turns>;
  return {name,
          {CopyUnturned, Entries::template Quarter<true>, Entries::Half,
           Entries::template Quarter<false>}};
}

}  // namespace korvane::av

#endif  // AVROOTVIEW_FRAMES_ROTATION_SET_H
