#include "compose/drawing/soft/x11/x11_window.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "compose/drawing/soft/surface/rect_math.h"
#include "compose/drawing/soft/x11/x11_displays.h"
#include "compose/drawing/soft/x11/x11_put_pieces.h"
#include "compose/drawing/soft/x11/x11_requests.h"

namespace korvane::av::drawing::soft {
namespace {

// Image requests place pixels at signed 16-bit coordinates: beyond them nothing can be shown.
constexpr int32_t kMaxShownExtent = 32767;
// Stores at most this large are kept when the window shrinks, however much smaller it gets.
constexpr int64_t kSmallStoreBytes = int64_t{1} << 20;

// Whether a store of storeWidth x storeHeight serves a client area of width x height: it holds
// it, and is not more than twice as large, unless it is small anyway.
bool StoreFits(int32_t storeWidth, int32_t storeHeight, int32_t width, int32_t height) {
  if (width > storeWidth || height > storeHeight) return false;
  const int64_t stored = int64_t{storeWidth} * storeHeight;
  return stored * 4 <= kSmallStoreBytes || stored <= 2 * int64_t{width} * height;
}

// A depth-32 window blends by its fourth byte, which our surfaces leave at 0.
void MakeOpaque(const Surface& surface, const RECT& area) {
  for (LONG y = area.top; y < area.bottom; ++y) {
    uint8_t* row = surface.bits + static_cast<size_t>(y) * surface.stride;
    for (LONG x = area.left; x < area.right; ++x) row[static_cast<size_t>(x) * 4 + 3] = 0xff;
  }
}

void CopyArea(const Surface& from, const Surface& to, const RECT& area) {
  const size_t rowBytes = static_cast<size_t>(area.right - area.left) * 4;
  for (LONG y = area.top; y < area.bottom; ++y) {
    std::memcpy(
        to.bits + static_cast<size_t>(y) * to.stride + static_cast<size_t>(area.left) * 4,
        from.bits + static_cast<size_t>(y) * from.stride + static_cast<size_t>(area.left) * 4,
        rowBytes);
  }
}

template <typename Reply>
const Reply* As(const XcbReply<void>& reply) {
  return static_cast<const Reply*>(reply.get());
}

}  // namespace

std::shared_ptr<X11Window> X11Window::Attach(const char* display, xcb_window_t id) {
  std::shared_ptr<X11Connection> connection = SharedX11Connection(display);
  if (!connection) return nullptr;
  connection->Watch(id);
  // Events first, the geometry after: no change of size between the two is missed.
  std::vector<uint8_t> queries;
  x11_requests::SelectEvents(queries, id, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
  x11_requests::GetGeometry(queries, id);
  x11_requests::GetWindowAttributes(queries, id);
  const uint64_t attributesRequest = connection->Send(std::move(queries), 3);
  const uint64_t geometryRequest = attributesRequest - 1;
  const X11Deadline deadline = connection->RoundTripDeadline();
  // Replies come in order: once the later one is in, so is the earlier.
  const XcbReply<void> attributes = connection->WaitForReply(attributesRequest, deadline);
  const XcbReply<void> geometry = connection->WaitForReply(geometryRequest, deadline);
  const xcb_gcontext_t gc = geometry && attributes ? connection->NewId() : 0;
  // A pixmap has a geometry but no window attributes.
  if (gc == 0) {
    connection->Forget(id);
    return nullptr;
  }
  const auto* shape = As<xcb_get_geometry_reply_t>(geometry);
  connection->SetGeometry(id, shape->width, shape->height, geometryRequest);
  std::vector<uint8_t> create;
  x11_requests::CreateGc(create, gc, id);
  connection->Send(std::move(create), 1);
  const X11PixelFormat format =
      connection->FormatOf(As<xcb_get_window_attributes_reply_t>(attributes)->visual, shape->depth);
  const bool mayShareMemory = X11SharedMemoryAllowed();
  return std::shared_ptr<X11Window>(
      new X11Window(std::move(connection), id, format, shape->depth, gc, mayShareMemory));
}

X11Window::X11Window(std::shared_ptr<X11Connection> connection, xcb_window_t id,
                     X11PixelFormat format, uint8_t depth, xcb_gcontext_t gc, bool mayShareMemory)
    : connection_(std::move(connection)),
      id_(id),
      format_(format),
      depth_(depth),
      gc_(gc),
      mayShareMemory_(mayShareMemory) {
  const X11WindowState state = connection_->StateOf(id_);
  width_ = state.width;
  height_ = state.height;
}

X11Window::~X11Window() { Release(); }

bool X11Window::ClientSize(int32_t* width, int32_t* height) {
  std::lock_guard<std::mutex> lock(mutex_);
  HearServer();
  if (!connection_) return false;
  *width = width_;
  *height = height_;
  return true;
}

bool X11Window::Draw(const RECT& area, const DrawCall& draw) {
  std::lock_guard<std::mutex> lock(mutex_);
  const X11Deadline deadline = X11Clock::now() + kX11WaitLimit;
  HearServer();
  if (!connection_ || format_ == X11PixelFormat::kUnsupported) return true;
  const int32_t width = std::min(width_, kMaxShownExtent);
  const int32_t height = std::min(height_, kMaxShownExtent);
  if (width == 0 || height == 0 || !Reserve(width, height)) return true;
  Surface client = picture_.AsSurface();
  client.width = width;
  client.height = height;
  draw(client);
  const RECT shown = ClipToSize(area, width, height);
  if (IsEmpty(shown)) return true;
  if (format_ == X11PixelFormat::kBgra) MakeOpaque(client, shown);
  unshown_ = Union(unshown_, shown);
  Present(deadline);
  return IsEmpty(unshown_);
}

void X11Window::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  Release();
}

bool X11Window::PresentsThroughSharedMemory() {
  std::lock_guard<std::mutex> lock(mutex_);
  return lastShared_;
}

bool X11Window::WaitUntilShown(X11Deadline deadline) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (;;) {
    HearServer();
    if (!connection_) return false;
    Present(deadline);
    if (IsEmpty(unshown_) && connection_->Handled(lastSync_)) return true;
    if (X11Clock::now() >= deadline) return false;
    connection_->WaitHandled(lastSync_, deadline, /*patient=*/true);
  }
}

