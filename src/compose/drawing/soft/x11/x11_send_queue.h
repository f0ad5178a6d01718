// What the module has to say to an X server, in the order it is to be said, sent as far as
// the socket takes it at the moment and never waiting for it to take more: a server that has
// stopped reading, or a link that has stalled, leaves the rest here for a later call.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_SEND_QUEUE_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_SEND_QUEUE_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace korvane::av::drawing::soft {

class X11SendQueue {
 public:
  enum class Sent { kNothing, kSome, kBroken };

  // Bytes taken in since the start, and of those the bytes the socket has taken: a byte
  // counted in Queued() has reached the socket once Written() has passed it.
  uint64_t Queued() const { return queued_; }
  uint64_t Written() const { return written_; }
  bool Empty() const { return queued_ == written_; }

  void Add(std::vector<uint8_t> bytes);
  // Writes to `socket` what it takes without waiting. kBroken when the socket has failed.
  Sent WriteTo(int socket);

 private:
  std::deque<std::vector<uint8_t>> chunks_;
  size_t offset_ = 0;  // into the first chunk
  uint64_t queued_ = 0;
  uint64_t written_ = 0;
};

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_SEND_QUEUE_H
