/*
 * Creates a System V segment, maps it here and asks the X server to attach it, so that Put only
 * has to name an area of it. Make cleans up by hand until the object exists; from then on the
 * destructor does. Put records in readUntil_ the sync that must be answered before the pixels are
 * written again. The segment's removal is requested once, by MarkAttached or at the latest by the
 * destructor.
 */
#include "compose/drawing/soft/x11/x11_shared_segment.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <limits>
#include <utility>
#include <vector>

#include "compose/drawing/soft/x11/x11_requests.h"

namespace korvane::av::drawing::soft {

std::unique_ptr<X11SharedSegment> X11SharedSegment::Make(X11Connection& connection, int32_t width,
                                                         int32_t height) {
  // The request gives the image's whole size in 16 bits.
  constexpr int32_t kMaxExtent = std::numeric_limits<uint16_t>::max();
  const uint8_t opcode = connection.SharedMemoryOpcode();
  // An opcode of 0 is taken as shared memory being unavailable.
  if (opcode == 0 || width <= 0 || height <= 0 || width > kMaxExtent || height > kMaxExtent) {
    return nullptr;
  }
  const int shmid = shmget(
      IPC_PRIVATE, static_cast<size_t>(width) * static_cast<size_t>(height) * 4, IPC_CREAT | 0600);
  if (shmid < 0) return nullptr;
  void* const bits = shmat(shmid, nullptr, 0);
  // An id of 0 stands for either failure, no mapping or no id, so one branch undoes both.
  const uint32_t id = bits != reinterpret_cast<void*>(-1) ? connection.NewId() : 0;
  if (id == 0) {
    if (bits != reinterpret_cast<void*>(-1)) shmdt(bits);
    shmctl(shmid, IPC_RMID, nullptr);
    return nullptr;
  }
  std::unique_ptr<X11SharedSegment> segment(
      new X11SharedSegment(connection, shmid, id, static_cast<uint8_t*>(bits), width, height));
  std::vector<uint8_t> attach;
  x11_requests::ShmAttach(attach, opcode, id, static_cast<uint32_t>(shmid));
  segment->attach_ = connection.Send(std::move(attach), 1);
  return segment;
}

X11SharedSegment::X11SharedSegment(X11Connection& connection, int shmid, xcb_shm_seg_t segment,
                                   uint8_t* bits, int32_t width, int32_t height)
    : connection_(connection),
      shmid_(shmid),
      segment_(segment),
      bits_(bits),
      width_(width),
      height_(height) {}

X11SharedSegment::~X11SharedSegment() {
  // Requests are handled in order, so the server reads what it was sent before it lets go;
  // our mapping alone goes now, the segment when both sides have let go.
  std::vector<uint8_t> detach;
  x11_requests::ShmDetach(detach, connection_.SharedMemoryOpcode(), segment_);
  connection_.Send(std::move(detach), 1);
  connection_.FreeId(segment_);
  // A segment not yet marked as attached still needs removing here, as System V segments outlive
  // the process otherwise.
  ForgetName();
  shmdt(bits_);
}

// Rows are packed, width * 4 bytes apart, as ShmPutImage gives the server no stride.
Surface X11SharedSegment::Pixels() const {
  return Surface{bits_, width_, height_, static_cast<size_t>(width_) * 4};
}

void X11SharedSegment::Put(xcb_drawable_t drawable, xcb_gcontext_t gc, uint8_t depth,
                           const RECT& area) {
  std::vector<uint8_t> put;
  x11_requests::ShmPutImage(put, connection_.SharedMemoryOpcode(), drawable, gc, depth, segment_,
                            width_, height_, area);
  connection_.Send(std::move(put), 1);
  readUntil_ = connection_.Sync();
  lastArea_ = area;
}

// Removal waits for the attach, since some systems refuse to attach a segment already marked for
// removal.
void X11SharedSegment::MarkAttached() {
  attached_ = true;
  ForgetName();
}

void X11SharedSegment::ForgetName() {
  if (nameForgotten_) return;
  nameForgotten_ = true;
  shmctl(shmid_, IPC_RMID, nullptr);
}

}  // namespace korvane::av::drawing::soft
