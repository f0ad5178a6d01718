#include "compose/drawing/soft/windows/window_registry.h"

#include <mutex>
#include <unordered_map>
#include <utility>

#include "compose/drawing/soft/objects/handle_ids.h"

namespace korvane::av::drawing::soft {
namespace {

struct Registry {
  std::mutex mutex;
  std::unordered_map<uintptr_t, std::shared_ptr<SoftWindow>> windows;
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;
  // Freed when the library is unloaded or the process ends, but only once no window is left: a
  // host thread may still destroy one while the process exits.
  static const struct FreeWhenUnused {
    ~FreeWhenUnused() {
      bool unused = false;
      {
        std::lock_guard<std::mutex> lock(registry->mutex);
        unused = registry->windows.empty();
      }
      if (unused) delete registry;
    }
  } freeWhenUnused;
  return *registry;
}

}  // namespace

HWND RegisterWindow(std::shared_ptr<SoftWindow> window) {
  const uintptr_t id = NewHandleId();
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  registry.windows.emplace(id, std::move(window));
  return HandleFromId<HWND>(id);
}

std::shared_ptr<SoftWindow> FindWindow(HWND window) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  const auto found = registry.windows.find(IdFromHandle(window));
  return found == registry.windows.end() ? nullptr : found->second;
}

bool UnregisterWindow(HWND window) {
  std::shared_ptr<SoftWindow> removed;
  {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    const auto found = registry.windows.find(IdFromHandle(window));
    if (found == registry.windows.end()) return false;
    removed = std::move(found->second);
    registry.windows.erase(found);
  }
  // Outside the registry's lock: closing waits for a draw in progress on another thread.
  removed->Close();
  return true;
}

}  // namespace korvane::av::drawing::soft
