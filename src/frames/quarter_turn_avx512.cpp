#include "frames/rotate_x86.h"

#ifdef AVROOTVIEW_AVX512

#include <algorithm>
#include <cstdint>

#include "frames/avx512_pixels.h"

namespace korvane::av {
namespace {

// Blocks of sixteen destination rows by sixteen pixels: sixteen source lines of sixteen pixels,
// transposed in registers.
constexpr int32_t kBlock = kAvx512Pixels;
// Bands of this many destination rows are turned one after the other. Within a band the walk goes
// down the destination columns, and at each step turns the band's blocks side by side: the step
// reads 192 bytes of each of sixteen source rows, whole cache lines that no later step reads again,
// and writes on along each of the band's rows where the step before stopped.
constexpr int32_t kBandRows = 4 * kBlock;
// Frames larger than this outgrow a core's second-level cache, and the walk asks two steps ahead
// for the lines it will read and write: the processor's own prefetching does not follow sixty-four
// rows written side by side, and each line that comes from the shared cache or from memory stalls
// the walk. A frame that fits the shared cache is no exception: what else runs, and what the host
// did since the last frame, decide whether the lines are still there, and a full-HD frame walked
// without the prefetches took from one to five times as long from process to process. Smaller
// frames, which the second-level cache keeps, run faster without the extra instructions, and
// store each block row with one masked store: it saves instructions, and so time, while the
// destination's lines are near, and costs time when they come from further.
constexpr size_t kPrefetchFrameBytes = size_t{1} << 20;
constexpr int32_t kPrefetchSteps = 2;
// Half a block line: eight pixels, read as 32 bytes.
constexpr int32_t kHalfPixels = kBlock / 2;
constexpr size_t kHalfBytes = 32;
constexpr int32_t kPixelSize = int32_t(kPixelBytes);

// The first transpose step, which pairs source lines i and i + 8, is made by the loads: register i
// takes the first eight pixels of both lines, register i + 8 the last eight, each line's pixels in
// one 32-byte half. Pixel k of such a register lies at byte Gapped(k).
constexpr int32_t Gapped(int32_t pixel) {
  return pixel < kHalfPixels ? kPixelSize * pixel
                             : int32_t(kHalfBytes) + kPixelSize * (pixel - kHalfPixels);
}
constexpr int32_t Packed(int32_t pixel) { return kPixelSize * pixel; }

// The byte indexes of one transpose step for two-register byte permutes: bytes 0 to 63 name the
// first register, 64 to 127 the second. The step at distance d takes rows i and i + d and puts the
// blocks of d pixels that lie at even block positions of the result from the first and the rest
// from the second: `low` for row i, `high` for row i + d. The results are packed.
struct TransposeStep {
  alignas(64) uint8_t low[64];
  alignas(64) uint8_t high[64];
};

template <typename Position>
constexpr TransposeStep MakeStep(int32_t distance, Position position) {
  TransposeStep step{};
  for (int32_t p = 0; p < kBlock; ++p) {
    const int32_t pairStart = p / (2 * distance) * 2 * distance;
    const int32_t within = p % (2 * distance);
    const bool second = within >= distance;
    const int32_t lowPixel = second ? pairStart + within - distance : pairStart + within;
    const int32_t highPixel = second ? pairStart + within : pairStart + distance + within;
    for (int32_t k = 0; k < kPixelSize; ++k) {
      step.low[3 * p + k] = static_cast<uint8_t>((second ? 64 : 0) + position(lowPixel) + k);
      step.high[3 * p + k] = static_cast<uint8_t>((second ? 64 : 0) + position(highPixel) + k);
    }
  }
  return step;
}

constexpr TransposeStep kSteps[] = {MakeStep(4, Gapped), MakeStep(2, Packed), MakeStep(1, Packed)};

// The step tables, loaded once a call and kept in registers.
struct StepIndexes {
  AVROOTVIEW_AVX512 StepIndexes() {
    for (int32_t s = 0; s < 3; ++s) {
      low[s] = _mm512_load_si512(kSteps[s].low);
      high[s] = _mm512_load_si512(kSteps[s].high);
    }
  }
  __m512i low[3];
  __m512i high[3];
};

template <int32_t kDistance>
AVROOTVIEW_AVX512 inline void TransposeStepAt(__m512i (&rows)[kBlock], __m512i low, __m512i high) {
#pragma GCC unroll 16
  for (int32_t i = 0; i < kBlock; ++i) {
    if (i & kDistance) continue;
    const __m512i first = _mm512_permutex2var_epi8(rows[i], low, rows[i + kDistance]);
    rows[i + kDistance] = _mm512_permutex2var_epi8(rows[i], high, rows[i + kDistance]);
    rows[i] = first;
  }
}

// The turn's numbers as locals: every store through the destination could change the record's
// fields, as far as the compiler knows, and they would be read again after each one.
struct Walk {
  Walk(const QuarterTurn& turn, bool forward, bool masked)
      : dest(turn.dest),
        destStride(turn.destStride),
        src(turn.src),
        srcStride(SourceStride(turn)),
        srcBytes(SourceStride(turn) * static_cast<size_t>(turn.height)),
        width(turn.width),
        height(turn.height),
        forward(forward),
        masked(masked) {}

