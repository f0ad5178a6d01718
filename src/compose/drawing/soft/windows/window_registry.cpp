/*
 * Maps handles to shared windows under one mutex. Registering files a window under a new id,
 * finding hands out a shared pointer that stays valid after the lock is released, and
 * unregistering removes the entry before it closes the window. A thread that found the window
 * earlier therefore meets a closed window, not a freed one.
 */
#include "compose/drawing/soft/windows/window_registry.h"

#include <mutex>
#include <unordered_map>
#include <utility>

#include "compose/drawing/soft/kept_until_unused.h"
#include "compose/drawing/soft/objects/handle_ids.h"

namespace korvane::av::drawing::soft {
namespace {

struct Registry {
  std::mutex mutex;
  std::unordered_map<uintptr_t, std::shared_ptr<SoftWindow>> windows;
};

// Takes the registry's mutex itself, so it must not be called with that mutex held.
bool NoWindowLeft(Registry& registry) {
  std::lock_guard<std::mutex> lock(registry.mutex);
  return registry.windows.empty();
}

Registry& TheRegistry() { return KeptUntilUnused<Registry, NoWindowLeft>(); }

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
    // Keeps the window alive past the erase, for Close below; if this is the last reference, its
    // destructor also runs outside the lock.
    removed = std::move(found->second);
    registry.windows.erase(found);
  }
  // Outside the registry's lock: closing waits for a draw in progress on another thread.
  removed->Close();
  return true;
}

}  // namespace korvane::av::drawing::soft