int64_t X11Window::LargestStore() {
  std::lock_guard<std::mutex> lock(mutex_);
  int64_t largest = int64_t{picture_.Width()} * picture_.Height();
  for (const auto& segment : segments_) {
    if (segment) {
      const Surface pixels = segment->Pixels();
      largest = std::max(largest, int64_t{pixels.width} * pixels.height);
    }
  }
  return std::max(largest, int64_t{pixmapWidth_} * pixmapHeight_);
}

void X11Window::HearServer() {
  if (!connection_) return;
  connection_->Pump();
  const X11WindowState state = connection_->StateOf(id_);
  if (state.gone || connection_->Broken()) {
    Release();
    return;
  }
  width_ = state.width;
  height_ = state.height;
  // A server that cannot read our segments (it runs on another machine) says so in answer
  // to the first attach; what the segments were to show goes in image requests instead.
  bool sharingFailed = false;
  for (const auto& segment : segments_) {
    if (!segment || segment->Attached() || segment->ReadUntil() == 0 || !segment->Free()) continue;
    if (connection_->AttachFailed(segment->AttachRequest())) {
      sharingFailed = true;
      unshown_ = Union(unshown_, segment->LastArea());
    } else {
      segment->MarkAttached();
    }
  }
  if (sharingFailed || !connection_->SharedMemoryUsable()) DropSegments();
}

void X11Window::Present(X11Deadline deadline) {
  const RECT area =
      ClipToSize(unshown_, std::min(width_, kMaxShownExtent), std::min(height_, kMaxShownExtent));
  if (IsEmpty(area) || picture_.Width() == 0) {
    unshown_ = RECT{0, 0, 0, 0};
    return;
  }
  Presented presented = Presented::kNotShared;
  if (mayShareMemory_ && connection_->SharedMemoryUsable()) {
    presented = PresentShared(area, deadline);
  }
  if (presented == Presented::kNotShared) presented = PresentPlain(area, deadline);
  if (presented == Presented::kSent) {
    unshown_ = RECT{0, 0, 0, 0};
    connection_->WaitWritten(lastBytes_, deadline);
  }
}

