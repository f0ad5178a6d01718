/*
 * Runs an X11 connection on which the module writes the requests itself while XCB reads replies,
 * events and errors. Request bytes go into a send queue and XCB is told their count, so that both
 * sides agree on sequence numbers. Each pump writes queued bytes, then collects sync answers, the
 * shared-memory answer and events; waits alternate pumping with polling until their condition
 * holds or time runs out. One mutex guards the changing state, and methods ending in Locked expect
 * it held. Open must take the socket from XCB before the first send.
 */
#include "compose/drawing/soft/x11/x11_connection.h"

#include <poll.h>
#include <sys/socket.h>
#include <xcb/shm.h>
#include <xcb/xcbext.h>

#include <atomic>
#include <utility>

#include "compose/drawing/soft/x11/x11_connect.h"
#include "compose/drawing/soft/x11/x11_requests.h"

namespace korvane::av::drawing::soft {
namespace {

std::atomic<bool> sharedMemoryAllowed{true};

// XCB asks for the socket back only to send a request of its own, and the module sends none
// through it: were it ever to, its bytes could land inside one of ours, so the connection ends
// instead.
extern "C" void TakeSocketBack(void* socket) {
  // Shut down, not closed: XCB still owns the descriptor and closes it on disconnect.
  shutdown(static_cast<int>(reinterpret_cast<intptr_t>(socket)), SHUT_RDWR);
}

// XCB tells the sequence numbers of events in 32 bits.
bool NotBefore(uint32_t sequence, uint32_t than) {
  // The unsigned difference survives wrapping: 5 against 0xfffffffe gives 7, so 5 is the later
  // one. This holds while the two are less than 2^31 apart.
  return static_cast<int32_t>(sequence - than) >= 0;
}

// XCB widens a reply's 16-bit sequence number by the requests it knows of, so a stretch of
// that many requests without an answer would make it place replies wrongly.
constexpr unsigned kRequestsWithoutAnswer = 60000;

// Searches every screen, but accepts the visual only under the given depth; null when the server
// lists no such pair.
const xcb_visualtype_t* FindVisual(const xcb_setup_t* setup, xcb_visualid_t visual, uint8_t depth) {
  for (auto screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen)) {
    for (auto depths = xcb_screen_allowed_depths_iterator(screen.data); depths.rem;
         xcb_depth_next(&depths)) {
      if (depths.data->depth != depth) continue;
      for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
           xcb_visualtype_next(&visuals)) {
        if (visuals.data->visual_id == visual) return visuals.data;
      }
    }
  }
  return nullptr;
}

// Storage size can exceed depth: depth 24 is commonly kept in 32 bits. 0 means the server lists no
// format for the depth, which FormatOf treats as unsupported.
uint8_t BitsPerPixel(const xcb_setup_t* setup, uint8_t depth) {
  for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem;
       xcb_format_next(&format)) {
    if (format.data->depth == depth) return format.data->bits_per_pixel;
  }
  return 0;
}

}  // namespace

std::unique_ptr<X11Connection> X11Connection::Open(const std::string& name) {
  const X11Deadline start = X11Clock::now();
  xcb_connection_t* const opened = ConnectWithin(name);
  if (opened == nullptr) return nullptr;
  // Owns the XCB connection from here on, so the early return below disconnects it.
  std::unique_ptr<X11Connection> connection(new X11Connection(opened, X11Clock::now() - start));
  uint64_t sent = 0;
  if (xcb_take_socket(opened, TakeSocketBack,
                      reinterpret_cast<void*>(static_cast<intptr_t>(connection->socket_)), 0,
                      &sent) == 0) {
    return nullptr;
  }
  // Our numbering continues from XCB's last request: if it reports 1, our first request is number
  // 2.
  connection->lastRequest_ = sent;
  // Not waited for here: the window's queries that follow answer after it, and then it is in.
  // The first request after taking the socket must have an answer, which this one has.
  std::vector<uint8_t> query;
  x11_requests::QueryExtension(query, "MIT-SHM");
  const std::lock_guard<std::mutex> lock(connection->mutex_);
  connection->sharedMemoryQuery_ = connection->SendLocked(std::move(query), 1, true);
  return connection;
}

X11Connection::X11Connection(xcb_connection_t* connection, X11Clock::duration greeting)
    : connection_(connection), socket_(xcb_get_file_descriptor(connection)), greeting_(greeting) {}

