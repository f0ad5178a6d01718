#include "compose/drawing/soft/wayland/wayland_connection.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "compose/drawing/soft/kept_until_unused.h"

namespace korvane::av::drawing::soft {
namespace {

// wl_surface 3 brought set_buffer_scale; nothing of 4 or later is needed.
constexpr uint32_t kCompositorVersion = 3;

// The connections in use, by display, so that surfaces on one display share a queue and thread.
struct Connections {
  std::mutex mutex;
  std::unordered_map<wl_display*, std::weak_ptr<WaylandConnection>> byDisplay;
};

bool NoConnectionLeft(Connections& connections) {
  std::lock_guard<std::mutex> lock(connections.mutex);
  return std::all_of(connections.byDisplay.begin(), connections.byDisplay.end(),
                     [](const auto& entry) { return entry.second.expired(); });
}

Connections& TheConnections() { return KeptUntilUnused<Connections, NoConnectionLeft>(); }

// One round trip's answer. Shared, as the listener may still be handed it after the waiter has
// given up.
struct SyncWait {
  std::mutex* mutex;
  std::condition_variable* answered;
  bool done = false;
};

}  // namespace

std::shared_ptr<WaylandConnection> WaylandConnection::For(wl_display* display,
                                                          WaylandDeadline deadline) {
  if (display == nullptr) return nullptr;
  Connections& connections = TheConnections();
  {
    std::unique_lock<std::mutex> lock(connections.mutex);
    const auto found = connections.byDisplay.find(display);
    if (found != connections.byDisplay.end()) {
      if (std::shared_ptr<WaylandConnection> shared = found->second.lock()) {
        lock.unlock();
        return shared->RoundTrip(deadline) ? shared : nullptr;
      }
      connections.byDisplay.erase(found);
    }
  }
  if (wl_display_get_error(display) != 0) return nullptr;
  wl_event_queue* const queue = wl_display_create_queue(display);
  if (queue == nullptr) return nullptr;
  const int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake < 0) {
    wl_event_queue_destroy(queue);
    return nullptr;
  }
  std::shared_ptr<WaylandConnection> connection(new WaylandConnection(display, queue, wake));
  if (!connection->Start() || !connection->RoundTrip(deadline) || !connection->compositor_ ||
      !connection->subcompositor_ || !connection->shm_) {
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(connections.mutex);
  connections.byDisplay[display] = connection;
  return connection;
}

WaylandConnection::WaylandConnection(wl_display* display, wl_event_queue* queue, int wake)
    : display_(display), queue_(queue), wake_(wake) {}

WaylandConnection::~WaylandConnection() {
  if (thread_.joinable()) {
    stopping_ = true;
    Wake();
    thread_.join();
  }
  retired_.clear();
  // The core protocol gives the registry, wl_compositor and wl_shm 1 no request that frees
  // them: the compositor keeps those until the host disconnects.
  if (shm_ != nullptr) wl_shm_destroy(shm_);
  if (subcompositor_ != nullptr) wl_subcompositor_destroy(subcompositor_);
  if (compositor_ != nullptr) wl_compositor_destroy(compositor_);
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  if (displayOnQueue_ != nullptr) wl_proxy_wrapper_destroy(displayOnQueue_);
  wl_display_flush(display_);
  wl_event_queue_destroy(queue_);
  close(wake_);
}

bool WaylandConnection::Start() {
  displayOnQueue_ = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
  if (displayOnQueue_ == nullptr) return false;
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(displayOnQueue_), queue_);
  registry_ = wl_display_get_registry(displayOnQueue_);
  if (registry_ == nullptr) return false;
  static const wl_registry_listener kListener{OnGlobal, OnGlobalRemove};
  wl_registry_add_listener(registry_, &kListener, this);
  thread_ = std::thread([this] { Run(); });
  return true;
}

