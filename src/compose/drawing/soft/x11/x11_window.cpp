#include "compose/drawing/soft/x11/x11_window.h"

#include <algorithm>
#include <utility>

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

}  // namespace

std::shared_ptr<X11Window> X11Window::Attach(std::shared_ptr<X11Connection> connection,
                                             xcb_window_t id) {
  const SigpipeGuard guard;
  xcb_connection_t* const xcb = connection->Get();
  const xcb_get_geometry_cookie_t geometryCookie = xcb_get_geometry(xcb, id);
  const xcb_get_window_attributes_cookie_t attributesCookie = xcb_get_window_attributes(xcb, id);
  xcb_generic_error_t* geometryError = nullptr;
  xcb_generic_error_t* attributesError = nullptr;
  const XcbReply<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(xcb, geometryCookie, &geometryError));
  const XcbReply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(xcb, attributesCookie, &attributesError));
  std::free(geometryError);
  std::free(attributesError);
  // A pixmap has a geometry but no window attributes.
  if (!geometry || !attributes) return nullptr;
  const xcb_gcontext_t gc = xcb_generate_id(xcb);
  if (!XcbSucceeded(xcb, xcb_create_gc_checked(xcb, gc, id, 0, nullptr))) return nullptr;
  const X11PixelFormat format = connection->FormatOf(attributes->visual, geometry->depth);
  return std::shared_ptr<X11Window>(
      new X11Window(std::move(connection), id, format, geometry->depth, gc));
}

X11Window::X11Window(std::shared_ptr<X11Connection> connection, xcb_window_t id,
                     X11PixelFormat format, uint8_t depth, xcb_gcontext_t gc)
    : connection_(std::move(connection)),
      id_(id),
      format_(format),
      depth_(depth),
      gc_(gc),
      mayShareMemory_(connection_->SharedMemoryUsable()) {}

X11Window::~X11Window() {
  const SigpipeGuard guard;
  Release();
}

bool X11Window::ClientSize(int32_t* width, int32_t* height) {
  const SigpipeGuard guard;
  std::lock_guard<std::mutex> lock(mutex_);
  return QuerySize(width, height);
}

void X11Window::Draw(const RECT& area, const std::function<void(const Surface&)>& draw) {
  const SigpipeGuard guard;
  std::lock_guard<std::mutex> lock(mutex_);
  int32_t width = 0, height = 0;
  if (format_ == X11PixelFormat::kUnsupported || !QuerySize(&width, &height)) return;
  width = std::min(width, kMaxShownExtent);
  height = std::min(height, kMaxShownExtent);
  if (width == 0 || height == 0 || !Reserve(width, height)) return;
  // The server may still be reading the last picture out of these pixels.
  pixels_->Settle();
  Surface client = pixels_->All();
  client.width = width;
  client.height = height;
  draw(client);
  const RECT shown{std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0),
                   std::min<LONG>(area.right, width), std::min<LONG>(area.bottom, height)};
  if (shown.left >= shown.right || shown.top >= shown.bottom) return;
  if (format_ == X11PixelFormat::kBgra) MakeOpaque(client, shown);
  pixels_->Put(id_, gc_, depth_, shown);
}

void X11Window::Close() {
  const SigpipeGuard guard;
  std::lock_guard<std::mutex> lock(mutex_);
  open_ = false;
  Release();
}

bool X11Window::PresentsThroughSharedMemory() {
  std::lock_guard<std::mutex> lock(mutex_);
  return pixels_ && pixels_->SharesMemory();
}

bool X11Window::QuerySize(int32_t* width, int32_t* height) {
  if (!open_) return false;
  xcb_connection_t* const xcb = connection_->Get();
  xcb_generic_error_t* error = nullptr;
  const XcbReply<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(xcb, xcb_get_geometry(xcb, id_), &error));
  std::free(error);
  if (!geometry) {
    // The window is gone, or the server with it.
    open_ = false;
    Release();
    return false;
  }
  *width = geometry->width;
  *height = geometry->height;
  return true;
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
  // The old pixels go first: the server gives up its hold on them before new ones are made.
  pixels_.reset();
  if (mayShareMemory_ && !sharingFailed_) {
    pixels_ = MakeSharedX11Pixels(*connection_, width, height);
    sharingFailed_ = pixels_ == nullptr;
  }
  if (!pixels_) {
    pixels_ = MakePlainX11Pixels(*connection_, width, height, connection_->MaxRequestBytes());
  }
  return pixels_ != nullptr;
}

void X11Window::Release() {
  pixels_.reset();
  if (gc_ == 0) return;
  xcb_connection_t* const xcb = connection_->Get();
  XcbSucceeded(xcb, xcb_free_gc_checked(xcb, gc_));
  gc_ = 0;
}

}  // namespace korvane::av::drawing::soft
