/*
 * Gives the platform tests readings of the process, windows to draw into, and ready-made frames
 * and layouts. The memory readings count blocks and bytes at one moment, so a test takes one
 * before and one after its work and compares them. A HostWindow lives as long as its object,
 * handling its pending messages after creation and after destruction, and its pixels are read back
 * through GDI.
 */
#include "host_support.h"

#include "host_check.h"

namespace {

constexpr uint32_t kVisiblePopup = 0x90000000;  // WS_POPUP | WS_VISIBLE
constexpr uint32_t kTopmost = 0x00000008;       // WS_EX_TOPMOST
const char kWindowClass[] = "avrootview-platform-host";

void PumpMessages() {
  Message message;
  while (PeekMessageA(&message, nullptr, 0, 0, 1 /* PM_REMOVE */)) DispatchMessageA(&message);
}

}  // namespace

uint32_t RuntimeBlocksInUse() {
  HeapEntry entry{};
  uint32_t blocks = 0;
  void* const heap = _get_heap_handle();
  // HeapWalk begins at the first entry when data is null, hence the zeroed entry, and then
  // continues from what the last call left there.
  while (HeapWalk(heap, &entry)) {
    if ((entry.flags & kHeapEntryBusy) != 0) ++blocks;
  }
  return blocks;
}

bool HeapsValid() {
  return HeapValidate(GetProcessHeap(), 0, nullptr) != 0 &&
         HeapValidate(_get_heap_handle(), 0, nullptr) != 0;
}

uint64_t CommittedPrivateBytes() {
  uint64_t bytes = 0;
  MemoryRegion region{};
  // The lowest and highest addresses a program may use.
  const uintptr_t end = sizeof(void*) == 8 ? static_cast<uintptr_t>(0x7FFFFFFF0000) : 0x7FFF0000u;
  for (uintptr_t address = 0x10000; address < end;) {
    if (VirtualQuery(reinterpret_cast<const void*>(address), &region, sizeof region) == 0) break;
    if (region.state == kMemoryCommitted && region.type == kMemoryPrivate) {
      bytes += region.regionSize;
    }
    // The next address counts from the region's base, not from the address asked about: base
    // 0x10000 and size 0x3000 lead to 0x13000.
    address = reinterpret_cast<uintptr_t>(region.base) + region.regionSize;
  }
  return bytes;
}

int64_t ReadCounter() {
  int64_t count = 0;
  QueryPerformanceCounter(&count);
  return count;
}

bool LessThanMillisecondsSince(int64_t start, int64_t milliseconds) {
  int64_t frequency = 0;
  QueryPerformanceFrequency(&frequency);
  // Multiplying both sides avoids a rounding division: at 10,000,000 ticks a second, 30 ms means
  // fewer than 300,000 ticks.
  return (ReadCounter() - start) * 1000 < milliseconds * frequency;
}

HostWindow::HostWindow(int32_t width, int32_t height) {
  static bool registered = false;
  // A class name can be registered once per process, so later windows reuse it; after a failure
  // the next window tries again.
  if (!registered) {
    WindowClass windowClass{};
    windowClass.windowProcedure = &DefWindowProcA;
    windowClass.className = kWindowClass;
    registered = RegisterClassA(&windowClass) != 0;
  }
  window_ = CreateWindowExA(kTopmost, kWindowClass, "avrootview platform host", kVisiblePopup, 0,
                            0, width, height, nullptr, nullptr, nullptr, nullptr);
  if (window_ == nullptr) Fail(__FILE__, __LINE__, "CreateWindowEx");
  PumpMessages();
}

HostWindow::~HostWindow() {
  DestroyWindow(window_);
  PumpMessages();
}

COLORREF HostWindow::Pixel(int32_t x, int32_t y) const {
  // GDI may batch a thread's drawing calls; flushing completes them before the pixel is read.
  GdiFlush();
  HDC dc = GetDC(window_);
  const COLORREF pixel = GetPixel(dc, x, y);
  ReleaseDC(window_, dc);
  return pixel;
}

HostVideoFrame Frame(const PlatformString& identifier, int32_t videoSrcType, int32_t width,
                     int32_t height, int32_t rotate, const uint8_t* pixels) {
  // Three bytes a pixel and no padding between rows: a 7 x 5 frame has 105 bytes.
  return HostVideoFrame{identifier, kRgb24, width,  height,
                        {},         rotate, videoSrcType,
                        static_cast<uint32_t>(width * height * 3), pixels};
}

HostViewLayout Layout(int32_t mode, bool fullscreen, int32_t x, int32_t y, uint32_t width,
                      uint32_t height, uint32_t zOrder) {
  return HostViewLayout{mode, fullscreen, x, y, width, height, zOrder};
}
