// The root view as the test host declares it for itself: by the order of its slots, with the
// platform library's string, not from the module's header.
#ifndef AVROOTVIEW_TESTS_ROOTVIEW_PLATFORM_ABI_HOST_ROOT_VIEW_H
#define AVROOTVIEW_TESTS_ROOTVIEW_PLATFORM_ABI_HOST_ROOT_VIEW_H

#include <stdint.h>

#include "host_string.h"
#include "host_system.h"

struct HostViewLayout {
  int32_t mode;
  bool fullscreen;
  int32_t x;
  int32_t y;
  uint32_t width;
  uint32_t height;
  uint32_t zOrder;
};

struct HostVideoFrame {
  PlatformString identifier;
  int32_t colorFormat;
  int32_t width;
  int32_t height;
  uint8_t hostReserved[8];
  int32_t rotate;
  int32_t videoSrcType;
  uint32_t dataSize;
  const uint8_t* data;
};
static_assert(sizeof(HostVideoFrame) == (sizeof(void*) == 8 ? 72 : 60));

class HostRootView {
 public:
  // Slot 0, the deleting destructor: flags 1 frees the storage, 2 marks an array.
  virtual void* DeletingDestructor(unsigned flags) = 0;
  virtual bool Init(HWND window) = 0;
  virtual void Uninit() = 0;
  virtual void Release() = 0;
  virtual int32_t GetRendererKind() = 0;
  virtual void SetBackgroundColor(COLORREF color) = 0;
  virtual void RenderFrame(const HostVideoFrame* frame) = 0;
  virtual int32_t GetViewCount() = 0;
  virtual bool GetView(uint32_t index, PlatformString* identifier, int32_t* videoSrcType,
                       HostViewLayout* layout) = 0;
  virtual void SetView(PlatformString identifier, int32_t videoSrcType,
                       const HostViewLayout* layout, bool redraw) = 0;
  virtual void RemoveView(PlatformString identifier, int32_t videoSrcType, bool redraw) = 0;
  virtual void RemoveAllViews(bool redraw) = 0;
  virtual bool HasView(PlatformString identifier, int32_t videoSrcType) = 0;

 protected:
  ~HostRootView() = default;
};

// AVVideoRootView::CreateInstance as the platform's compiler names it; on x64 the pointer that it
// returns is marked 64-bit ("E").
constexpr const char* kFactoryMemberName =
    sizeof(void*) == 8 ? "?CreateInstance@AVVideoRootView@av@korvane@@SAPEAV123@XZ"
                       : "?CreateInstance@AVVideoRootView@av@korvane@@SAPAV123@XZ";

// The module, loaded once, and what the tests take from it.
struct LoadedModule {
  HMODULE module;
  HostRootView* (*createInstance)();        // AVAPI_CreateInstance
  HostRootView* (*createInstanceMember)();  // AVVideoRootView::CreateInstance
};
const LoadedModule& Module();

constexpr int32_t kStretch = 1;
constexpr int32_t kFit = 2;
constexpr int32_t kRgb24 = 8;

#endif  // AVROOTVIEW_TESTS_ROOTVIEW_PLATFORM_ABI_HOST_ROOT_VIEW_H
