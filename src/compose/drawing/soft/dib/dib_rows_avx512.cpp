#include "compose/drawing/soft/dib/dib_rows_x86.h"

#ifdef AVROOTVIEW_AVX512

#include <algorithm>
#include <cstring>

#include "compose/drawing/soft/dib/dib_row_math.h"
#include "cpu/x86_intrinsics.h"

namespace korvane::av::drawing::soft {

namespace {

constexpr __mmask64 kAllBytes = ~__mmask64{0};
// Blue, green and red of every four bytes, or of every four 16-bit values.
constexpr __mmask64 kColourBytes = 0x7777777777777777ull;
constexpr __mmask32 kColourValues = 0x77777777u;

inline __mmask64 FirstBytes(size_t count) {
  return count >= 64 ? kAllBytes : (__mmask64{1} << count) - 1;
}

inline __mmask32 FirstValues(size_t count) {
  return count >= 32 ? ~__mmask32{0} : (__mmask32{1} << count) - 1;
}

// ---- Copies --------------------------------------------------------------------------------

// Sixteen pixels' 48 bytes from `src`, spread to 64: byte 4p + k is byte 3p + k, the fourth
// bytes 0. Only the first `count` pixels are read, unless kWide: then a whole vector is, which
// runs sixteen bytes past them.
template <bool kWide>
AVROOTVIEW_AVX512 inline __m512i Spread(const uint8_t* src, int32_t count) {
  alignas(64) static constexpr uint8_t kSpread[64] = {
      0,  1,  2,  0,  3,  4,  5,  0,  6,  7,  8,  0,  9,  10, 11, 0,  12, 13, 14, 0,  15, 16,
      17, 0,  18, 19, 20, 0,  21, 22, 23, 0,  24, 25, 26, 0,  27, 28, 29, 0,  30, 31, 32, 0,
      33, 34, 35, 0,  36, 37, 38, 0,  39, 40, 41, 0,  42, 43, 44, 0,  45, 46, 47, 0};
  const __m512i bytes =
      kWide ? _mm512_loadu_si512(src) : _mm512_maskz_loadu_epi8(FirstBytes(3 * size_t(count)), src);
  return _mm512_maskz_permutexvar_epi8(kColourBytes, _mm512_load_si512(kSpread), bytes);
}

// Copies pixels [from, to) of the row with ordinary stores.
AVROOTVIEW_AVX512 inline void CopyPixels(const uint8_t* src, int32_t from, int32_t to,
                                         uint8_t* dest) {
  int32_t i = from;
  // Whole vectors only while the sixteen bytes past their pixels are the row's.
  for (; i + 22 <= to; i += 16) {
    _mm512_storeu_si512(dest + 4 * size_t(i), Spread<true>(src + 3 * size_t(i), 16));
  }
  for (; i < to; i += 16) {
    const int32_t count = std::min(16, to - i);
    _mm512_mask_storeu_epi8(dest + 4 * size_t(i), FirstBytes(4 * size_t(count)),
                            Spread<false>(src + 3 * size_t(i), count));
  }
}

AVROOTVIEW_AVX512 void CopyRow(const uint8_t* src, int32_t pixels, uint8_t* dest) {
  CopyPixels(src, 0, pixels, dest);
}

AVROOTVIEW_AVX512 void CopyRowStreaming(const uint8_t* src, int32_t pixels, uint8_t* dest) {
  // Streaming stores go to whole aligned 64 bytes, sixteen pixels; a row's ends take ordinary
  // ones. Destination pixels are four bytes, so that the first aligned one is a pixel's.
  const auto misaligned = int32_t(reinterpret_cast<uintptr_t>(dest) % 64 / 4);
  const int32_t head = std::min(pixels, (16 - misaligned) % 16);
  CopyPixels(src, 0, head, dest);
  int32_t i = head;
  for (; i + 22 <= pixels; i += 16) {
    _mm512_stream_si512(reinterpret_cast<__m512i*>(dest + 4 * size_t(i)),
                        Spread<true>(src + 3 * size_t(i), 16));
  }
  CopyPixels(src, i, pixels, dest);
}

// ---- Block means ---------------------------------------------------------------------------

// Eight blocks a step. A gather puts, for each block and channel, two of the block's pixels'
// bytes side by side in a 16-bit lane, which a multiply-add with ones totals: the first gather
// takes the block's pixels 0 and 1, the second pixels 2 and 3. Lanes of the fourth channel,
// and of pixels past kAcross, are masked to 0.
template <int kAcross>
struct BoxGathers {
  static_assert(kAcross >= 1 && kAcross <= 4);
  static constexpr int32_t kPixels = 8;
  static constexpr size_t kStepBytes = 3 * kAcross * kPixels;
  // Gathers reach into a second vector when a step's bytes do not fit one.
  static constexpr bool kTwoVectors = kStepBytes > 64;
  static constexpr bool kSecondGather = kAcross > 2;

  struct Gather {
    alignas(64) uint8_t index[64];
    __mmask64 keep;
  };

