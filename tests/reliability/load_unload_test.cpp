// The shared library loaded, used and unloaded again and again, as a host that loads it for
// each session does: unloading must really unload, and under AddressSanitizer, LeakSanitizer
// finds nothing that a cycle left behind. (The C library's own bookkeeping of loaded modules
// grows by some bytes a cycle for any library, so the heap's size alone cannot tell.)
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "korvane/av/av_interfaces.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define AVROOTVIEW_TESTS_LSAN 1
#endif

namespace korvane::av::testing {
namespace {

// The host's entries into the library, found in it by name.
struct Entries {
  AVVideoRootView* (*createInstance)();
  HWND (*createOffscreenWindow)(int32_t, int32_t);
  int32_t (*destroyOffscreenWindow)(HWND);
};

template <typename Function>
bool Find(void* library, const char* name, Function* function) {
  *function = reinterpret_cast<Function>(dlsym(library, name));
  return *function != nullptr;
}

// Everything a host does in a session: a window, a root view with views, frames that compose,
// a redraw, and all of it let go again.
void Session(const Entries& entries) {
  const HWND window = entries.createOffscreenWindow(64, 48);
  AVVideoRootView* view = entries.createInstance();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->Init(window));
  const ViewLayout layout{VIEW_MODE_FIT, false, 4, 4, 40, 30, 1};
  view->SetView("a view whose name does not fit a short string", 0, &layout, false);
  view->SetView("cam", 1, &layout, true);
  const std::vector<uint8_t> pixels(32 * 24 * 3, 0x42);
  for (const int32_t rotate : {ROTATE_0, ROTATE_90, ROTATE_180}) {
    const VideoFrame frame{"cam", FRAME_FORMAT_RGB24, 32, 24, {}, rotate, 1,
                           static_cast<uint32_t>(pixels.size()), pixels.data()};
    view->RenderFrame(&frame);
  }
  view->RemoveAllViews(true);
  view->Uninit();
  view->Release();
  entries.destroyOffscreenWindow(window);
}

TEST(LoadUnload, EveryCycleUnloadsAndLeavesNothingBehind) {
  constexpr int kCycles = 20;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    SCOPED_TRACE(::testing::Message() << "cycle " << cycle);
    void* library = dlopen(AVROOTVIEW_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    Entries entries{};
    ASSERT_TRUE(Find(library, "AVAPI_CreateInstance", &entries.createInstance) &&
                Find(library, "AVAPI_CreateOffscreenWindow", &entries.createOffscreenWindow) &&
                Find(library, "AVAPI_DestroyOffscreenWindow", &entries.destroyOffscreenWindow));
    Session(entries);
    ASSERT_EQ(dlclose(library), 0);
    ASSERT_EQ(dlopen(AVROOTVIEW_LIBRARY, RTLD_NOW | RTLD_NOLOAD), nullptr)
        << "the library stayed loaded";
  }
#if defined(AVROOTVIEW_TESTS_LSAN)
  // What an unloaded library still held is reachable from nowhere.
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "the cycles leaked; see the report above";
#else
  std::printf("leaks are looked for in the AddressSanitizer build\n");
#endif
}

}  // namespace
}  // namespace korvane::av::testing
