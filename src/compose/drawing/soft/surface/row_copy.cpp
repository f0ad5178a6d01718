#include "compose/drawing/soft/surface/row_copy.h"

#include <cstring>

namespace korvane::av::drawing::soft {

void CopyRow(uint8_t* dest, const uint8_t* src, size_t bytes) {
  // Not one memcpy of the whole row: for long copies the C library uses the processor's string
  // move, which on some processors runs ten times slower when the destination lies a few bytes
  // past the source modulo 4 KiB, a distance that two heap blocks easily have. Fixed 64-byte
  // blocks compile to vector loads and stores whose speed does not depend on it.
  constexpr size_t kBlock = 64;
  size_t done = 0;
  for (; done + kBlock <= bytes; done += kBlock) std::memcpy(dest + done, src + done, kBlock);
  std::memcpy(dest + done, src + done, bytes - done);
}

}  // namespace korvane::av::drawing::soft
