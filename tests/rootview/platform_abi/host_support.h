// What the test host's cases share: heap and memory readings, windows to draw into, frames.
#ifndef AVROOTVIEW_TESTS_ROOTVIEW_PLATFORM_ABI_HOST_SUPPORT_H
#define AVROOTVIEW_TESTS_ROOTVIEW_PLATFORM_ABI_HOST_SUPPORT_H

#include <stdint.h>

#include "host_root_view.h"
#include "host_system.h"

// Blocks in use on ucrtbase.dll's heap, where the host's and the module's shared storage lives.
uint32_t RuntimeBlocksInUse();
// Both heaps that the host's storage touches are intact.
bool HeapsValid();
// Bytes of committed private memory in the whole process.
uint64_t CommittedPrivateBytes();
// A reading of the performance counter, and whether less time than given has passed since one.
int64_t ReadCounter();
bool LessThanMillisecondsSince(int64_t start, int64_t milliseconds);

// A visible window without a frame, so that its client area is the whole window.
class HostWindow {
 public:
  HostWindow(int32_t width, int32_t height);
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  HWND Handle() const { return window_; }
  // 0x00BBGGRR, as the real GDI reads it back from the window.
  COLORREF Pixel(int32_t x, int32_t y) const;

 private:
  HWND window_;
};

// A 24-bit frame for `identifier`, its pixels owned by the caller.
HostVideoFrame Frame(const PlatformString& identifier, int32_t videoSrcType, int32_t width,
                     int32_t height, int32_t rotate, const uint8_t* pixels);
// A view's layout: its own rectangle, or the whole window when `fullscreen`.
HostViewLayout Layout(int32_t mode, bool fullscreen, int32_t x, int32_t y, uint32_t width,
                      uint32_t height, uint32_t zOrder);

// Each group of cases.
void TestExportTable();
void TestInterfaceMembers();
void TestRootViewSlots();
void TestIdentifiers();
void TestMemoryCycles();
void TestPixels();
void TestHeaderAsAHostSeesIt();
void TestDiagnostics();

#endif  // AVROOTVIEW_TESTS_ROOTVIEW_PLATFORM_ABI_HOST_SUPPORT_H
