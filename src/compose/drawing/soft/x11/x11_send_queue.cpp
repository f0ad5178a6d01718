/*
 * Keeps outgoing chunks in order and writes them to a socket without blocking. Add appends to the
 * deque; WriteTo gathers chunks from its front, drops those fully sent and leaves offset_ inside
 * one sent in part. The next round or call resumes there.
 */
#include "compose/drawing/soft/x11/x11_send_queue.h"

#include <sys/socket.h>
#include <sys/uio.h>

#include <cerrno>
#include <utility>

namespace korvane::av::drawing::soft {
namespace {

// Chunks handed to the system in one write.
constexpr size_t kChunksAWrite = 64;

}  // namespace

void X11SendQueue::Add(std::vector<uint8_t> bytes) {
  if (bytes.empty()) return;
  queued_ += bytes.size();
  chunks_.push_back(std::move(bytes));
}

X11SendQueue::Sent X11SendQueue::WriteTo(int socket) {
  Sent sent = Sent::kNothing;
  while (!chunks_.empty()) {
    iovec pieces[kChunksAWrite];
    size_t count = 0;
    for (auto chunk = chunks_.begin(); chunk != chunks_.end() && count < kChunksAWrite; ++chunk) {
      const size_t skip = count == 0 ? offset_ : 0;
      pieces[count++] = iovec{chunk->data() + skip, chunk->size() - skip};
    }
    msghdr message{};
    message.msg_iov = pieces;
    message.msg_iovlen = count;
    // Neither waits for room nor raises SIGPIPE when the server has gone.
    const ssize_t wrote = sendmsg(socket, &message, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      // A full socket is no failure: the result still tells whether earlier rounds sent something.
      return errno == EAGAIN || errno == EWOULDBLOCK ? sent : Sent::kBroken;
    }
    if (wrote == 0) return sent;
    sent = Sent::kSome;
    written_ += static_cast<uint64_t>(wrote);
    size_t left = static_cast<size_t>(wrote);
    // With chunks of 10 and 20 bytes, offset_ at 4 and 16 bytes written, the first chunk's last 6
    // go and offset_ becomes 10 in the second.
    while (left > 0) {
      const size_t inFirst = chunks_.front().size() - offset_;
      if (left < inFirst) {
        offset_ += left;
        break;
      }
      left -= inFirst;
      chunks_.pop_front();
      offset_ = 0;
    }
  }
  return sent;
}

}  // namespace korvane::av::drawing::soft
