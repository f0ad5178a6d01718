#include "compose/drawing/soft/x11/x11_window.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "compose/drawing/soft/surface/rect_math.h"
#include "compose/drawing/soft/x11/x11_sigpipe_guard.h"

namespace korvane::av::drawing::soft {
namespace {

// Image requests place pixels at signed 16-bit coordinates: beyond them nothing can be shown.
constexpr int32_t kMaxShownExtent = 32767;

// A depth-32 window blends by its fourth byte, which our surfaces leave at 0.
void MakeOpaque(const Surface& surface, const RECT& area) {
  for (LONG y = area.top; y < area.bottom; ++y) {
    uint8_t* row = surface.bits + static_cast<size_t>(y) * surface.stride;
    for (LONG x = area.left; x < area.right; ++x) row[static_cast<size_t>(x) * 4 + 3] = 0xff;
  }
}

template <typename Reply>
Reply* As(const XcbReply<void>& reply) {
  return static_cast<Reply*>(reply.get());
}

}  // namespace

std::shared_ptr<X11Window> X11Window::Attach(xcb_window_t id, const char* displayName) {
  const SigpipeGuard guard;
  const X11Deadline deadline = X11Clock::now() + kX11WaitLimit;
  std::unique_ptr<X11Connection> connection = X11Connection::Open(deadline, displayName);
  if (!connection) return nullptr;
  xcb_connection_t* const xcb = connection->Get();
  // Events first, the geometry after: no change of size between the two is missed.
  const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(xcb, id, XCB_CW_EVENT_MASK, &events);
  const xcb_get_geometry_cookie_t geometryCookie = xcb_get_geometry(xcb, id);
  const xcb_get_window_attributes_cookie_t attributesCookie = xcb_get_window_attributes(xcb, id);
  // Replies come in order: once the later one is in, so is the earlier.
  const XcbReply<void> attributes = connection->WaitForReply(attributesCookie.sequence, deadline);
  XcbReply<void> geometry;
  connection->PollForReply(geometryCookie.sequence, &geometry);
  // A pixmap has a geometry but no window attributes.
  if (!geometry || !attributes) return nullptr;
  const auto* shape = As<xcb_get_geometry_reply_t>(geometry);
  const xcb_gcontext_t gc = xcb_generate_id(xcb);
  xcb_create_gc(xcb, gc, id, 0, nullptr);
  xcb_flush(xcb);
  const X11PixelFormat format =
      connection->FormatOf(As<xcb_get_window_attributes_reply_t>(attributes)->visual, shape->depth);
  return std::shared_ptr<X11Window>(new X11Window(std::move(connection), id, format, shape->depth,
                                                  gc, shape->width, shape->height));
}

X11Window::X11Window(std::unique_ptr<X11Connection> connection, xcb_window_t id,
                     X11PixelFormat format, uint8_t depth, xcb_gcontext_t gc, int32_t width,
                     int32_t height)
    : connection_(std::move(connection)),
      id_(id),
      format_(format),
      depth_(depth),
      gc_(gc),
      mayShareMemory_(connection_->SharedMemoryUsable()),
      width_(width),
      height_(height) {}

X11Window::~X11Window() {
  const SigpipeGuard guard;
  Release();
}

bool X11Window::ClientSize(int32_t* width, int32_t* height) {
  const SigpipeGuard guard;
  std::lock_guard<std::mutex> lock(mutex_);
  HearServer();
  if (!connection_) return false;
  *width = width_;
  *height = height_;
  return true;
}

void X11Window::Draw(const RECT& area, const DrawCall& draw) {
  const SigpipeGuard guard;
  std::lock_guard<std::mutex> lock(mutex_);
  HearServer();
  if (!connection_ || format_ == X11PixelFormat::kUnsupported) return;
  const int32_t width = std::min(width_, kMaxShownExtent);
  const int32_t height = std::min(height_, kMaxShownExtent);
  if (width == 0 || height == 0 || !Reserve(width, height)) return;
  Surface client = pixels_->All();
  client.width = width;
  client.height = height;
  draw(client);
  const RECT shown = ClipToSize(area, width, height);
  if (IsEmpty(shown)) return;
  if (format_ == X11PixelFormat::kBgra) MakeOpaque(client, shown);
  unshown_ = Union(unshown_, shown);
  if (!Presenting()) Present(std::exchange(unshown_, RECT{0, 0, 0, 0}));
}

void X11Window::Close() {
  const SigpipeGuard guard;
  std::lock_guard<std::mutex> lock(mutex_);
  Release();
}

bool X11Window::PresentsThroughSharedMemory() {
  std::lock_guard<std::mutex> lock(mutex_);
  return pixels_ && pixels_->SharesMemory();
}

bool X11Window::WaitUntilShown(X11Deadline deadline) {
  const SigpipeGuard guard;
  std::lock_guard<std::mutex> lock(mutex_);
  for (;;) {
    HearServer();
    if (!connection_) return false;
    if (!Presenting() && IsEmpty(unshown_)) return true;
    if (X11Clock::now() >= deadline) return false;
    if (answerPending_) {
      // XCB hands a reply out once: asking for it again would wait for ever.
      answerPending_ = connection_->WaitForReply(answer_, deadline) == nullptr;
    } else {
      // Parts wait for room in the socket.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
}

void X11Window::HearServer() {
  if (!connection_) return;
  bool gone = ReadEvents();
  if (answerPending_) {
    XcbReply<void> answer;
    answerPending_ = !connection_->PollForReply(answer_, &answer);
    // The read that brought the answer may have stopped short of what came after it, such as
    // the end of the connection.
    if (!answerPending_) gone = ReadEvents() || gone;
  }
  if (gone || connection_->Broken()) {
    Release();
    return;
  }
  if (sending_ && pixels_->Continue()) {
    sending_ = false;
    AskForAnswer();
  }
  if (!Presenting() && !IsEmpty(unshown_)) Present(std::exchange(unshown_, RECT{0, 0, 0, 0}));
}

bool X11Window::ReadEvents() {
  bool gone = false;
  while (xcb_generic_event_t* event = xcb_poll_for_event(connection_->Get())) {
    // Errors of requests whose failure changes nothing come here too, and are dropped.
    switch (event->response_type & 0x7f) {
      case XCB_CONFIGURE_NOTIFY: {
        const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        if (configure->window == id_) {
          width_ = configure->width;
          height_ = configure->height;
        }
        break;
      }
      case XCB_DESTROY_NOTIFY:
        gone = gone || reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == id_;
        break;
      default:
        break;
    }
    std::free(event);
  }
  return gone;
}

void X11Window::Present(const RECT& area) {
  sending_ = !pixels_->Put(id_, gc_, depth_, area);
  if (!sending_) AskForAnswer();
}

void X11Window::AskForAnswer() {
  xcb_connection_t* const xcb = connection_->Get();
  answer_ = xcb_get_input_focus(xcb).sequence;
  answerPending_ = true;
  xcb_flush(xcb);
}

bool X11Window::Reserve(int32_t width, int32_t height) {
  int32_t reservedWidth = 0, reservedHeight = 0;
  if (pixels_) {
    const Surface all = pixels_->All();
    if (width <= all.width && height <= all.height) return true;
    reservedWidth = all.width;
    reservedHeight = all.height;
  }
  // Never narrower or shorter than before, so a window that grows one way and shrinks the
  // other does not make a new segment for every change.
  width = std::max(width, reservedWidth);
  height = std::max(height, reservedHeight);
  // The old pixels go first. Parts of them not yet sent are not sent: the picture drawn next
  // covers the whole new client area.
  pixels_.reset();
  sending_ = false;
  if (mayShareMemory_ && !sharingFailed_) {
    pixels_ = MakeSharedX11Pixels(*connection_, width, height, X11Clock::now() + kX11WaitLimit);
    sharingFailed_ = pixels_ == nullptr;
  }
  if (!pixels_) {
    pixels_ = MakePlainX11Pixels(*connection_, width, height, connection_->MaxRequestBytes());
  }
  return pixels_ != nullptr;
}

void X11Window::Release() {
  // The pixels speak to the server through the connection, so they go first.
  pixels_.reset();
  connection_.reset();
  sending_ = false;
  answerPending_ = false;
  unshown_ = RECT{0, 0, 0, 0};
}

}  // namespace korvane::av::drawing::soft