void WaylandConnection::OnGlobal(void* data, wl_registry* registry, uint32_t name,
                                 const char* interface, uint32_t version) {
  auto* const connection = static_cast<WaylandConnection*>(data);
  const std::string_view kind(interface);
  // Each is bound once, from the first announcement: later ones (a compositor's globals do not
  // change) are not ours to follow.
  if (kind == wl_compositor_interface.name && version >= kCompositorVersion &&
      connection->compositor_ == nullptr) {
    connection->compositor_ = static_cast<wl_compositor*>(
        wl_registry_bind(registry, name, &wl_compositor_interface, kCompositorVersion));
  } else if (kind == wl_subcompositor_interface.name && connection->subcompositor_ == nullptr) {
    connection->subcompositor_ = static_cast<wl_subcompositor*>(
        wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
  } else if (kind == wl_shm_interface.name && connection->shm_ == nullptr) {
    connection->shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  }
}

void WaylandConnection::OnGlobalRemove(void*, wl_registry*, uint32_t) {}

void WaylandConnection::OnSyncDone(void* data, wl_callback*, uint32_t) {
  auto* const wait = static_cast<SyncWait*>(data);
  std::lock_guard<std::mutex> lock(*wait->mutex);
  wait->done = true;
  wait->answered->notify_all();
}

bool WaylandConnection::Broken() const { return wl_display_get_error(display_) != 0; }

bool WaylandConnection::RoundTrip(WaylandDeadline deadline) {
  if (Broken()) return false;
  auto wait = std::make_shared<SyncWait>(SyncWait{&mutex_, &answered_});
  wl_callback* const callback = wl_display_sync(displayOnQueue_);
  if (callback == nullptr) return false;
  static const wl_callback_listener kListener{OnSyncDone};
  wl_callback_add_listener(callback, &kListener, wait.get());
  Flush();
  bool done = false;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    answered_.wait_until(lock, deadline, [&] { return wait->done || failed_; });
    done = wait->done;
  }
  wl_callback_destroy(callback);
  if (!done) Retire(std::move(wait));
  return done;
}

void WaylandConnection::Flush() {
  // The thread flushes again once woken, and waits for the socket to take the rest.
  if (wl_display_flush(display_) < 0 && errno == EAGAIN) Wake();
}

void WaylandConnection::Retire(std::shared_ptr<void> object) {
  std::lock_guard<std::mutex> lock(mutex_);
  retired_.push_back(std::move(object));
}

void WaylandConnection::Wake() {
  const uint64_t one = 1;
  // A full counter wakes the thread just the same.
  [[maybe_unused]] const ssize_t written = write(wake_, &one, sizeof one);
}

void WaylandConnection::TakeWake() {
  uint64_t count;
  [[maybe_unused]] const ssize_t got = read(wake_, &count, sizeof count);
}

void WaylandConnection::FreeRetired() {
  std::vector<std::shared_ptr<void>> retired;
  std::lock_guard<std::mutex> lock(mutex_);
  retired.swap(retired_);
  // Freed as `retired` goes, outside the lock: nothing retired takes it when it goes.
}

void WaylandConnection::Run() {
  bool failed = false;
  while (!stopping_) {
    // Between dispatches no listener runs: what was retired before now is free to go.
    FreeRetired();
    if (!failed) failed = !ReadAndDispatch();
    if (failed) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        failed_ = true;
        answered_.notify_all();
      }
      // Nothing more will come: wait to be stopped, without spinning on a hung-up socket.
      pollfd wake{wake_, POLLIN, 0};
      poll(&wake, 1, -1);
      TakeWake();
    }
  }
}

bool WaylandConnection::ReadAndDispatch() {
  while (wl_display_prepare_read_queue(display_, queue_) != 0) {
    if (wl_display_dispatch_queue_pending(display_, queue_) < 0) return false;
  }
  const bool unsent = wl_display_flush(display_) < 0 && errno == EAGAIN;
  pollfd fds[2] = {
      {wake_, POLLIN, 0},
      {wl_display_get_fd(display_), static_cast<short>(POLLIN | (unsent ? POLLOUT : 0)), 0}};
  if (poll(fds, 2, -1) < 0) fds[1].revents = 0;
  if ((fds[0].revents & POLLIN) != 0) TakeWake();
  if ((fds[1].revents & (POLLIN | POLLERR | POLLHUP)) != 0) {
    if (wl_display_read_events(display_) < 0) return false;
  } else {
    wl_display_cancel_read(display_);
  }
  return wl_display_dispatch_queue_pending(display_, queue_) >= 0 && !Broken();
}

}  // namespace korvane::av::drawing::soft