// Adds the time that connecting took, so a distant or slow server gets a longer limit: 300 ms to
// connect adds 300 ms to each round trip.
X11Deadline X11Connection::RoundTripDeadline() const {
  return X11Clock::now() + kX11RoundTripLimit + greeting_;
}

// Closes the socket too, without writing what is still queued.
X11Connection::~X11Connection() { xcb_disconnect(connection_); }

// The number returned is that of the batch's last request; Handled turns true for it once a Sync
// sent afterwards is answered.
uint64_t X11Connection::Send(std::vector<uint8_t> requests, unsigned count) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const uint64_t last = SendLocked(std::move(requests), count, false);
  PumpLocked();
  return last;
}

// `count` must be exactly the number of requests encoded in the bytes; otherwise every later
// sequence number is off and replies are matched wrongly.
uint64_t X11Connection::SendLocked(std::vector<uint8_t> requests, unsigned count, bool answered) {
  if (count == 0) return lastRequest_;
  queue_.Add(std::move(requests));
  // XCB reads the answers, so it must count the requests too.
  xcb_writev(connection_, nullptr, 0, count);
  lastRequest_ += count;
  requestsSinceAnswer_ = answered ? 0 : requestsSinceAnswer_ + count;
  // Saved first, because the call below adds a request of its own that the caller must not see.
  // With 59,990 unanswered, a batch of 20 makes 60,010 and triggers it; being answered, it resets
  // the counter, so the recursion stops there.
  const uint64_t last = lastRequest_;
  if (requestsSinceAnswer_ > kRequestsWithoutAnswer) {
    std::vector<uint8_t> sync;
    x11_requests::GetInputFocus(sync);
    xcb_discard_reply64(connection_, SendLocked(std::move(sync), 1, true));
  }
  return last;
}

uint64_t X11Connection::Sync() {
  const std::lock_guard<std::mutex> lock(mutex_);
  std::vector<uint8_t> sync;
  x11_requests::GetInputFocus(sync);
  const uint64_t request = SendLocked(std::move(sync), 1, true);
  // Kept in sending order, so PumpLocked need only poll for the front one.
  syncs_.push_back(request);
  PumpLocked();
  return request;
}

// Does not pump, so it tells what the last pump found.
bool X11Connection::Handled(uint64_t request) {
  const std::lock_guard<std::mutex> lock(mutex_);
  return handled_ >= request;
}

uint64_t X11Connection::QueuedBytes() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return queue_.Queued();
}

bool X11Connection::Written(uint64_t bytes) {
  const std::lock_guard<std::mutex> lock(mutex_);
  return queue_.Written() >= bytes;
}

void X11Connection::Pump() {
  const std::lock_guard<std::mutex> lock(mutex_);
  PumpLocked();
}

void X11Connection::PumpLocked() {
  if (BrokenLocked()) return;
  switch (queue_.WriteTo(socket_)) {
    case X11SendQueue::Sent::kSome:
      // Bytes taken or anything received is a sign of life and ends the quiet state, in which
      // impatient waits give up early.
      quiet_ = false;
      break;
    case X11SendQueue::Sent::kBroken:
      writeFailed_ = true;
      return;
    case X11SendQueue::Sent::kNothing:
      break;
  }
  // Answers come in order: each one says that everything before it has been handled.
  while (!syncs_.empty()) {
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (xcb_poll_for_reply64(connection_, syncs_.front(), &reply, &error) == 0) break;
    std::free(reply);
    std::free(error);
    handled_ = syncs_.front();
    syncs_.pop_front();
    quiet_ = false;
  }
  // Nonzero while the query is unanswered. If the extension is absent the opcode stays 0, and
  // SharedMemoryUsable stays false.
  if (sharedMemoryQuery_ != 0) {
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (xcb_poll_for_reply64(connection_, sharedMemoryQuery_, &reply, &error) != 0) {
      const auto* extension = static_cast<const xcb_query_extension_reply_t*>(reply);
      if (extension != nullptr && extension->present) {
        sharedMemoryOpcode_ = extension->major_opcode;
      }
      std::free(reply);
      std::free(error);
      sharedMemoryQuery_ = 0;
    }
  }
  ReadEventsLocked();
}