X11Window::Presented X11Window::PresentShared(const RECT& area, X11Deadline deadline) {
  // The segment not used last, if the server has done with it, or else the other one.
  int chosen = -1;
  for (int turn = 0; turn < 2 && chosen < 0; ++turn) {
    const int slot = (nextSegment_ + turn) % 2;
    if (!segments_[slot] || segments_[slot]->Free()) chosen = slot;
  }
  if (chosen < 0) {
    if (!connection_->WaitHandled(segments_[nextSegment_]->ReadUntil(), deadline)) {
      return Presented::kLater;
    }
    chosen = nextSegment_;
  }
  std::unique_ptr<X11SharedSegment>& segment = segments_[chosen];
  const int32_t width = std::min(width_, kMaxShownExtent);
  const int32_t height = std::min(height_, kMaxShownExtent);
  if (!segment || !StoreFits(segment->Pixels().width, segment->Pixels().height, width, height)) {
    segment.reset();
    segment = X11SharedSegment::Make(*connection_, width, height);
    if (!segment) return Presented::kNotShared;
  }
  CopyArea(picture_.AsSurface(), segment->Pixels(), area);
  segment->Put(id_, gc_, depth_, area);
  nextSegment_ = 1 - chosen;
  lastSync_ = segment->ReadUntil();
  lastBytes_ = connection_->QueuedBytes();
  lastShared_ = true;
  // A new segment's first put says whether the server can read our memory at all: one that
  // cannot (it runs on another machine) gets the picture in image requests in the same call.
  if (!segment->Attached() && connection_->WaitHandled(segment->ReadUntil(), deadline)) {
    if (connection_->AttachFailed(segment->AttachRequest())) {
      DropSegments();
      return Presented::kNotShared;
    }
    segment->MarkAttached();
  }
  return Presented::kSent;
}

X11Window::Presented X11Window::PresentPlain(const RECT& area, X11Deadline deadline) {
  // One presentation at a time in the stream: the next is made once the last has gone out.
  if (!connection_->Written(lastBytes_) && !connection_->WaitWritten(lastBytes_, deadline)) {
    return Presented::kLater;
  }
  const int32_t width = std::min(width_, kMaxShownExtent);
  const int32_t height = std::min(height_, kMaxShownExtent);
  std::vector<uint8_t> requests;
  unsigned count = 0;
  if (pixmap_ == 0 || !StoreFits(pixmapWidth_, pixmapHeight_, width, height)) {
    FreePixmap(requests, &count);
    pixmap_ = connection_->NewId();
    pixmapWidth_ = pixmap_ != 0 ? width : 0;
    pixmapHeight_ = pixmap_ != 0 ? height : 0;
    if (pixmap_ != 0) {
      x11_requests::CreatePixmap(requests, pixmap_, id_, depth_, width, height);
      ++count;
    }
  }
  if (pixmap_ != 0) {
    // The pieces go to the pixmap and the window takes them all in one copy, so that the
    // server never shows a picture half sent.
    const Surface picture = picture_.AsSurface();
    POINT cursor{area.left, area.top};
    for (RECT piece; NextPutImagePiece(area, connection_->MaxRequestBytes(), &cursor, &piece);) {
      x11_requests::PutImage(requests, pixmap_, gc_, depth_, picture, piece);
      ++count;
    }
    x11_requests::CopyArea(requests, pixmap_, id_, gc_, area);
    ++count;
  }
  connection_->Send(std::move(requests), count);
  lastSync_ = connection_->Sync();
  lastBytes_ = connection_->QueuedBytes();
  lastShared_ = false;
  return Presented::kSent;
}

bool X11Window::Reserve(int32_t width, int32_t height) {
  if (StoreFits(picture_.Width(), picture_.Height(), width, height)) return true;
  PixelBuffer next;
  if (!next.Allocate(width, height)) {
    // Nothing is left to present from pixels that are gone.
    picture_ = PixelBuffer();
    unshown_ = RECT{0, 0, 0, 0};
    return false;
  }
  // What the window shows stays as it was where the sizes meet, for parts not drawn again.
  const RECT kept{0, 0, std::min(width, picture_.Width()), std::min(height, picture_.Height())};
  if (!IsEmpty(kept)) CopyArea(picture_.AsSurface(), next.AsSurface(), kept);
  picture_ = std::move(next);
  return true;
}

void X11Window::FreePixmap(std::vector<uint8_t>& requests, unsigned* count) {
  if (pixmap_ == 0) return;
  x11_requests::FreePixmap(requests, pixmap_);
  ++*count;
  connection_->FreeId(pixmap_);
  pixmap_ = 0;
}

void X11Window::DropSegments() {
  for (auto& segment : segments_) segment.reset();
}

void X11Window::Release() {
  if (!connection_) return;
  // The segments speak to the server through the connection, so they go first.
  DropSegments();
  std::vector<uint8_t> requests;
  unsigned count = 0;
  FreePixmap(requests, &count);
  x11_requests::FreeGc(requests, gc_);
  connection_->Send(std::move(requests), count + 1);
  connection_->FreeId(gc_);
  connection_->Forget(id_);
  connection_.reset();
  picture_ = PixelBuffer();
  unshown_ = RECT{0, 0, 0, 0};
}

}  // namespace korvane::av::drawing::soft