  static constexpr Gather Make(int32_t firstPixel) {
    Gather gather{};
    for (int32_t block = 0; block < kPixels; ++block) {
      for (int32_t channel = 0; channel < 4; ++channel) {
        for (int32_t half = 0; half < 2; ++half) {
          const int32_t lane = 8 * block + 2 * channel + half;
          const int32_t pixel = firstPixel + half;
          if (channel == 3 || pixel >= kAcross) continue;
          gather.index[lane] = static_cast<uint8_t>(3 * (kAcross * block + pixel) + channel);
          gather.keep |= __mmask64{1} << lane;
        }
      }
    }
    return gather;
  }
};

template <int kAcross>
AVROOTVIEW_AVX512 inline __m512i Gathered(const typename BoxGathers<kAcross>::Gather& gather,
                                          __m512i low, __m512i high) {
  const __m512i index = _mm512_load_si512(gather.index);
  if constexpr (BoxGathers<kAcross>::kTwoVectors) {
    return _mm512_maskz_permutex2var_epi8(gather.keep, low, index, high);
  } else {
    return _mm512_maskz_permutexvar_epi8(gather.keep, index, low);
  }
}

// kDown is the row count when known at compile time, 0 when it is not. kWide: the step's
// vectors may be loaded whole, which runs past its bytes.
template <int kAcross, int kDown, bool kWide>
AVROOTVIEW_AVX512 inline void BoxStep(const uint8_t* const* rows, int32_t down, size_t at,
                                      size_t readEnd, const DibBox& box, uint8_t* dest,
                                      int32_t pixels) {
  using Gathers = BoxGathers<kAcross>;
  static constexpr typename Gathers::Gather kFirst = Gathers::Make(0);
  static constexpr typename Gathers::Gather kSecond = Gathers::Make(2);
  const __m512i ones = _mm512_set1_epi8(1);
  const size_t lowBytes = kWide ? 64 : std::min<size_t>(64, readEnd - at);
  const size_t highBytes = kWide ? 64 : readEnd - at - lowBytes;
  const bool ahead = at + kBoxReadAhead < readEnd;
  __m512i first = _mm512_setzero_si512(), second = first;
  for (int32_t t = 0; t < (kDown ? kDown : down); ++t) {
    const uint8_t* row = rows[t] + at;
    if (ahead) _mm_prefetch(reinterpret_cast<const char*>(row + kBoxReadAhead), _MM_HINT_T0);
    const __m512i low =
        kWide ? _mm512_loadu_si512(row) : _mm512_maskz_loadu_epi8(FirstBytes(lowBytes), row);
    __m512i high = low;
    if constexpr (Gathers::kTwoVectors) {
      high = kWide ? _mm512_loadu_si512(row + 64)
                   : _mm512_maskz_loadu_epi8(FirstBytes(highBytes), row + 64);
    }
    first =
        _mm512_add_epi16(first, _mm512_maddubs_epi16(Gathered<kAcross>(kFirst, low, high), ones));
    if constexpr (Gathers::kSecondGather) {
      second = _mm512_add_epi16(second,
                                _mm512_maddubs_epi16(Gathered<kAcross>(kSecond, low, high), ones));
    }
  }
  // Sums of a block reach 255 x 256 at most, which the 16-bit lanes hold unsigned.
  const __m512i rounded = _mm512_add_epi16(_mm512_add_epi16(first, second),
                                           _mm512_set1_epi16(static_cast<int16_t>(box.half)));
  const __m512i means = _mm512_srl_epi16(
      _mm512_mulhi_epu16(rounded, _mm512_set1_epi16(static_cast<int16_t>(box.multiplier))),
      _mm_cvtsi32_si128(box.shift));
  const __m256i bytes = _mm512_cvtepi16_epi8(_mm512_maskz_mov_epi16(kColourValues, means));
  if (kWide || pixels == Gathers::kPixels) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest), bytes);
  } else {
    _mm256_mask_storeu_epi8(dest, static_cast<__mmask32>(FirstBytes(4 * size_t(pixels))), bytes);
  }
}

template <int kAcross, int kDown>
AVROOTVIEW_AVX512 void BoxRowGathered(const uint8_t* const* rows, const DibBox& box, int32_t pixels,
                                      uint8_t* dest) {
  using Gathers = BoxGathers<kAcross>;
  constexpr size_t kLoadBytes = Gathers::kTwoVectors ? 128 : 64;
  // Local copies of known rows: stores to `dest` could otherwise alias the row pointers and force
  // them to be reloaded.
  const uint8_t* known[kDown ? kDown : 1];
  for (int32_t t = 0; t < kDown; ++t) known[t] = rows[t];
  const uint8_t* const* source = kDown ? known : rows;
  const size_t readEnd = 3 * size_t(kAcross) * size_t(pixels);
  int32_t i = 0;
  for (; i + Gathers::kPixels <= pixels; i += Gathers::kPixels) {
    const size_t at = 3 * size_t(kAcross) * size_t(i);
    if (at + kLoadBytes > readEnd) break;
    BoxStep<kAcross, kDown, true>(source, box.down, at, readEnd, box, dest + 4 * size_t(i),
                                  Gathers::kPixels);
  }
  // The last steps load no byte past the row's blocks.
  for (; i < pixels; i += Gathers::kPixels) {
    BoxStep<kAcross, kDown, false>(source, box.down, 3 * size_t(kAcross) * size_t(i), readEnd, box,
                                   dest + 4 * size_t(i), std::min(Gathers::kPixels, pixels - i));
  }
}

