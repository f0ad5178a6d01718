#include "frames/rotate_x86.h"

#ifdef AVROOTVIEW_AVX512

#include <algorithm>

#include "frames/avx512_pixels.h"

namespace korvane::av {
namespace {

// Blocks of sixteen destination rows by sixteen pixels: sixteen source rows of sixteen pixels,
// one vector each, transposed in registers.
constexpr int32_t kBlock = kAvx512Pixels;
// Blocks ahead whose source lines are asked for: the walk up or down the source columns meets a
// new line at every row, more than the processor's own prefetching keeps up with.
constexpr int32_t kPrefetchBlocks = 4;
// A source line that starts this many bytes into a cache line is read from the line's start:
// its 48 bytes then lie in that one line, which the walk through memory reaches in one access
// instead of two. Lines of a picture held at 16-byte alignment start there in one block in four.
constexpr size_t kLineLead = 16;

// The byte indexes of one transpose step for two-register byte permutes: bytes 0 to 63 name the
// first register, 64 to 127 the second. The step at distance d takes rows i and i + d and puts
// the blocks of d pixels that lie at even block positions of the result from the first and the
// rest from the second: `low` for row i, `high` for row i + d. The rows' pixels start `lead`
// bytes into the registers.
struct TransposeStep {
  alignas(64) uint8_t low[64];
  alignas(64) uint8_t high[64];
};

constexpr TransposeStep MakeStep(int32_t distance, int32_t lead = 0) {
  TransposeStep step{};
  for (int32_t p = 0; p < kBlock; ++p) {
    const int32_t pairStart = p / (2 * distance) * 2 * distance;
    const int32_t within = p % (2 * distance);
    const bool second = within >= distance;
    const int32_t lowPixel = second ? pairStart + within - distance : pairStart + within;
    const int32_t highPixel = second ? pairStart + within : pairStart + distance + within;
    for (int32_t k = 0; k < 3; ++k) {
      step.low[3 * p + k] = static_cast<uint8_t>((second ? 64 : 0) + lead + 3 * lowPixel + k);
      step.high[3 * p + k] = static_cast<uint8_t>((second ? 64 : 0) + lead + 3 * highPixel + k);
    }
  }
  return step;
}

constexpr TransposeStep kSteps[] = {MakeStep(8), MakeStep(4), MakeStep(2), MakeStep(1)};
constexpr TransposeStep kLeadStep = MakeStep(8, kLineLead);

template <int32_t kDistance>
AVROOTVIEW_AVX512 inline void TransposeStepAt(__m512i (&rows)[kBlock], const TransposeStep& step) {
  const __m512i low = _mm512_load_si512(step.low);
  const __m512i high = _mm512_load_si512(step.high);
#pragma GCC unroll 16
  for (int32_t i = 0; i < kBlock; ++i) {
    if (i & kDistance) continue;
    const __m512i first = _mm512_permutex2var_epi8(rows[i], low, rows[i + kDistance]);
    rows[i + kDistance] = _mm512_permutex2var_epi8(rows[i], high, rows[i + kDistance]);
    rows[i] = first;
  }
}

// Afterwards row j holds pixel j of every row: pixel i of it is what pixel j of row i was. The
// rows' pixels start kLineLead bytes in when kLead.
template <bool kLead>
AVROOTVIEW_AVX512 inline void Transpose(__m512i (&rows)[kBlock]) {
  TransposeStepAt<8>(rows, kLead ? kLeadStep : kSteps[0]);
  TransposeStepAt<4>(rows, kSteps[1]);
  TransposeStepAt<2>(rows, kSteps[2]);
  TransposeStepAt<1>(rows, kSteps[3]);
}

// The turn's numbers as locals: every store through the destination could change the record's
// fields, as far as the compiler knows, and they would be read again after each one.
struct Walk {
  explicit Walk(const QuarterTurn& turn)
      : dest(turn.dest),
        destStride(turn.destStride),
        src(turn.src),
        srcStride(SourceStride(turn)),
        srcBytes(SourceStride(turn) * static_cast<size_t>(turn.height)),
        width(turn.width),
        height(turn.height) {}

