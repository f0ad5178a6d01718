// How a set of turning kernels becomes a RotationKernels table.
#ifndef AVROOTVIEW_FRAMES_ROTATION_SET_H
#define AVROOTVIEW_FRAMES_ROTATION_SET_H

#include <cstddef>
#include <cstdint>

#include "frames/quarter_turn.h"
#include "frames/rotate.h"

namespace korvane::av {

// The table's entries over Turns, whose kernels take positive sizes only:
//   static void Quarter(const QuarterTurn& turn);
//   static void Half(uint8_t* dest, size_t destStride, const uint8_t* src, int32_t width,
//                    int32_t height);
template <typename Turns>
struct TurnEntries {
  static bool Empty(int32_t width, int32_t height) { return width <= 0 || height <= 0; }

  static void Clockwise(uint8_t* dest, size_t destStride, const uint8_t* src, int32_t width,
                        int32_t height) {
    if (Empty(width, height)) return;
    Turns::Quarter(QuarterTurn{dest, destStride, src, width, height, true});
  }

  static void Half(uint8_t* dest, size_t destStride, const uint8_t* src, int32_t width,
                   int32_t height) {
    if (Empty(width, height)) return;
    Turns::Half(dest, destStride, src, width, height);
  }

  static void CounterClockwise(uint8_t* dest, size_t destStride, const uint8_t* src, int32_t width,
                               int32_t height) {
    if (Empty(width, height)) return;
    Turns::Quarter(QuarterTurn{dest, destStride, src, width, height, false});
  }
};

// A set whose turns are those of Turns and whose unturned copy is `unturned`.
template <typename Turns>
RotationKernels MakeRotationKernels(const char* name, RotationCopy* unturned) {
  return {name,
          {unturned, TurnEntries<Turns>::Clockwise, TurnEntries<Turns>::Half,
           TurnEntries<Turns>::CounterClockwise}};
}

}  // namespace korvane::av

#endif  // AVROOTVIEW_FRAMES_ROTATION_SET_H