struct GatheredBoxRows {
  template <int kAcross, int kDown>
  static void Row(const uint8_t* const* rows, const DibBox& box, int32_t pixels, uint8_t* dest) {
    BoxRowGathered<kAcross, kDown>(rows, box, pixels, dest);
  }
};

void BoxRow(const uint8_t* const* rows, const DibBox& box, int32_t pixels, uint8_t* dest) {
  if (!BoxRowOfWidth<GatheredBoxRows, 1>(rows, box, pixels, dest)) {
    Ssse3RowKernels().box(rows, box, pixels, dest);
  }
}

// ---- Filters -------------------------------------------------------------------------------

// Eight destination pixels a group, in two halves of four: a half is sixteen 32-bit sums, of
// blue, green, red and a fourth channel that every weight leaves 0. Each tap pair of a half
// gathers the pair's two values of every sum side by side into 16-bit lanes for one
// multiply-add. A group's taps are gathered from a window of 64 values, 21 pixels, from its
// lowest tap.
constexpr int32_t kHalfPixels = 4;
constexpr int32_t kGroupPixels = 2 * kHalfPixels;
constexpr int32_t kWindowPixels = 21;
// Footprints of up to eight taps, the usual ones, get their pair count at compile time; wider
// ones are planned not at all and take the SSE2 loops.
constexpr size_t kMostPlannedPairs = 4;
// Bytes that filters of pictures' rows ask for ahead of the group they read: a picture is
// seldom in the cache, and a filter reads its row slower than the processor's own prefetching
// looks ahead.
constexpr size_t kFilterReadAhead = 2048;

// Weights that are whole multiples of this, and their sum at most kWeightOne, are small enough
// for a multiply-add of bytes: a pixel's 8-bit channels then sum in 16-bit lanes, and since the
// bits below 256 of the full sum are 0, dropping them rounds as the full sum would.
constexpr int kByteWeightBits = 8;
constexpr uint32_t kByteWeightUnit = 1u << kByteWeightBits;
// The top bit of a group's set number: its taps lie in its window, its weights are byte
// weights, and its set's byte blocks hold it as one gather and one multiply-add of bytes a tap
// pair.
constexpr uint32_t kByteWeighted = 1u << 31;

// Whether every weight of the group's pixels is a byte weight.
bool ByteWeighted(const DibTaps& columns, size_t group) {
  const size_t count = size_t(columns.count);
  const uint16_t* w = &columns.weights[group * kGroupPixels * count];
  for (int32_t i = 0; i < kGroupPixels; ++i, w += count) {
    uint32_t units = 0;
    for (size_t t = 0; t < count; ++t) {
      // The multiply-add takes its weights as signed bytes.
      if (w[t] % kByteWeightUnit != 0 || w[t] / kByteWeightUnit > INT8_MAX) return false;
      units += w[t] / kByteWeightUnit;
    }
    if (units > kWeightOne / kByteWeightUnit) return false;
  }
  return true;
}

// The group's byte blocks: per tap pair, a block of 64 byte indexes into the window, two for
// each 16-bit lane of the group's eight pixels, then a block of the byte weights they take.
void PlanByteBlocks(const DibTaps& columns, size_t group, int32_t start, DibTapBlock* block) {
  const int32_t count = columns.count;
  const int32_t* first = &columns.first[group * kGroupPixels];
  for (int32_t t = 0; t < count; t += 2, block += 2) {
    const bool both = t + 1 < count;
    for (int32_t i = 0; i < kGroupPixels; ++i) {
      const uint16_t* w = &columns.weights[(group * kGroupPixels + size_t(i)) * size_t(count)];
      for (int32_t c = 0; c < 3; ++c) {
        const int32_t lane = 4 * i + c;
        block[0].bytes[2 * lane] = uint8_t(3 * (first[i] - start + t) + c);
        block[0].bytes[2 * lane + 1] = uint8_t(3 * (first[i] - start + (both ? t + 1 : t)) + c);
        block[1].bytes[2 * lane] = uint8_t(w[t] / kByteWeightUnit);
        block[1].bytes[2 * lane + 1] = uint8_t(both ? w[t + 1] / kByteWeightUnit : 0);
      }
    }
  }
}