void X11Connection::ReadEventsLocked() {
  while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
    quiet_ = false;
    const uint8_t type = event->response_type;
    if (type == 0) {
      // Errors of requests whose failure changes nothing are dropped; a segment the server
      // cannot attach is noted.
      const auto* error = reinterpret_cast<const xcb_generic_error_t*>(event);
      if (sharedMemoryOpcode_ != 0 && error->major_code == sharedMemoryOpcode_ &&
          error->minor_code == XCB_SHM_ATTACH) {
        // Stored by 32-bit sequence number, the form in which AttachFailed looks it up.
        failedAttaches_.insert(error->full_sequence);
      }
    } else if ((type & 0x80) == 0) {
      // Events that other clients send (the high bit set) say nothing of the window.
      if (type == XCB_CONFIGURE_NOTIFY) {
        const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        const auto found = windows_.find(configure->window);
        // An older event must not undo a newer size: after a geometry reply numbered 120, an event
        // numbered 118 is ignored. Equal numbers pass, so the last of several events wins.
        if (found != windows_.end() && NotBefore(event->full_sequence, found->second.asOf)) {
          found->second.state.width = configure->width;
          found->second.state.height = configure->height;
          found->second.asOf = event->full_sequence;
        }
      } else if (type == XCB_DESTROY_NOTIFY) {
        const auto* destroy = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        const auto found = windows_.find(destroy->window);
        if (found != windows_.end()) found->second.state.gone = true;
      }
    }
    std::free(event);
  }
}

// Returns true as soon as `done` holds, which is tested under the lock after each pump. An
// impatient wait fails at once while the server is quiet, so one timeout is not paid again by each
// later call; a patient wait uses its whole deadline.
template <typename Done>
bool X11Connection::WaitLocked(std::unique_lock<std::mutex>& lock, X11Deadline deadline,
                               bool patient, Done done) {
  for (bool waited = false;; waited = true) {
    // Comes before the deadline check, so even an expired wait picks up answers that have already
    // arrived.
    PumpLocked();
    if (done()) return true;
    if (BrokenLocked() || (quiet_ && !patient)) return false;
    const int left = MillisecondsLeft(deadline);
    if (left == 0) {
      // Only a wait that had time and heard nothing finds the server silent.
      quiet_ = quiet_ || (waited && !patient);
      return false;
    }
    // POLLOUT is asked for only with bytes queued; an idle socket is usually writable, and the
    // loop would spin.
    pollfd ready{socket_, static_cast<short>(POLLIN | (queue_.Empty() ? 0 : POLLOUT)), 0};
    lock.unlock();
    // The result is not needed: after a signal, a timeout or an early wake, the next pass pumps
    // and checks the clock again.
    poll(&ready, 1, left);
    lock.lock();
  }
}

bool X11Connection::WaitHandled(uint64_t request, X11Deadline deadline, bool patient) {
  std::unique_lock<std::mutex> lock(mutex_);
  return WaitLocked(lock, deadline, patient, [&] { return handled_ >= request; });
}

bool X11Connection::WaitWritten(uint64_t bytes, X11Deadline deadline, bool patient) {
  std::unique_lock<std::mutex> lock(mutex_);
  return WaitLocked(lock, deadline, patient, [&] { return queue_.Written() >= bytes; });
}

XcbReply<void> X11Connection::WaitForReply(uint64_t request, X11Deadline deadline) {
  std::unique_lock<std::mutex> lock(mutex_);
  XcbReply<void> reply;
  const bool came = WaitLocked(lock, deadline, true, [&] {
    void* answer = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (xcb_poll_for_reply64(connection_, request, &answer, &error) == 0) return false;
    std::free(error);
    // An error also ends the wait but leaves the reply null, so callers see refusal and timeout
    // alike.
    reply.reset(answer);
    return true;
  });
  // Tells XCB to drop the reply if it comes late, instead of storing it for nobody.
  if (!came && !BrokenLocked()) xcb_discard_reply64(connection_, request);
  return reply;
}

// Reuses freed ids first; 0 means none are left. Do not mix with xcb_generate_id, which draws on
// the same range.
uint32_t X11Connection::NewId() {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (!freeIds_.empty()) {
    const uint32_t id = freeIds_.back();
    freeIds_.pop_back();
    return id;
  }
  const xcb_setup_t* setup = xcb_get_setup(connection_);
  const uint32_t mask = setup->resource_id_mask;
  // The mask's lowest set bit: 0x1ffff0 gives 0x10. Subtracting the step in the next check avoids
  // overflow near the top of the range.
  const uint32_t step = mask & (~mask + 1);
  if (step == 0 || lastId_ > mask - step) return 0;
  lastId_ += step;
  return lastId_ | setup->resource_id_base;
}

