// FillRect and BitBlt of the software layer over whole full-HD surfaces, each beside a memcpy
// of the same bytes in the same run, so that the figures read as ratios.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "compose/drawing/drawing_layer.h"
#include "korvane/av/host_window.h"

namespace {

using korvane::av::drawing::DrawingLayer;
using korvane::av::drawing::PlatformDrawingLayer;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
// Four bytes a pixel, so 1920 x 1080 x 4 = 8,294,400 bytes; starting from int64_t keeps the whole
// product in 64 bits.
constexpr int64_t kBytes = int64_t{kWidth} * kHeight * 4;

// Call after the timing loop, when iterations() holds the final count that both totals are
// multiplied by.
void Account(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
  state.SetBytesProcessed(state.iterations() * kBytes);
}

// Owns a full-HD bitmap selected into a memory DC for as long as the object lives.
struct BackBuffer {
  BackBuffer() {
    HDC screen = layer.GetDC(nullptr);
    dc = layer.CreateCompatibleDC(screen);
    bitmap = layer.CreateCompatibleBitmap(screen, kWidth, kHeight);
    layer.SelectObject(dc, bitmap);
    // The screen DC serves only as the model for the compatible DC and bitmap, so it goes back at
    // once.
    layer.ReleaseDC(nullptr, screen);
    // Touch every page once, so that no case measures the kernel handing out fresh pages.
    HBRUSH brush = layer.CreateSolidBrush(RGB(1, 2, 3));
    // Right and bottom are exclusive, so this covers columns 0 to 1919 and rows 0 to 1079.
    const RECT all{0, 0, kWidth, kHeight};
    layer.FillRect(dc, &all, brush);
    layer.DeleteBrush(brush);
  }
  ~BackBuffer() {
    // The DC goes first: the bitmap is still selected into it, and GDI does not delete a selected
    // bitmap.
    layer.DeleteMemoryDC(dc);
    layer.DeleteBitmap(bitmap);
  }
  DrawingLayer& layer = PlatformDrawingLayer();
  HDC dc;
  HBITMAP bitmap;
};

void BM_Memcpy(benchmark::State& state) {
  // Filling both vectors writes to their pages before timing starts.
  std::vector<uint8_t> from(kBytes, 1), to(kBytes, 0);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::ClobberMemory();
  }
  Account(state);
}

void BM_FillRect(benchmark::State& state) {
  BackBuffer target;
  // Made once outside the loop, so that only the fill is timed.
  HBRUSH brush = target.layer.CreateSolidBrush(RGB(10, 20, 30));
  const RECT all{0, 0, kWidth, kHeight};
  for (auto _ : state) {
    target.layer.FillRect(target.dc, &all, brush);
    benchmark::ClobberMemory();
  }
  target.layer.DeleteBrush(brush);
  Account(state);
}

void BM_BitBltMemoryToMemory(benchmark::State& state) {
  BackBuffer source, target;
  for (auto _ : state) {
    target.layer.BitBlt(target.dc, 0, 0, kWidth, kHeight, source.dc, 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
  }
  Account(state);
}

void BM_BitBltMemoryToWindow(benchmark::State& state) {
  BackBuffer source;
  HWND window = AVAPI_CreateOffscreenWindow(kWidth, kHeight);
  for (auto _ : state) {
    // Getting and releasing the window's DC is part of each timed iteration, along with the copy.
    HDC dc = source.layer.GetDC(window);
    source.layer.BitBlt(dc, 0, 0, kWidth, kHeight, source.dc, 0, 0, SRCCOPY);
    source.layer.ReleaseDC(window, dc);
    benchmark::ClobberMemory();
  }
  AVAPI_DestroyOffscreenWindow(window);
  Account(state);
}

BENCHMARK(BM_Memcpy);
BENCHMARK(BM_FillRect);
BENCHMARK(BM_BitBltMemoryToMemory);
BENCHMARK(BM_BitBltMemoryToWindow);

}  // namespace

BENCHMARK_MAIN();