// A planned group's set of blocks: per tap pair, per half, a block of 32 16-bit value indexes
// into the window, then a block of sixteen weight pairs; and its byte blocks, left 0 for a set
// without byte weights. A group whose taps spread wider than a window has start -1. Groups
// that gather alike share a set: a scale of a small ratio repeats every group or every few, and
// its sets then stay in the first-level cache.
void PlanColumns(DibTaps& columns) {
  // Sets this many back are looked at for one that is alike.
  constexpr size_t kRecentSets = 8;
  DibTapPlan& plan = columns.plan;
  const int32_t count = columns.count;
  const size_t pairs = size_t(count + 1) / 2;
  const size_t setBlocks = pairs * 4;
  const size_t byteSetBlocks = pairs * 2;
  const size_t groups = pairs <= kMostPlannedPairs ? columns.first.size() / kGroupPixels : 0;
  plan.starts.resize(groups);
  plan.sets.resize(groups);
  plan.blocks.clear();
  plan.byteBlocks.clear();
  for (size_t g = 0; g < groups; ++g) {
    const int32_t* first = &columns.first[g * kGroupPixels];
    const auto [low, high] = std::minmax_element(first, first + kGroupPixels);
    const int32_t start = *low;
    plan.starts[g] = *high + count - start <= kWindowPixels ? start : -1;
    const bool byteWeighted = plan.starts[g] >= 0 && ByteWeighted(columns, g);
    const size_t at = plan.blocks.size();
    const size_t byteAt = plan.byteBlocks.size();
    plan.blocks.resize(at + setBlocks);
    plan.byteBlocks.resize(byteAt + byteSetBlocks);
    if (byteWeighted) PlanByteBlocks(columns, g, start, &plan.byteBlocks[byteAt]);
    DibTapBlock* block = &plan.blocks[at];
    for (size_t p = 0; p < pairs; ++p) {
      for (int32_t half = 0; half < 2; ++half, block += 2) {
        uint16_t index[32] = {};
        uint32_t weights[16] = {};
        for (int32_t k = 0; k < kHalfPixels; ++k) {
          const int32_t i = kHalfPixels * half + k;
          const uint16_t* w = &columns.weights[(g * kGroupPixels + size_t(i)) * size_t(count)];
          const int32_t t = int32_t(2 * p);
          const bool both = t + 1 < count;
          for (int32_t c = 0; c < 3; ++c) {
            const int32_t lane = 4 * k + c;
            index[2 * lane] = uint16_t(3 * (first[i] - start + t) + c);
            // A pair without a second tap gathers the first twice, at weight 0.
            index[2 * lane + 1] = uint16_t(3 * (first[i] - start + (both ? t + 1 : t)) + c);
            weights[lane] = w[t] | uint32_t(both ? w[t + 1] : 0) << 16;
          }
        }
        std::memcpy(block[0].bytes, index, sizeof index);
        std::memcpy(block[1].bytes, weights, sizeof weights);
      }
    }
    // The new set, or a recent one alike, which the new one then gives back.
    const size_t made = at / setBlocks;
    plan.sets[g] = uint32_t(made);
    const auto alike = [&](size_t set) {
      return std::memcmp(&plan.blocks[set * setBlocks], &plan.blocks[at],
                         setBlocks * sizeof(DibTapBlock)) == 0 &&
             std::memcmp(&plan.byteBlocks[set * byteSetBlocks], &plan.byteBlocks[byteAt],
                         byteSetBlocks * sizeof(DibTapBlock)) == 0;
    };
    for (size_t back = 1; back <= std::min(kRecentSets, made); ++back) {
      if (alike(made - back)) {
        plan.sets[g] = uint32_t(made - back);
        plan.blocks.resize(at);
        plan.byteBlocks.resize(byteAt);
        break;
      }
    }
    if (byteWeighted) plan.sets[g] |= kByteWeighted;
  }
  plan.plannedBy = PlanColumns;
}

// A group's window: 64 values from `at`, of which `available` lie in the row. 8-bit values fill
// one vector, 16-bit values two.
template <bool kWide>
AVROOTVIEW_AVX512 inline void LoadWindow(const uint8_t* at, size_t available, __m512i& low,
                                         __m512i&) {
  low = kWide ? _mm512_loadu_si512(at) : _mm512_maskz_loadu_epi8(FirstBytes(available), at);
}

template <bool kWide>
AVROOTVIEW_AVX512 inline void LoadWindow(const uint16_t* at, size_t available, __m512i& low,
                                         __m512i& high) {
  if (kWide) {
    low = _mm512_loadu_si512(at);
    high = _mm512_loadu_si512(at + 32);
    return;
  }
  low = _mm512_maskz_loadu_epi16(FirstValues(available), at);
  high = _mm512_maskz_loadu_epi16(FirstValues(available > 32 ? available - 32 : 0), at + 32);
}

// The pair's values in 16-bit lanes: a byte goes into the low half of its lane.
AVROOTVIEW_AVX512 inline __m512i GatherPair(const uint8_t*, __m512i index, __m512i low, __m512i) {
  return _mm512_maskz_permutexvar_epi8(0x5555555555555555ull, index, low);
}

AVROOTVIEW_AVX512 inline __m512i GatherPair(const uint16_t*, __m512i index, __m512i low,
                                            __m512i high) {
  return _mm512_permutex2var_epi16(low, index, high);
}

// Both halves' sums, shifted down, as 32 16-bit values in pixel order: the pack interleaves the
// halves pixel by pixel, within each 128-bit lane, and the permute puts them back.
AVROOTVIEW_AVX512 inline __m512i GroupValues(__m512i first, __m512i second, int drop) {
  const __m512i packed = _mm512_packs_epi32(_mm512_sra_epi32(first, _mm_cvtsi32_si128(drop)),
                                            _mm512_sra_epi32(second, _mm_cvtsi32_si128(drop)));
  return _mm512_permutexvar_epi64(_mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7), packed);
}

