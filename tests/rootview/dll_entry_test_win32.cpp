// The module's entry point, called directly and by the loader.
#include <windows.h>

#include <thread>

#include <gtest/gtest.h>

#include "korvane/av/av_interfaces.h"

// The module's own entry point, linked into this program from the module's objects.
extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved);

namespace korvane::av {
namespace {

TEST(DllEntry, ReportsSuccessForEveryReason) {
  for (const DWORD reason :
       {DLL_PROCESS_ATTACH, DLL_THREAD_ATTACH, DLL_THREAD_DETACH, DLL_PROCESS_DETACH}) {
    SCOPED_TRACE(reason);
    EXPECT_EQ(DllMain(nullptr, reason, nullptr), TRUE);
  }
}

// A process attach that failed would make LoadLibrary fail. The build copies the module next to
// this program, where the loader looks first.
TEST(DllEntry, ShippedModuleLoadsServesAnotherThreadAndUnloads) {
  HMODULE module = LoadLibraryW(L"avrootview-mingw.dll");
  ASSERT_NE(module, nullptr);
  // Through void (*)(), the one function type GCC lets any other function type convert to quietly.
  const auto create = reinterpret_cast<AVVideoRootView* (*)()>(
      reinterpret_cast<void (*)()>(GetProcAddress(module, "AVAPI_CreateInstance")));
  ASSERT_NE(create, nullptr);
  // The thread's start and end reach the entry point as thread attach and detach.
  std::thread([create] {
    AVVideoRootView* view = create();
    EXPECT_EQ(view->GetRendererKind(), 2);
    view->Release();
  }).join();
  EXPECT_NE(FreeLibrary(module), FALSE);
}

}  // namespace
}  // namespace korvane::av
