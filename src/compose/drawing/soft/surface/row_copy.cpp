#include "compose/drawing/soft/surface/row_copy.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "cpu/cpu_features.h"
#ifdef AVROOTVIEW_X86
#include "cpu/x86_intrinsics.h"
#endif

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

#ifdef AVROOTVIEW_X86
namespace {

AVROOTVIEW_SSE2 void CopyRowStreamingSse2(uint8_t* dest, const uint8_t* src, size_t bytes) {
  // Streaming stores go to whole aligned 16 bytes; the row's ends take ordinary ones.
  const size_t head = std::min(bytes, (16 - reinterpret_cast<uintptr_t>(dest) % 16) % 16);
  std::memcpy(dest, src, head);
  size_t done = head;
  for (; done + 16 <= bytes; done += 16) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(dest + done),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + done)));
  }
  std::memcpy(dest + done, src + done, bytes - done);
}

// A function of its own: 32-bit x86 has the fence only where SSE is asked for.
AVROOTVIEW_SSE2 void StreamingFence() { _mm_sfence(); }

}  // namespace
#endif

void CopyRowStreaming(uint8_t* dest, const uint8_t* src, size_t bytes) {
#ifdef AVROOTVIEW_X86
  if (HostCpuFeatures().sse2) return CopyRowStreamingSse2(dest, src, bytes);
#endif
  CopyRow(dest, src, bytes);
}

void StreamingDone() {
#ifdef AVROOTVIEW_X86
  if (HostCpuFeatures().sse2) StreamingFence();
#endif
}

}  // namespace korvane::av::drawing::soft