AVROOTVIEW_AVX512 inline void StoreGroup(__m512i values, uint8_t* dest) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest), _mm512_cvtepi16_epi8(values));
}

AVROOTVIEW_AVX512 inline void StoreGroup(__m512i values, uint16_t* dest) {
  _mm512_storeu_si512(dest, values);
}

// A set of blocks, loaded: runs of groups that share one gather with it from registers.
template <size_t kPairs>
struct LoadedSet {
  __m512i index[kPairs][2];
  __m512i weights[kPairs][2];

  AVROOTVIEW_AVX512 void Load(const DibTapBlock* blocks) {
    for (size_t p = 0; p < kPairs; ++p, blocks += 4) {
      for (size_t half = 0; half < 2; ++half) {
        index[p][half] = _mm512_load_si512(blocks[2 * half].bytes);
        weights[p][half] = _mm512_load_si512(blocks[2 * half + 1].bytes);
      }
    }
  }
};

template <size_t kPairs, bool kWide, typename In, typename Out>
AVROOTVIEW_AVX512 inline void FilterGroup(const In* window, size_t available,
                                          const LoadedSet<kPairs>& set, Out* dest) {
  __m512i low, high = _mm512_setzero_si512();
  LoadWindow<kWide>(window, available, low, high);
  const __m512i half = _mm512_set1_epi32(static_cast<int>(RoundingHalf<In, Out>()));
  __m512i first = half, second = half;
  for (size_t p = 0; p < kPairs; ++p) {
    const __m512i a = GatherPair(window, set.index[p][0], low, high);
    const __m512i b = GatherPair(window, set.index[p][1], low, high);
    first = _mm512_add_epi32(first, _mm512_madd_epi16(a, set.weights[p][0]));
    second = _mm512_add_epi32(second, _mm512_madd_epi16(b, set.weights[p][1]));
  }
  StoreGroup(GroupValues(first, second, DropBits<In, Out>()), dest);
}

// Destination pixels [from, to) one at a time: out of the group loop, whose registers it would
// otherwise take.
template <typename In, typename Out>
__attribute__((noinline)) void FilterEachPixel(const In* src, const DibTaps& columns, size_t from,
                                               size_t to, Out* dest) {
  const size_t count = size_t(columns.count);
  for (size_t i = from; i < to; ++i) {
    FilterPixel(src + 3 * size_t(columns.first[i]), &columns.weights[i * count], count,
                dest + 4 * i);
  }
}

// An address, not a pointer: it may lie past the row, which a prefetch does not mind.
AVROOTVIEW_AVX512 inline void ReadAhead(const uint8_t* window) {
  _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(window) +
                                             kFilterReadAhead),
               _MM_HINT_T0);
}

// From group g on, the groups of set `word` (byte weighted) whose whole window lies in the row,
// into `dest`, the filter's row; returns the group after them.
template <size_t kPairs, typename Out>
AVROOTVIEW_AVX512 size_t FilterByteGroups(const uint8_t* src, const DibTapPlan& plan,
                                          size_t rowValues, size_t g, Out* dest) {
  const int32_t* const starts = plan.starts.data();
  const uint32_t* const sets = plan.sets.data();
  const size_t groups = plan.starts.size();
  const uint32_t word = sets[g];
  const DibTapBlock* blocks = &plan.byteBlocks[size_t(word & ~kByteWeighted) * 2 * kPairs];
  __m512i index[kPairs], weights[kPairs];
  for (size_t p = 0; p < kPairs; ++p) {
    index[p] = _mm512_load_si512(blocks[2 * p].bytes);
    weights[p] = _mm512_load_si512(blocks[2 * p + 1].bytes);
  }
  constexpr int kDrop = DropBits<uint8_t, Out>() - kByteWeightBits;
  // Rounding is then a half of what is left, or nothing if no bit is left to drop.
  static_assert(kDrop == 0 ? RoundingHalf<uint8_t, Out>() < kByteWeightUnit
                           : RoundingHalf<uint8_t, Out>() % kByteWeightUnit == 0);
  const __m512i half =
      _mm512_set1_epi16(kDrop ? int16_t(RoundingHalf<uint8_t, Out>() / kByteWeightUnit) : 0);
  for (; g < groups && sets[g] == word; ++g) {
    const size_t at = 3 * size_t(starts[g]);
    if (at + 64 > rowValues) break;
    // Byte weights mostly come with enlargements by powers of two, whose groups move on by 12
    // bytes or fewer: every fourth group's read-ahead still reaches every line, at a quarter of
    // the cost, which a loop this short feels.
    if ((g & 3) == 0) ReadAhead(src + at);
    const __m512i window = _mm512_loadu_si512(src + at);
    __m512i sums = half;
    for (size_t p = 0; p < kPairs; ++p) {
      sums = _mm512_add_epi16(
          sums, _mm512_maddubs_epi16(_mm512_permutexvar_epi8(index[p], window), weights[p]));
    }
    StoreGroup(kDrop ? _mm512_srli_epi16(sums, kDrop) : sums, dest + 4 * kGroupPixels * g);
  }
  return g;
}

