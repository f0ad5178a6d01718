// Presenting a finished full-HD back buffer to an X11 window, the BitBlt at the end of every
// composition: through MIT-SHM and through plain image requests, beside a memcpy of the same
// bytes. Needs DISPLAY naming a server whose screen holds 1920 x 1080 (for example
// `Xvfb :99 -screen 0 1920x1080x24`), since the server skips what falls off its screen. After the
// table the program prints the ratios of this one run and each present's share of a 33 ms frame.
#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "bench_ratios.h"
#include "compose/drawing/drawing_layer.h"
#include "compose/drawing/soft/x11/x11_connection.h"
#include "korvane/av/host_x11_window.h"

namespace korvane::av::bench {
namespace {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
constexpr size_t kBytes = size_t{kWidth} * kHeight * 4;

drawing::DrawingLayer& Layer() { return drawing::PlatformDrawingLayer(); }

// The benchmark's own connection, as a host's. It stays open for the whole run: a server whose
// last client leaves resets itself and refuses connections meanwhile.
xcb_connection_t* HostConnection() {
  static xcb_connection_t* const connection = xcb_connect(nullptr, nullptr);
  return connection;
}

// A mapped full-HD window made through the host's connection.
class HostWindow {
 public:
  HostWindow() {
    xcb_connection_t* host = HostConnection();
    if (xcb_connection_has_error(host)) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(host)).data;
    fitsScreen_ = screen->width_in_pixels >= kWidth && screen->height_in_pixels >= kHeight;
    window_ = xcb_generate_id(host);
    xcb_create_window(host, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, kWidth, kHeight, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_map_window(host, window_);
    std::free(xcb_get_input_focus_reply(host, xcb_get_input_focus(host), nullptr));
  }
  ~HostWindow() {
    if (window_ == 0) return;
    xcb_destroy_window(HostConnection(), window_);
    xcb_flush(HostConnection());
  }
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  uint32_t Id() const { return window_; }
  bool FitsScreen() const { return fitsScreen_; }

 private:
  uint32_t window_ = 0;
  bool fitsScreen_ = false;
};

void BM_Memcpy(benchmark::State& state) { RunMemcpyBaseline(state, kBytes); }

void BM_Present(benchmark::State& state, bool sharedMemory) {
  drawing::soft::AllowX11SharedMemory(sharedMemory);
  HostWindow host;
  const HWND window = AVAPI_AttachX11Window(host.Id());
  if (window == nullptr) {
    state.SkipWithError("no X server at DISPLAY");
    return;
  }
  if (!host.FitsScreen()) state.SetLabel("screen smaller than 1920x1080: figures too low");
  HDC screen = Layer().GetDC(nullptr);
  HDC memory = Layer().CreateCompatibleDC(screen);
  HBITMAP bitmap = Layer().CreateCompatibleBitmap(screen, kWidth, kHeight);
  Layer().ReleaseDC(nullptr, screen);
  Layer().SelectObject(memory, bitmap);
  HDC dc = Layer().GetDC(window);
  // Each present waits, where it must, for the server to finish with the one before, so the
  // loop measures the steady state of one present per composition.
  for (auto _ : state) Layer().BitBlt(dc, 0, 0, kWidth, kHeight, memory, 0, 0, SRCCOPY);
  Layer().IsWindow(window);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
  Layer().ReleaseDC(window, dc);
  Layer().DeleteMemoryDC(memory);
  Layer().DeleteBitmap(bitmap);
  AVAPI_DetachX11Window(window);
  drawing::soft::AllowX11SharedMemory(true);
}

const char kMemcpy[] = "memcpy_of_buffer_bytes";
const char kShared[] = "present/shared_memory";
const char kPlain[] = "present/plain_upload";

void PrintRatios(const RatioReporter& reporter) {
  const double memcpy = reporter.Seconds(kMemcpy);
  const double shared = reporter.Seconds(kShared);
  const double plain = reporter.Seconds(kPlain);
  std::printf("\nThis run (%zu bytes a present):\n", kBytes);
  PrintFrameShare(kShared, shared, "present");
  PrintFrameShare(kPlain, plain, "present");
  std::printf("  shared memory / memcpy = %5.2f\n", shared / memcpy);
  std::printf("  plain upload / shared  = %5.2f\n", plain / shared);
}

}  // namespace
}  // namespace korvane::av::bench

int main(int argc, char** argv) {
  using namespace korvane::av::bench;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RegisterBenchmark(kMemcpy, BM_Memcpy)->UseRealTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(kShared, BM_Present, true)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(kPlain, BM_Present, false)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  RunAndReport(PrintRatios);
  return 0;
}