  uint8_t* dest;
  size_t destStride;
  const uint8_t* src;
  size_t srcStride;
  size_t srcBytes;
  int32_t width;
  int32_t height;
  // Whether the walk goes along the destination rows from their start, so that the bytes after a
  // block are written later.
  bool forward;
  // Whether whole blocks store their rows with masked stores.
  bool masked;
};

// `address` moved on by `step` bytes. The empty statement hides the result from the compiler,
// which would otherwise make the sixteen lines of a block sixteen offsets from one base, kept on
// the stack for want of registers: a block then took more instructions to find its lines than to
// move them. An integer, since a block's last step goes past the frame, where no pointer may.
inline uintptr_t Stepped(uintptr_t address, ptrdiff_t step) {
  address += static_cast<uintptr_t>(step);
  __asm__("" : "+r"(address));
  return address;
}

// The source pixel that starts line i of the block at destination (r, c), `rows` pixels wide. Line
// i is destination column c + i; its pixels run along destination rows r onwards for a clockwise
// turn, and backwards from r + rows - 1 for a counter-clockwise one.
template <bool kClockwise>
inline const uint8_t* BlockSource(const Walk& walk, int32_t r, int32_t c, int32_t rows, int32_t i) {
  const int32_t row = kClockwise ? walk.height - 1 - c - i : c + i;
  const int32_t column = kClockwise ? r : walk.width - r - rows;
  return walk.src + static_cast<size_t>(row) * walk.srcStride + kPixelBytes * size_t(column);
}

// How a block reads and writes: kWhole when it is sixteen rows by sixteen pixels; kWide when every
// half line of it may be read as a whole 32 bytes, which runs on past its pixels. The choice is
// made once a block: the compiler would turn a choice made line by line into masked loads
// throughout, which the processor runs much slower when they miss the cache.
template <bool kWhole, bool kWide>
struct BlockShape {};

// Turns the block of `rows` destination rows and `cols` pixels at destination (r, c), both at most
// sixteen.
template <bool kClockwise, bool kWhole, bool kWide>
AVROOTVIEW_AVX512 __attribute__((always_inline)) inline void TurnBlock(const Walk& walk,
                                                                       const StepIndexes& steps,
                                                                       int32_t r, int32_t c,
                                                                       int32_t rows, int32_t cols,
                                                                       BlockShape<kWhole, kWide>) {
  if (kWhole) rows = cols = kBlock;
  const size_t destStride = walk.destStride;
  const auto stride = static_cast<ptrdiff_t>(walk.srcStride);
  const ptrdiff_t srcStep = kClockwise ? -stride : stride;
  const uint8_t* const line0 = BlockSource<kClockwise>(walk, r, c, rows, 0);
  // Lines i and i + 8.
  uintptr_t line[2] = {reinterpret_cast<uintptr_t>(line0),
                       reinterpret_cast<uintptr_t>(line0) + uintptr_t(kHalfPixels * srcStep)};
  __m512i lines[kBlock];
#pragma GCC unroll 8
  for (int32_t i = 0; i < kHalfPixels; ++i) {
    __m256i half[4];
#pragma GCC unroll 2
    for (int32_t pair = 0; pair < 2; ++pair) {
      const auto* const p = reinterpret_cast<const uint8_t*>(line[pair]);
      line[pair] = Stepped(line[pair], srcStep);
      if (!kWhole && i + pair * kHalfPixels >= cols) {
        half[pair] = half[pair + 2] = _mm256_setzero_si256();
        continue;
      }
      half[pair] = LoadEightPixels(p, rows, kWide);
      half[pair + 2] = LoadEightPixels(p + kPixelBytes * kHalfPixels, rows - kHalfPixels, kWide);
    }
    lines[i] = _mm512_inserti64x4(_mm512_castsi256_si512(half[0]), half[1], 1);
    lines[i + kHalfPixels] = _mm512_inserti64x4(_mm512_castsi256_si512(half[2]), half[3], 1);
  }
  TransposeStepAt<4>(lines, steps.low[0], steps.high[0]);
  TransposeStepAt<2>(lines, steps.low[1], steps.high[1]);
  TransposeStepAt<1>(lines, steps.low[2], steps.high[2]);
  const ptrdiff_t destStep = kClockwise ? ptrdiff_t(destStride) : -ptrdiff_t(destStride);
  const int32_t firstRow = kClockwise ? r : r + rows - 1;
  uintptr_t row = reinterpret_cast<uintptr_t>(walk.dest + kPixelBytes * size_t(c) +
                                               static_cast<size_t>(firstRow) * destStride);
#pragma GCC unroll 16
  for (int32_t j = 0; j < kBlock; ++j) {
    if (!kWhole && j >= rows) break;
    auto* const p = reinterpret_cast<uint8_t*>(row);
    row = Stepped(row, destStep);
    if (cols == kBlock) {
      StoreSixteen(p, lines[j], walk.masked);
    } else {
      StorePixels(p, lines[j], cols);
    }
  }
}

// The blocks at the picture's edges, and those whose lines end too near the end of the source to be
// read whole: few, and kept out of the walk's loop.
template <bool kClockwise>
AVROOTVIEW_AVX512 __attribute__((noinline)) void TurnEdgeBlock(const Walk& walk,
                                                               const StepIndexes& steps, int32_t r,
                                                               int32_t c, int32_t rows,
                                                               int32_t cols, bool wide) {
  if (wide) {
    TurnBlock<kClockwise>(walk, steps, r, c, rows, cols, BlockShape<false, true>());
  } else {
    TurnBlock<kClockwise>(walk, steps, r, c, rows, cols, BlockShape<false, false>());
  }
}

template <bool kClockwise>
AVROOTVIEW_AVX512 __attribute__((always_inline)) inline void TurnAnyBlock(
    const Walk& walk, const StepIndexes& steps, int32_t r, int32_t c, int32_t rows, int32_t cols) {
  // The line that lies furthest into the source: the last source row's for a clockwise turn, which
  // reads rows upwards, the block's last row's for a counter-clockwise one. Its second half is read
  // from 24 bytes in, 32 bytes long.
  const uint8_t* furthest = BlockSource<kClockwise>(walk, r, c, rows, kClockwise ? 0 : cols - 1);
  const bool wide =
      size_t(furthest - walk.src) + kPixelBytes * kHalfPixels + kHalfBytes <= walk.srcBytes;
  if (rows == kBlock && cols == kBlock && wide) {
    TurnBlock<kClockwise>(walk, steps, r, c, rows, cols, BlockShape<true, true>());
  } else {
    TurnEdgeBlock<kClockwise>(walk, steps, r, c, rows, cols, wide);
  }
}

// Asks for the lines that the band step at destination column `ahead` will read and write, block
// `index` of the band's `blocks` taking its share: part of the sixteen source lines, and its own
// destination rows, `rows` from r. Spread between the blocks, the prefetches run faster than all at
// once, which hold up the blocks' own loads. In a whole band the numbers are constants and the
// source loops unroll. Always inlined: the compiler counts a function that only prefetches as one
// without effects, and drops the calls to it.
template <bool kClockwise, bool kWholeBand>
__attribute__((always_inline)) inline void PrefetchShare(const Walk& walk, int32_t band,
                                                         int32_t bandRows, int32_t ahead,
                                                         int32_t index, int32_t blocks, int32_t r,
                                                         int32_t rows) {
  if (kWholeBand) {
    bandRows = kBandRows;
    blocks = kBandRows / kBlock;
    rows = kBlock;
  }
  const int32_t firstLine = kBlock * index / blocks;
  const int32_t lines = kBlock * (index + 1) / blocks - firstLine;
  const auto stride = static_cast<ptrdiff_t>(walk.srcStride);
  const ptrdiff_t srcStep = kClockwise ? -stride : stride;
  const uint8_t* const source = BlockSource<kClockwise>(walk, band, ahead, bandRows, firstLine);
#pragma GCC unroll 4
  for (int32_t i = 0; i < lines; ++i) {
#pragma GCC unroll 3
    for (int32_t b = 0; b < kPixelSize * bandRows; b += 64) {
      _mm_prefetch(reinterpret_cast<const char*>(source + i * srcStep + b), _MM_HINT_T0);
    }
  }
  // Of the block's bytes in a destination row, the one the walk reaches last: the line of the
  // other end is the line the step before asked for, or this same one.
  const size_t last = walk.forward ? kPixelBytes * kBlock - 1 : 0;
  const uint8_t* const dest = walk.dest + kPixelBytes * size_t(ahead) + last;
  for (int32_t j = r; j < r + rows; ++j) {
    _mm_prefetch(reinterpret_cast<const char*>(dest + size_t(j) * walk.destStride), _MM_HINT_T0);
  }
}

template <bool kClockwise, bool kPrefetch>
AVROOTVIEW_AVX512 void TurnBands(const QuarterTurn& turn) {
  // Frames turned clockwise are walked from the destination rows' ends back, which reads the source
  // from its first row to its last: reading upwards ran slower at every size.
  constexpr bool kBackward = kClockwise;
  const Walk walk(turn, !kBackward, !kPrefetch);
  const StepIndexes steps;
  // Destination rows are source columns: width of them, each height pixels long. The bands are
  // taken from the source's right side to its left, and each step reads its part of a source row
  // from left to right: walked the other way, large frames turn at half the speed, the processor's
  // own prefetching working against the walk. For a clockwise turn that is from the last band up,
  // and a band's blocks from its first row down; for a counter-clockwise one the other way round.
  const int32_t lastBand = (walk.width - 1) / kBandRows * kBandRows;
  for (int32_t n = 0; n <= lastBand; n += kBandRows) {
    const int32_t band = kClockwise ? lastBand - n : n;
    const int32_t bandRows = std::min(kBandRows, walk.width - band);
    const int32_t lastBlock = band + (bandRows - 1) / kBlock * kBlock;
    const int32_t blocks = (bandRows + kBlock - 1) / kBlock;
    const int32_t lastStep = (walk.height - 1) / kBlock * kBlock;
    for (int32_t k = 0; k <= lastStep; k += kBlock) {
      const int32_t c = kBackward ? lastStep - k : k;
      const int32_t ahead = kBackward ? c - kPrefetchSteps * kBlock : c + kPrefetchSteps * kBlock;
      const bool prefetch = kPrefetch && ahead >= 0 && ahead + kBlock <= walk.height;
      const int32_t cols = std::min(kBlock, walk.height - c);
      for (int32_t m = band; m <= lastBlock; m += kBlock) {
        const int32_t r = kClockwise ? m : lastBlock - (m - band);
        const int32_t rows = std::min(kBlock, walk.width - r);
        if (prefetch) {
          const int32_t index = (m - band) / kBlock;
          if (bandRows == kBandRows) {
            PrefetchShare<kClockwise, true>(walk, band, bandRows, ahead, index, blocks, r, rows);
          } else {
            PrefetchShare<kClockwise, false>(walk, band, bandRows, ahead, index, blocks, r, rows);
          }
        }
        TurnAnyBlock<kClockwise>(walk, steps, r, c, rows, cols);
      }
    }
  }
}

}  // namespace

AVROOTVIEW_AVX512 void CopyQuarterTurnAvx512(const QuarterTurn& turn) {
  const bool large = SourceStride(turn) * static_cast<size_t>(turn.height) > kPrefetchFrameBytes;
  if (turn.clockwise) {
    large ? TurnBands<true, true>(turn) : TurnBands<true, false>(turn);
  } else {
    large ? TurnBands<false, true>(turn) : TurnBands<false, false>(turn);
  }
}

}  // namespace korvane::av

#endif  // AVROOTVIEW_AVX512