template <size_t kPairs, typename In, typename Out>
AVROOTVIEW_AVX512 void FilterGroups(const In* src, const DibTaps& columns, Out* dest) {
  // Locals: stores to `dest` could otherwise alias the tables and force them to be reloaded.
  const int32_t* const starts = columns.plan.starts.data();
  const uint32_t* const sets = columns.plan.sets.data();
  const size_t groups = columns.plan.starts.size();
  const DibTapBlock* const blockSets = columns.plan.blocks.data();
  // The row holds the values of the span; a window that would run past them is loaded masked.
  const size_t rowValues = 3 * size_t(columns.span);
  LoadedSet<kPairs> set;
  uint32_t loaded = ~uint32_t{0};
  for (size_t g = 0; g < groups; ++g) {
    if constexpr (sizeof(In) == 1) {
      if ((sets[g] & kByteWeighted) != 0) {
        const size_t next = FilterByteGroups<kPairs>(src, columns.plan, rowValues, g, dest);
        // A run stops short of a window that runs past the row, which the loop below loads.
        if (next > g) {
          g = next - 1;
          continue;
        }
      }
    }
    Out* out = dest + 4 * kGroupPixels * g;
    const int32_t start = starts[g];
    const uint32_t number = sets[g] & ~kByteWeighted;
    if (number != loaded) {
      loaded = number;
      set.Load(blockSets + size_t(loaded) * 4 * kPairs);
    }
    const size_t at = 3 * size_t(start);
    if (sizeof(In) == 1 && start >= 0) ReadAhead(reinterpret_cast<const uint8_t*>(src + at));
    if (start >= 0 && at + 64 <= rowValues) {
      FilterGroup<kPairs, true>(src + at, 64, set, out);
    } else if (start >= 0) {
      FilterGroup<kPairs, false>(src + at, rowValues - at, set, out);
    } else {
      FilterEachPixel(src, columns, kGroupPixels * g, kGroupPixels * (g + 1), dest);
    }
  }
  FilterEachPixel(src, columns, groups * kGroupPixels, columns.first.size(), dest);
}

inline void SseFilter(const uint8_t* src, const DibTaps& columns, uint8_t* dest) {
  Sse2RowKernels().filter8To8(src, columns, dest);
}
inline void SseFilter(const uint8_t* src, const DibTaps& columns, uint16_t* dest) {
  Sse2RowKernels().filter8To16(src, columns, dest);
}
inline void SseFilter(const uint16_t* src, const DibTaps& columns, uint8_t* dest) {
  Sse2RowKernels().filter16To8(src, columns, dest);
}

template <typename In, typename Out>
void Filter(const In* src, const DibTaps& columns, Out* dest) {
  switch ((columns.count + 1) / 2) {
    case 1:
      return FilterGroups<1>(src, columns, dest);
    case 2:
      return FilterGroups<2>(src, columns, dest);
    case 3:
      return FilterGroups<3>(src, columns, dest);
    case 4:
      return FilterGroups<4>(src, columns, dest);
    default:
      return SseFilter(src, columns, dest);
  }
}

// ---- Blends --------------------------------------------------------------------------------

// Thirty-two values of a row from `at`, the first `count` of them, as 16-bit lanes.
AVROOTVIEW_AVX512 inline __m512i LoadValues(const uint8_t* at, size_t count) {
  if (count >= 32)
    return _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)));
  return _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(FirstValues(count), at));
}

AVROOTVIEW_AVX512 inline __m512i LoadValues(const uint16_t* at, size_t count) {
  if (count >= 32) return _mm512_loadu_si512(at);
  return _mm512_maskz_loadu_epi16(FirstValues(count), at);
}

AVROOTVIEW_AVX512 inline void StoreValues(__m512i words, size_t count, uint8_t* at) {
  const __m256i bytes = _mm512_cvtepi16_epi8(words);
  if (count >= 32) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), bytes);
  } else {
    _mm256_mask_storeu_epi8(at, FirstValues(count), bytes);
  }
}

AVROOTVIEW_AVX512 inline void StoreValues(__m512i words, size_t count, uint16_t* at) {
  if (count >= 32) {
    _mm512_storeu_si512(at, words);
  } else {
    _mm512_mask_storeu_epi16(at, FirstValues(count), words);
  }
}

// Values [at, at + n) of the destination from the pairs, n at most 32, as 16-bit lanes;
// kWhole when n is 32.
template <bool kWhole, size_t kPairs, typename In, typename Out>
AVROOTVIEW_AVX512 inline __m512i BlendedValues(const RowPair<In>* pairs, size_t count, size_t at,
                                               size_t n) {
  const __m512i half = _mm512_set1_epi32(static_cast<int>(RoundingHalf<In, Out>()));
  __m512i low = half, high = half;
  for (size_t p = 0; p < (kPairs ? kPairs : count); ++p) {
    const __m512i a = LoadValues(pairs[p].a + at, kWhole ? 32 : n);
    const __m512i b = LoadValues(pairs[p].b + at, kWhole ? 32 : n);
    const __m512i weights = _mm512_set1_epi32(static_cast<int>(pairs[p].weights));
    low = _mm512_add_epi32(low, _mm512_madd_epi16(_mm512_unpacklo_epi16(a, b), weights));
    high = _mm512_add_epi32(high, _mm512_madd_epi16(_mm512_unpackhi_epi16(a, b), weights));
  }
  // Within each 128-bit lane the low sums are values 0 to 3 and the high ones 4 to 7, which the
  // pack puts back in order.
  constexpr int kDrop = DropBits<In, Out>();
  return _mm512_packs_epi32(_mm512_srai_epi32(low, kDrop), _mm512_srai_epi32(high, kDrop));
}