  uint8_t* dest;
  size_t destStride;
  const uint8_t* src;
  size_t srcStride;
  size_t srcBytes;
  int32_t width;
  int32_t height;
};

// The source pixel that starts block row i of the block at destination (r, c), `rows` pixels
// wide. Block row i is destination column c + i; its pixels run along destination rows r
// onwards for a clockwise turn, and backwards from r + rows - 1 for a counter-clockwise one.
template <bool kClockwise>
inline const uint8_t* BlockSource(const Walk& walk, int32_t r, int32_t c, int32_t rows, int32_t i) {
  const int32_t row = kClockwise ? walk.height - 1 - c - i : c + i;
  const int32_t column = kClockwise ? r : walk.width - r - rows;
  return walk.src + static_cast<size_t>(row) * walk.srcStride + kPixelBytes * size_t(column);
}

// How a block reads and writes: kWhole when it is sixteen rows by sixteen pixels; kWide when
// every source line of it may be read as a whole vector, which runs on past its pixels; kLead
// when a whole block's lines are read from kLineLead bytes before them. The choice is made once
// a block: the compiler would turn a choice made line by line into masked loads throughout,
// which the processor runs much slower when they miss the cache.
template <bool kWhole, bool kWide, bool kLead = false>
struct BlockShape {};

// Turns the block of `rows` destination rows and `cols` pixels at destination (r, c), both at
// most sixteen.
template <bool kClockwise, bool kWhole, bool kWide, bool kLead>
AVROOTVIEW_AVX512 inline void TurnBlock(const Walk& walk, int32_t r, int32_t c, int32_t rows,
                                        int32_t cols, BlockShape<kWhole, kWide, kLead>) {
  if (kWhole) rows = cols = kBlock;
  __m512i lines[kBlock];
#pragma GCC unroll 16
  for (int32_t i = 0; i < kBlock; ++i) {
    if (!kWhole && i >= cols) {
      lines[i] = _mm512_setzero_si512();
      continue;
    }
    const uint8_t* line = BlockSource<kClockwise>(walk, r, c, rows, i);
    lines[i] = LoadPixels(kLead ? line - kLineLead : line, rows, kWide);
  }
  Transpose<kLead>(lines);
  // A whole block may store the sixteen bytes after its pixels: the next block along the row
  // writes them later, when the row goes on that far.
  const bool spill = cols == kBlock && c + kBlock + 6 <= walk.height;
  uint8_t* const first = walk.dest + kPixelBytes * size_t(c);
#pragma GCC unroll 16
  for (int32_t j = 0; j < kBlock; ++j) {
    if (!kWhole && j >= rows) break;
    const int32_t row = kClockwise ? r + j : r + rows - 1 - j;
    uint8_t* p = first + static_cast<size_t>(row) * walk.destStride;
    if (cols == kBlock) {
      StoreSixteen(p, lines[j], spill);
    } else {
      StorePixels(p, lines[j], cols);
    }
  }
}

template <bool kClockwise>
AVROOTVIEW_AVX512 void TurnAnyBlock(const Walk& walk, int32_t r, int32_t c, int32_t rows,
                                    int32_t cols) {
  // The line that lies furthest into the source: the last source row's for a clockwise turn,
  // which reads rows upwards, the block's last row's for a counter-clockwise one.
  const uint8_t* furthest = BlockSource<kClockwise>(walk, r, c, rows, kClockwise ? 0 : cols - 1);
  const bool wide = size_t(furthest - walk.src) + kAvx512Bytes <= walk.srcBytes;
  // The lines share their place in a cache line when the source stride is whole lines; the
  // nearest one read from kLineLead bytes before it must still be inside the source.
  const uint8_t* nearest = BlockSource<kClockwise>(walk, r, c, rows, kClockwise ? cols - 1 : 0);
  const bool lead = walk.srcStride % kAvx512Bytes == 0 &&
                    reinterpret_cast<uintptr_t>(nearest) % kAvx512Bytes == kLineLead &&
                    size_t(nearest - walk.src) >= kLineLead;
  if (rows == kBlock && cols == kBlock && wide && lead) {
    TurnBlock<kClockwise>(walk, r, c, rows, cols, BlockShape<true, true, true>());
  } else if (rows == kBlock && cols == kBlock && wide) {
    TurnBlock<kClockwise>(walk, r, c, rows, cols, BlockShape<true, true>());
  } else if (wide) {
    TurnBlock<kClockwise>(walk, r, c, rows, cols, BlockShape<false, true>());
  } else {
    TurnBlock<kClockwise>(walk, r, c, rows, cols, BlockShape<false, false>());
  }
}

template <bool kClockwise>
void PrefetchBlock(const Walk& walk, int32_t r, int32_t c, int32_t rows) {
  for (int32_t i = 0; i < kBlock; ++i) {
    const uint8_t* p = BlockSource<kClockwise>(walk, r, c, rows, i);
    _mm_prefetch(reinterpret_cast<const char*>(p), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(p + kPixelBytes * kBlock - 1), _MM_HINT_T0);
  }
}

template <bool kClockwise>
AVROOTVIEW_AVX512 void TurnStrips(const QuarterTurn& turn) {
  const Walk walk(turn);
  // Destination rows are source columns: width of them, each height pixels long.
  for (int32_t r = 0; r < walk.width; r += kBlock) {
    const int32_t rows = std::min(kBlock, walk.width - r);
    for (int32_t c = 0; c < walk.height; c += kBlock) {
      const int32_t ahead = c + kPrefetchBlocks * kBlock;
      if (ahead + kBlock <= walk.height) PrefetchBlock<kClockwise>(walk, r, ahead, rows);
      TurnAnyBlock<kClockwise>(walk, r, c, rows, std::min(kBlock, walk.height - c));
    }
  }
}

}  // namespace

// In strips of one block's rows across the whole destination: a strip's sixteen rows are
// written front to back, and its source lines (48 bytes of each source row) stay in the
// second-level cache until the next strip reads the rest of them. Square tiles, which keep
// whole lines together, measured no faster and slower on large frames.
AVROOTVIEW_AVX512 void CopyQuarterTurnAvx512(const QuarterTurn& turn) {
  if (turn.clockwise) {
    TurnStrips<true>(turn);
  } else {
    TurnStrips<false>(turn);
  }
}

}  // namespace korvane::av

#endif  // AVROOTVIEW_AVX512
