// The diagnostics of the module in the platform's ABI, found by name as a host finds them: the
// reports name the object the host holds, a callback may ask it for its view count, and the
// counters and the version come through the record that both compilers lay out alike.
#include "host_check.h"
#include "host_support.h"

namespace {

using Callback = void (*)(void* context, HostRootView* root, int32_t level, int32_t code,
                          const char* message);

struct Heard {
  int reports = 0;
  HostRootView* root = nullptr;
  int32_t code = 0;
  int32_t viewCount = -1;
};

void Hear(void* context, HostRootView* root, int32_t /*level*/, int32_t code,
          const char* message) {
  auto* heard = static_cast<Heard*>(context);
  ++heard->reports;
  heard->root = root;
  heard->code = code;
  heard->viewCount = root->GetViewCount();
  HOST_CHECK(message != nullptr && message[0] != '\0');
}

// The record's first counters, as the public header lays them out.
struct Statistics {
  uint32_t size;
  uint32_t reserved;
  uint64_t framesReceived;
  uint64_t framesStored;
  uint64_t framesDroppedNoView;
  uint64_t framesDroppedFormat;
};

template <typename Function>
Function Find(const char* name) {
  auto* const found = reinterpret_cast<Function>(GetProcAddress(Module().module, name));
  if (found == nullptr) Fail(__FILE__, __LINE__, name);
  return found;
}

}  // namespace

void TestDiagnostics() {
  const auto setCallback = Find<void (*)(Callback, void*)>("AVAPI_SetDiagnosticCallback");
  const auto getStatistics = Find<int32_t (*)(HostRootView*, Statistics*)>("AVAPI_GetStatistics");
  const auto getVersion = Find<uint32_t (*)()>("AVAPI_GetVersion");
  if (setCallback == nullptr || getStatistics == nullptr || getVersion == nullptr) return;
  HOST_CHECK_EQ(getVersion() >> 16, 1u);

  Heard heard;
  setCallback(&Hear, &heard);
  HostRootView* view = Module().createInstance();
  HostWindow window(32, 32);
  HOST_CHECK(view->Init(window.Handle()));
  const HostViewLayout layout = Layout(kFit, true, 0, 0, 0, 0, 0);
  view->SetView(PlatformString("camera", 6), 1, &layout, false);
  uint8_t pixels[3 * 4 * 4] = {};
  HostVideoFrame frame = Frame(PlatformString("camera", 6), 1, 4, 4, 0, pixels);
  frame.colorFormat = 0;
  view->RenderFrame(&frame);
  view->RenderFrame(&frame);
  HOST_CHECK_EQ(heard.reports, 1);
  HOST_CHECK(heard.root == view);
  HOST_CHECK_EQ(heard.code, 2);
  HOST_CHECK_EQ(heard.viewCount, 1);
  setCallback(nullptr, nullptr);

  Statistics stats;
  __builtin_memset(&stats, 0xAB, sizeof stats);
  stats.size = sizeof stats;
  HOST_CHECK_EQ(getStatistics(view, &stats), 1);
  HOST_CHECK_EQ(stats.size, static_cast<uint32_t>(sizeof stats));
  HOST_CHECK(stats.framesReceived == 2 && stats.framesStored == 0 &&
             stats.framesDroppedNoView == 0 && stats.framesDroppedFormat == 2);
  HOST_CHECK_EQ(getStatistics(nullptr, &stats), 0);
  view->Release();
}
