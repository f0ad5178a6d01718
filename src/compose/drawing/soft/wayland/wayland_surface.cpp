/*
 * Shows drawn pictures on a subsurface of the host's surface. Draw paints into a private picture,
 * and Present copies that into a shared buffer the compositor does not hold and commits it. When
 * every buffer is held, waiting_ is set and the next release, handled on the connection's thread,
 * presents the newest picture instead. mutex_ keeps the callers and that thread apart. An empty
 * connection_ means closed, and Close retires the surface so that a release already under way
 * still finds it alive.
 */
#include "compose/drawing/soft/wayland/wayland_surface.h"

#include <atomic>
#include <limits>
#include <utility>

#include "compose/drawing/soft/surface/rect_math.h"

namespace korvane::av::drawing::soft {
namespace {

// Atomic because drawing threads and the connection's thread read it without a common lock. Each
// use loads it once, so the pointer tested is the pointer called.
std::atomic<WaylandBufferObserver*> theObserver{nullptr};

// XRGB8888 is our BGRX read as little-endian words; the unused byte is made 0xff, as some
// compositors copy it through.
void CopyOpaque(const Surface& picture, uint8_t* to) {
  // The pixels are treated as one run, so the picture's stride must be exactly width * 4, as it is
  // in the buffers. A word 0x00123456 is written as 0xff123456.
  const size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
  const auto* from = reinterpret_cast<const uint32_t*>(picture.bits);
  auto* words = reinterpret_cast<uint32_t*>(to);
  for (size_t i = 0; i < count; ++i) words[i] = from[i] | 0xff000000u;
}

}  // namespace

// Turns a placement into pixels: 800 x 600 at scale 2 gives 1600 x 1200. The limit is divided by
// the scale, already known to be at least 1, so the products cannot overflow. The outputs are
// written only on success.
bool DeviceSize(const WaylandPlacement& placement, int32_t* width, int32_t* height) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  if (placement.width <= 0 || placement.height <= 0 || placement.scale < 1 ||
      placement.width > kMax / placement.scale || placement.height > kMax / placement.scale) {
    return false;
  }
  *width = placement.width * placement.scale;
  *height = placement.height * placement.scale;
  return true;
}

void ObserveWaylandBuffers(WaylandBufferObserver* observer) { theObserver = observer; }

std::shared_ptr<WaylandSurface> WaylandSurface::Attach(wl_display* display, wl_surface* parent,
                                                       const WaylandPlacement& placement,
                                                       WaylandDeadline deadline) {
  int32_t width, height;
  if (parent == nullptr || !DeviceSize(placement, &width, &height)) return nullptr;
  std::shared_ptr<WaylandConnection> connection = WaylandConnection::For(display, deadline);
  if (!connection) return nullptr;
  wl_surface* const surface = wl_compositor_create_surface(connection->Compositor());
  // A new region is empty. As the input region it lets pointer and touch events fall through to
  // the host's surface, and it may be destroyed once set, because the compositor copies it.
  wl_region* const nowhere = wl_compositor_create_region(connection->Compositor());
  wl_subsurface* const subsurface =
      surface == nullptr
          ? nullptr
          : wl_subcompositor_get_subsurface(connection->Subcompositor(), surface, parent);
  if (nowhere != nullptr) {
    if (surface != nullptr) wl_surface_set_input_region(surface, nowhere);
    wl_region_destroy(nowhere);
  }
  // Without the region the surface would take input meant for the host, so that failure counts as
  // well.
  if (subsurface == nullptr || nowhere == nullptr) {
    if (subsurface != nullptr) wl_subsurface_destroy(subsurface);
    if (surface != nullptr) wl_surface_destroy(surface);
    connection->Flush();
    return nullptr;
  }
  wl_subsurface_set_position(subsurface, placement.x, placement.y);
  // Our pictures show as they come, not with the host's commits.
  wl_subsurface_set_desync(subsurface);
  connection->Flush();
  return std::shared_ptr<WaylandSurface>(
      new WaylandSurface(std::move(connection), surface, subsurface, placement));
}

WaylandSurface::WaylandSurface(std::shared_ptr<WaylandConnection> connection,
                               wl_surface* surface, wl_subsurface* subsurface,
                               const WaylandPlacement& placement)
    : connection_(std::move(connection)),
      surface_(surface),
      subsurface_(subsurface),
      placement_(placement) {}

WaylandSurface::~WaylandSurface() {
  // Only a surface that never reached the registry, so never drew: no listener knows it.
  if (connection_) DestroyObjects();
}

bool WaylandSurface::ClientSize(int32_t* width, int32_t* height) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!connection_ || connection_->Broken()) return false;
  return DeviceSize(placement_, width, height);
}