// The id may be handed out again at once, so queue the request that frees its resource first.
// Zero, a failed NewId, is ignored.
void X11Connection::FreeId(uint32_t id) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (id != 0) freeIds_.push_back(id);
}

void X11Connection::Watch(xcb_window_t window) {
  const std::lock_guard<std::mutex> lock(mutex_);
  ++windows_[window].watchers;
}

// Watchers are counted, so the state lasts until the last one forgets the window.
void X11Connection::Forget(xcb_window_t window) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto found = windows_.find(window);
  if (found != windows_.end() && --found->second.watchers == 0) windows_.erase(found);
}

void X11Connection::SetGeometry(xcb_window_t window, int32_t width, int32_t height, uint64_t asOf) {
  const std::lock_guard<std::mutex> lock(mutex_);
  // Reads waiting events first, so that a newer size among them is known before the comparison
  // below.
  ReadEventsLocked();
  const auto found = windows_.find(window);
  if (found == windows_.end()) return;
  const auto sequence = static_cast<uint32_t>(asOf);
  // An event about a later state has come already.
  if (found->second.asOf != 0 && NotBefore(found->second.asOf, sequence)) return;
  found->second.state.width = width;
  found->second.state.height = height;
  found->second.asOf = sequence;
}

X11WindowState X11Connection::StateOf(xcb_window_t window) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto found = windows_.find(window);
  // An unwatched window is reported as gone, with no size.
  return found != windows_.end() ? found->second.state : X11WindowState{0, 0, true};
}

bool X11Connection::SharedMemoryUsable() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return sharedMemoryOpcode_ != 0 && !sharedMemoryFailed_;
}

uint8_t X11Connection::SharedMemoryOpcode() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return sharedMemoryOpcode_;
}

// Ask once the request has been handled; before that, false may just mean no answer yet. The
// failure is consumed, so a second call returns false, but shared memory stays off for this
// connection.
bool X11Connection::AttachFailed(uint64_t request) {
  const std::lock_guard<std::mutex> lock(mutex_);
  ReadEventsLocked();
  if (failedAttaches_.erase(static_cast<uint32_t>(request)) == 0) return false;
  sharedMemoryFailed_ = true;
  return true;
}

bool X11Connection::Broken() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return BrokenLocked();
}

bool X11Connection::BrokenLocked() const {
  // Our own writes bypass XCB, which cannot know that they failed, hence the separate flag.
  return writeFailed_ || xcb_connection_has_error(connection_) != 0;
}

X11PixelFormat X11Connection::FormatOf(xcb_visualid_t visual, uint8_t depth) const {
  const xcb_setup_t* setup = xcb_get_setup(connection_);
  const xcb_visualtype_t* type = FindVisual(setup, visual, depth);
  // Accepts one layout: 32-bit little-endian pixels with blue lowest, so 0x00112233 lies in memory
  // as 33 22 11 00.
  if (type == nullptr || type->_class != XCB_VISUAL_CLASS_TRUE_COLOR ||
      type->red_mask != 0xff0000 || type->green_mask != 0x00ff00 || type->blue_mask != 0x0000ff ||
      BitsPerPixel(setup, depth) != 32 || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) {
    return X11PixelFormat::kUnsupported;
  }
  if (depth == 24) return X11PixelFormat::kBgrx;
  return depth == 32 ? X11PixelFormat::kBgra : X11PixelFormat::kUnsupported;
}

size_t X11Connection::MaxRequestBytes() const {
  // Counted in 4-byte units.
  return size_t{xcb_get_setup(connection_)->maximum_request_length} * 4;
}

void AllowX11SharedMemory(bool allowed) {
  sharedMemoryAllowed.store(allowed, std::memory_order_relaxed);
}

// Separate from SharedMemoryUsable, which speaks for one connection and does not consult this
// process-wide switch.
bool X11SharedMemoryAllowed() { return sharedMemoryAllowed.load(std::memory_order_relaxed); }

}  // namespace korvane::av::drawing::soft
