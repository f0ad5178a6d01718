// Pixels in a System V shared memory segment that the server reads straight from: presenting
// a full-screen buffer costs one small request instead of megabytes through the socket.
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

#include <limits>

#include "compose/drawing/soft/x11/x11_pixels.h"

namespace korvane::av::drawing::soft {
namespace {

class SharedX11Pixels final : public X11Pixels {
 public:
  SharedX11Pixels(xcb_connection_t* connection, xcb_shm_seg_t segment, uint8_t* bits, int32_t width,
                  int32_t height)
      : connection_(connection), segment_(segment), bits_(bits), width_(width), height_(height) {}

  ~SharedX11Pixels() override {
    // The server must have read the last picture before the memory goes.
    Settle();
    XcbSucceeded(connection_, xcb_shm_detach_checked(connection_, segment_));
    shmdt(bits_);
  }

  Surface All() const override {
    return Surface{bits_, width_, height_, static_cast<size_t>(width_) * 4};
  }

  void Put(xcb_drawable_t drawable, xcb_gcontext_t gc, uint8_t depth, const RECT& area) override {
    // No completion event: the check in Settle, a round trip at most, tells the same and
    // leaves nothing in the event queue.
    put_ = xcb_shm_put_image_checked(
        connection_, drawable, gc, static_cast<uint16_t>(width_), static_cast<uint16_t>(height_),
        static_cast<uint16_t>(area.left), static_cast<uint16_t>(area.top),
        static_cast<uint16_t>(area.right - area.left),
        static_cast<uint16_t>(area.bottom - area.top), static_cast<int16_t>(area.left),
        static_cast<int16_t>(area.top), depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_, 0);
    putPending_ = true;
    xcb_flush(connection_);
  }

  void Settle() override {
    if (!putPending_) return;
    XcbSucceeded(connection_, put_);
    putPending_ = false;
  }

  bool SharesMemory() const override { return true; }

 private:
  xcb_connection_t* const connection_;
  const xcb_shm_seg_t segment_;
  uint8_t* const bits_;
  const int32_t width_;
  const int32_t height_;
  xcb_void_cookie_t put_{};
  bool putPending_ = false;
};

}  // namespace

std::unique_ptr<X11Pixels> MakeSharedX11Pixels(const X11Connection& connection, int32_t width,
                                               int32_t height) {
  // The request gives the image's whole size in 16 bits.
  constexpr int32_t kMaxExtent = std::numeric_limits<uint16_t>::max();
  if (width <= 0 || height <= 0 || width > kMaxExtent || height > kMaxExtent) return nullptr;
  const int id = shmget(IPC_PRIVATE, static_cast<size_t>(width) * static_cast<size_t>(height) * 4,
                        IPC_CREAT | 0600);
  if (id < 0) return nullptr;
  void* const bits = shmat(id, nullptr, 0);
  const bool mapped = bits != reinterpret_cast<void*>(-1);
  xcb_connection_t* const xcb = connection.Get();
  const xcb_shm_seg_t segment = xcb_generate_id(xcb);
  const bool attached =
      mapped && XcbSucceeded(xcb, xcb_shm_attach_checked(xcb, segment, id, /*read_only=*/1));
  // Marked for removal as soon as the server holds it: the segment then goes when both sides
  // have detached, even if this process dies first.
  shmctl(id, IPC_RMID, nullptr);
  if (!attached) {
    if (mapped) shmdt(bits);
    return nullptr;
  }
  return std::make_unique<SharedX11Pixels>(xcb, segment, static_cast<uint8_t*>(bits), width,
                                           height);
}

}  // namespace korvane::av::drawing::soft
