// The module's use of one host connection to a Wayland compositor: an event queue of its own,
// the globals it binds on it, and the thread that dispatches that queue, shared by every surface
// attached on the connection. The host's queues and its loop are never touched: the thread
// reads the socket alongside the host's readers, as libwayland lets several queues do, and
// dispatches only our queue.
//
// Nothing here waits on the compositor without a deadline. Requests go out as far as the socket
// takes them at once; what it cannot take, the thread sends once it can.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_WAYLAND_WAYLAND_CONNECTION_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_WAYLAND_WAYLAND_CONNECTION_H

#include <wayland-client.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace korvane::av::drawing::soft {

using WaylandClock = std::chrono::steady_clock;
using WaylandDeadline = WaylandClock::time_point;

// The longest that any one call of the module waits on the compositor.
constexpr std::chrono::milliseconds kWaylandWaitLimit{200};

class WaylandConnection {
 public:
  // The module's use of `display`, made when no surface uses it yet: bound, and the compositor
  // heard from, by the deadline. Null when the connection has failed, the compositor lacks a
  // global the module needs, or has not answered by then.
  static std::shared_ptr<WaylandConnection> For(wl_display* display, WaylandDeadline deadline);

  // Stops the thread and destroys what the module made on the connection.
  ~WaylandConnection();
  WaylandConnection(const WaylandConnection&) = delete;
  WaylandConnection& operator=(const WaylandConnection&) = delete;

  wl_display* Display() const { return display_; }
  // On our queue: objects made from them are too.
  wl_compositor* Compositor() const { return compositor_; }
  wl_subcompositor* Subcompositor() const { return subcompositor_; }
  wl_shm* Shm() const { return shm_; }

  // Once the connection has failed (the compositor gone, or any protocol error on it), every
  // request goes nowhere, for good.
  bool Broken() const;
  // Waits, until the deadline at most, for the compositor to have handled every request sent on
  // the connection so far; false when it has not by then, or the connection has failed.
  bool RoundTrip(WaylandDeadline deadline);
  // Sends the requests made so far as far as the socket takes them now; the thread sends the
  // rest as soon as it can.
  void Flush();
  // Keeps `object` alive until the thread can no longer be in a listener that was handed it:
  // for the user data of proxies just destroyed.
  void Retire(std::shared_ptr<void> object);

 private:
  WaylandConnection(wl_display* display, wl_event_queue* queue, int wake);

  static void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t version);
  static void OnGlobalRemove(void* data, wl_registry* registry, uint32_t name);
  static void OnSyncDone(void* data, wl_callback* callback, uint32_t serial);

  bool Start();
  void Run();
  // Reads and dispatches what has come for our queue; false once the connection has failed.
  bool ReadAndDispatch();
  void Wake();
  void TakeWake();
  void FreeRetired();

  wl_display* const display_;
  wl_event_queue* const queue_;
  // An eventfd: the thread wakes on it to stop or to send what waits.
  const int wake_;
  // The display on our queue, for the requests that make objects of the display.
  wl_display* displayOnQueue_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_subcompositor* subcompositor_ = nullptr;
  wl_shm* shm_ = nullptr;

  std::thread thread_;
  std::atomic<bool> stopping_{false};

  std::mutex mutex_;
  std::condition_variable answered_;
  // Set by the thread once the connection has failed; answered_ is told too.
  bool failed_ = false;
  std::vector<std::shared_ptr<void>> retired_;
};

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_WAYLAND_WAYLAND_CONNECTION_H
