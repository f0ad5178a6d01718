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
    // Requests are handled in order, so the server reads what it was sent before it lets go;
    // our mapping alone goes now, the segment when both sides have let go.
    xcb_shm_detach(connection_, segment_);
    xcb_flush(connection_);
    shmdt(bits_);
  }

  Surface All() const override {
    return Surface{bits_, width_, height_, static_cast<size_t>(width_) * 4};
  }

  bool Put(xcb_drawable_t drawable, xcb_gcontext_t gc, uint8_t depth, const RECT& area) override {
    xcb_shm_put_image(connection_, drawable, gc, static_cast<uint16_t>(width_),
                      static_cast<uint16_t>(height_), static_cast<uint16_t>(area.left),
                      static_cast<uint16_t>(area.top),
                      static_cast<uint16_t>(area.right - area.left),
                      static_cast<uint16_t>(area.bottom - area.top),
                      static_cast<int16_t>(area.left), static_cast<int16_t>(area.top), depth,
                      XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_, 0);
    xcb_flush(connection_);
    return true;
  }

  bool Continue() override { return true; }

  bool SharesMemory() const override { return true; }

 private:
  xcb_connection_t* const connection_;
  const xcb_shm_seg_t segment_;
  uint8_t* const bits_;
  const int32_t width_;
  const int32_t height_;
};

}  // namespace

std::unique_ptr<X11Pixels> MakeSharedX11Pixels(X11Connection& connection, int32_t width,
                                               int32_t height, X11Deadline deadline) {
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
  bool attached = false;
  if (mapped) {
    const xcb_void_cookie_t attach =
        xcb_shm_attach_checked(xcb, segment, static_cast<uint32_t>(id), /*read_only=*/1);
    attached = connection.Sync(deadline) && !connection.Failed(attach);
  }
  // Marked for removal once the server has had its chance to attach it: the segment then goes
  // when both sides have detached, even if this process dies first. A server that has not
  // answered yet and attaches later holds it until it lets go.
  shmctl(id, IPC_RMID, nullptr);
  if (!attached) {
    if (mapped) shmdt(bits);
    return nullptr;
  }
  return std::make_unique<SharedX11Pixels>(xcb, segment, static_cast<uint8_t*>(bits), width,
                                           height);
}

}  // namespace korvane::av::drawing::soft