// Values [from, to) of the destination, with ordinary stores.
template <size_t kPairs, typename In, typename Out>
AVROOTVIEW_AVX512 inline void BlendRange(const RowPair<In>* pairs, size_t count, size_t from,
                                         size_t to, Out* dest) {
  size_t i = from;
  for (; i + 32 <= to; i += 32) {
    StoreValues(BlendedValues<true, kPairs, In, Out>(pairs, count, i, 32), 32, dest + i);
  }
  if (i < to) {
    StoreValues(BlendedValues<false, kPairs, In, Out>(pairs, count, i, to - i), to - i, dest + i);
  }
}

// kPairs is the pair count when known at compile time, 0 when it is not. kStreaming: the
// destination's whole aligned 64 bytes take stores that bypass the caches.
template <size_t kPairs, bool kStreaming, typename In, typename Out>
AVROOTVIEW_AVX512 void BlendValues(const RowPair<In>* rowPairs, size_t count, size_t values,
                                   Out* dest) {
  // A local copy of known pairs: stores to `dest` could otherwise alias them and force them to
  // be reloaded.
  RowPair<In> known[kPairs ? kPairs : 1];
  for (size_t p = 0; p < kPairs; ++p) known[p] = rowPairs[p];
  const RowPair<In>* pairs = kPairs ? known : rowPairs;
  if constexpr (!kStreaming) {
    BlendRange<kPairs>(pairs, count, 0, values, dest);
  } else {
    static_assert(sizeof(Out) == 1);
    const size_t head = std::min(values, (64 - reinterpret_cast<uintptr_t>(dest) % 64) % 64);
    BlendRange<kPairs>(pairs, count, 0, head, dest);
    size_t i = head;
    // The byte pack interleaves the two halves eight values at a time, within each 128-bit
    // lane; the permute puts them back in order.
    const __m512i order = _mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7);
    for (; i + 64 <= values; i += 64) {
      const __m512i first = BlendedValues<true, kPairs, In, Out>(pairs, count, i, 32);
      const __m512i second = BlendedValues<true, kPairs, In, Out>(pairs, count, i + 32, 32);
      _mm512_stream_si512(reinterpret_cast<__m512i*>(dest + i),
                          _mm512_permutexvar_epi64(order, _mm512_packus_epi16(first, second)));
    }
    BlendRange<kPairs>(pairs, count, i, values, dest);
  }
}

template <bool kStreaming, typename In, typename Out>
AVROOTVIEW_AVX512 void Blend(const In* const* rows, const uint16_t* weights, int32_t count,
                             size_t values, Out* dest) {
  RowPair<In> pairs[kMostRowPairs];
  const size_t pairCount = PairRows(rows, weights, count, pairs);
  // The portable loops give the same bytes.
  if (pairCount == 0) return PortableBlend(rows, weights, count, values, dest);
  // The bilinear case gets a loop without a pair loop inside.
  if (pairCount == 1) return BlendValues<1, kStreaming>(pairs, 1, values, dest);
  BlendValues<0, kStreaming>(pairs, pairCount, values, dest);
}

// The values of both destination rows of a blendTwice16To8 from value i of its two rows, as
// 16-bit lanes: from one load of each row for both sums.
struct WeightedTwice {
  RowPair<uint16_t> one;
  RowPair<uint16_t> other;

  AVROOTVIEW_AVX512 void operator()(size_t i, __m512i& first, __m512i& second) const {
    first = BlendedValues<true, 1, uint16_t, uint8_t>(&one, 1, i, 32);
    second = BlendedValues<true, 1, uint16_t, uint8_t>(&other, 1, i, 32);
  }
};

// The same for a doubling, whose destination rows weigh the nearer of their two rows 3/4 and
// the other 1/4. With S = 3 near + far the blend's sum is 2^13 S, and with its half and 22 bits
// dropped, ((S >> 2) + 64) >> 7, where S >> 2 is near + ((far - near) >> 2): 16-bit lanes
// hold every step, without the multiply-adds.
struct DoublingTwice {
  static constexpr uint32_t kQuarter = kWeightOne / 4;
  static constexpr int kDrop = DropBits<uint16_t, uint8_t>() - (kWeightBits - 2) - 2;
  static_assert(kDrop > 0);
  const uint16_t* a;
  const uint16_t* b;
  bool firstNearA;
  bool secondNearA;

  // 1 if the row's weights are 3/4 on a, 0 if on b, -1 if they are not a doubling's.
  static int NearA(const uint16_t* weights) {
    if (weights[0] == 3 * kQuarter && weights[1] == kQuarter) return 1;
    if (weights[0] == kQuarter && weights[1] == 3 * kQuarter) return 0;
    return -1;
  }