// A picture that waits for a buffer is not held back: the compositor's release, not a later
// call, sends it.
bool WaylandSurface::Draw(const RECT& area, const DrawCall& draw) {
  std::lock_guard<std::mutex> lock(mutex_);
  int32_t width, height;
  if (!connection_ || connection_->Broken() || !DeviceSize(placement_, &width, &height)) {
    return true;
  }
  // A new size starts a new picture, and nothing of the old one is carried over. If the allocation
  // fails, the old picture stays and draw is not called.
  if (picture_.Width() != width || picture_.Height() != height) {
    PixelBuffer resized;
    if (!resized.Allocate(width, height)) return true;
    picture_ = std::move(resized);
  }
  // The scale is kept with the picture because Place may change placement_ while the picture waits
  // for a buffer; it must go out at the scale it was drawn for.
  pictureScale_ = placement_.scale;
  draw(picture_.AsSurface());
  // The area only decides whether to present. The whole picture is copied, since the free buffer
  // may hold a much older one.
  if (!IsEmpty(ClipToSize(area, width, height))) Present();
  return true;
}

void WaylandSurface::Close() {
  std::shared_ptr<WaylandConnection> connection;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!connection_) return;
    DestroyObjects();
    picture_ = PixelBuffer();
    waiting_ = false;
    connection = std::move(connection_);
  }
  connection->Flush();
  // The thread may be about to hand us a release; the last connection's thread is stopped, and
  // joined, here, outside our lock, which a release takes.
  connection->Retire(shared_from_this());
}

bool WaylandSurface::Place(const WaylandPlacement& placement) {
  int32_t width, height;
  if (!DeviceSize(placement, &width, &height)) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!connection_) return false;
  // Only the position is sent from here. A new size or scale takes effect with the next Draw,
  // which reads placement_.
  if (placement.x != placement_.x || placement.y != placement_.y) {
    wl_subsurface_set_position(subsurface_, placement.x, placement.y);
    connection_->Flush();
  }
  placement_ = placement;
  return true;
}

void WaylandSurface::OnRelease(void* data, wl_buffer* buffer) {
  static_cast<WaylandSurface*>(data)->Released(buffer);
}

void WaylandSurface::Released(wl_buffer* buffer) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!connection_ || !buffers_) return;
  // A release of a buffer of an earlier size, already destroyed, finds nothing.
  WaylandBuffers::Buffer* const released = buffers_->Find(buffer);
  if (released == nullptr) return;
  // Told before the flag is cleared, and so before Present can write to these pixels again.
  if (WaylandBufferObserver* observer = theObserver) {
    observer->Released(released->pixels, buffers_->Bytes());
  }
  released->held = false;
  // Sends the latest picture; any drawn over while waiting are skipped. Present may replace the
  // whole buffer set if the size has changed, so `released` must not be used after it.
  if (waiting_) Present();
}

// Runs with mutex_ held, from Draw or from Released.
void WaylandSurface::Present() {
  const Surface picture = picture_.AsSurface();
  if (!buffers_ || buffers_->Width() != picture.width || buffers_->Height() != picture.height) {
    static const wl_buffer_listener kListener{OnRelease};
    // The old set goes first, so that two sets never take up memory together. If Create then
    // fails, the next Present tries again.
    buffers_.reset();
    buffers_ =
        WaylandBuffers::Create(connection_->Shm(), picture.width, picture.height, &kListener, this);
    if (!buffers_) return;
  }
  WaylandBuffers::Buffer* const buffer = buffers_->Free();
  waiting_ = buffer == nullptr;
  if (waiting_) return;
  CopyOpaque(picture, buffer->pixels);
  buffer->held = true;
  if (WaylandBufferObserver* observer = theObserver) {
    observer->Committed(buffer->pixels, buffers_->Bytes());
  }
  // The scale takes effect with the same commit as the buffer. Wayland wants buffer sizes that are
  // multiples of the scale, which DeviceSize's products are.
  if (pictureScale_ != committedScale_) {
    wl_surface_set_buffer_scale(surface_, pictureScale_);
    committedScale_ = pictureScale_;
  }
  wl_surface_attach(surface_, buffer->buffer, 0, 0);
  // Damage covers everything, as this buffer may differ anywhere from the one on screen; the
  // compositor clips it to the surface.
  wl_surface_damage(surface_, 0, 0, std::numeric_limits<int32_t>::max(),
                    std::numeric_limits<int32_t>::max());
  wl_surface_commit(surface_);
  connection_->Flush();
}

void WaylandSurface::DestroyObjects() {
  // The pointers are not cleared, so this may run only once: Close empties connection_ afterwards,
  // and the destructor checks it. The subsurface goes before the wl_surface whose role it is.
  buffers_.reset();
  wl_subsurface_destroy(subsurface_);
  wl_surface_destroy(surface_);
}

}  // namespace korvane::av::drawing::soft