  AVROOTVIEW_AVX512 static __m512i Row(__m512i near, __m512i far) {
    const __m512i quarters =
        _mm512_add_epi16(near, _mm512_srai_epi16(_mm512_sub_epi16(far, near), 2));
    return _mm512_srli_epi16(_mm512_add_epi16(quarters, _mm512_set1_epi16(1 << (kDrop - 1))),
                             kDrop);
  }

  AVROOTVIEW_AVX512 void operator()(size_t i, __m512i& first, __m512i& second) const {
    const __m512i va = _mm512_loadu_si512(a + i);
    const __m512i vb = _mm512_loadu_si512(b + i);
    first = firstNearA ? Row(va, vb) : Row(vb, va);
    second = secondNearA ? Row(va, vb) : Row(vb, va);
  }
};

// Values [head, values) of both destination rows, whole vectors by `twice` and the rest by the
// plain pairs `one` and `other`.
template <bool kStreaming, typename Twice>
AVROOTVIEW_AVX512 void BlendTwiceFrom(const Twice& twice, const RowPair<uint16_t>& one,
                                      const RowPair<uint16_t>& other, size_t head, size_t values,
                                      uint8_t* destFirst, uint8_t* destSecond) {
  size_t i = head;
  if constexpr (kStreaming) {
    // As in BlendValues: the permute undoes the byte pack's interleaving.
    const __m512i order = _mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7);
    for (; i + 64 <= values; i += 64) {
      __m512i a, b, c, d;
      twice(i, a, c);
      twice(i + 32, b, d);
      _mm512_stream_si512(reinterpret_cast<__m512i*>(destFirst + i),
                          _mm512_permutexvar_epi64(order, _mm512_packus_epi16(a, b)));
      _mm512_stream_si512(reinterpret_cast<__m512i*>(destSecond + i),
                          _mm512_permutexvar_epi64(order, _mm512_packus_epi16(c, d)));
    }
  } else {
    for (; i + 32 <= values; i += 32) {
      __m512i a, c;
      twice(i, a, c);
      StoreValues(a, 32, destFirst + i);
      StoreValues(c, 32, destSecond + i);
    }
  }
  BlendRange<1>(&one, 1, i, values, destFirst);
  BlendRange<1>(&other, 1, i, values, destSecond);
}

// Both destination rows of a blendTwice16To8: the two sums of each vector of values come from
// one load of each row.
template <bool kStreaming>
AVROOTVIEW_AVX512 void BlendTwice(const uint16_t* const* rows, const uint16_t* first,
                                  const uint16_t* second, size_t values, uint8_t* destFirst,
                                  uint8_t* destSecond) {
  const RowPair<uint16_t> one = {rows[0], rows[1], first[0] | uint32_t(first[1]) << 16};
  const RowPair<uint16_t> other = {rows[0], rows[1], second[0] | uint32_t(second[1]) << 16};
  const auto misalignment = [](const uint8_t* dest) {
    return reinterpret_cast<uintptr_t>(dest) % 64;
  };
  // Streaming stores need the rows' 64-byte blocks to start at the same values.
  if (kStreaming && misalignment(destFirst) != misalignment(destSecond)) {
    BlendValues<1, true>(&one, 1, values, destFirst);
    BlendValues<1, true>(&other, 1, values, destSecond);
    return;
  }
  const size_t head = kStreaming ? std::min(values, (64 - misalignment(destFirst)) % 64) : 0;
  BlendRange<1>(&one, 1, 0, head, destFirst);
  BlendRange<1>(&other, 1, 0, head, destSecond);
  const int firstNearA = DoublingTwice::NearA(first);
  const int secondNearA = DoublingTwice::NearA(second);
  if (firstNearA >= 0 && secondNearA >= 0) {
    const DoublingTwice doubling = {rows[0], rows[1], firstNearA == 1, secondNearA == 1};
    return BlendTwiceFrom<kStreaming>(doubling, one, other, head, values, destFirst, destSecond);
  }
  BlendTwiceFrom<kStreaming>(WeightedTwice{one, other}, one, other, head, values, destFirst,
                             destSecond);
}

}  // namespace

const DibRowKernels& Avx512RowKernels() {
  static const DibRowKernels kernels = [] {
    DibRowKernels set = Ssse3RowKernels();
    set.name = "avx512";
    set.copy = CopyRow;
    set.copyStreaming = CopyRowStreaming;
    set.blend8To16 = Blend<false, uint8_t, uint16_t>;
    set.blend16To8 = Blend<false, uint16_t, uint8_t>;
    set.blend16To8Streaming = Blend<true, uint16_t, uint8_t>;
    set.blendTwice16To8 = BlendTwice<false>;
    set.blendTwice16To8Streaming = BlendTwice<true>;
    set.box = BoxRow;
    set.filter8To8 = Filter<uint8_t, uint8_t>;
    set.filter8To16 = Filter<uint8_t, uint16_t>;
    set.filter16To8 = Filter<uint16_t, uint8_t>;
    set.plan = PlanColumns;
    return set;
  }();
  return kernels;
}

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_AVX512
