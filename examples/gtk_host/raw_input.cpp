/*
 * Reads fixed-size frames from a non-blocking descriptor through a GLib watch that fills next_
 * piece by piece. When next_ is full the watch ends; Take hands the buffer over and starts a new
 * watch, so a slow taker holds the reading back. End of input, a read error and destruction all go
 * through Finish.
 */
#include "raw_input.h"

#include <fcntl.h>
#include <glib-unix.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace gtk_host {

RawInput::RawInput(int fd, size_t frameBytes) : fd_(fd), next_(frameBytes) {
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
  Watch();
}

RawInput::~RawInput() { Finish(nullptr); }

RawInput* RawInput::Open(const std::string& path, size_t frameBytes, std::string* error) {
  const int fd = path == "-" ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = path + ": " + std::strerror(errno);
    return nullptr;
  }
  return new RawInput(fd, frameBytes);
}

void RawInput::Watch() {
  watch_ = g_unix_fd_add(fd_, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), OnReadable, this);
}

bool RawInput::Take(std::vector<uint8_t>& frame) {
  if (!ready_) return false;
  frame.swap(next_);
  // The swap brings back the caller's old buffer, which may be empty, so it is sized to a whole
  // frame again.
  next_.resize(frame.size());
  ready_ = false;
  filled_ = 0;
  if (fd_ >= 0) Watch();
  return true;
}

gboolean RawInput::OnReadable(gint, GIOCondition, gpointer self) {
  auto* input = static_cast<RawInput*>(self);
  const ssize_t got =
      read(input->fd_, input->next_.data() + input->filled_, input->next_.size() - input->filled_);
  if (got < 0 && (errno == EAGAIN || errno == EINTR)) return G_SOURCE_CONTINUE;
  if (got <= 0) {
    // Returning G_SOURCE_REMOVE ends this source, so Finish must not remove it as well.
    input->watch_ = 0;
    input->Finish(got < 0 ? std::strerror(errno) : input->filled_ > 0 ? "inside a frame" : "");
    return G_SOURCE_REMOVE;
  }
  input->filled_ += static_cast<size_t>(got);
  if (input->filled_ < input->next_.size()) return G_SOURCE_CONTINUE;
  // A whole frame: no more reading until it is taken.
  input->ready_ = true;
  ++input->frames_;
  input->watch_ = 0;
  return G_SOURCE_REMOVE;
}

void RawInput::Finish(const char* how) {
  if (watch_ != 0) g_source_remove(watch_);
  watch_ = 0;
  if (fd_ < 0) return;
  if (fd_ != STDIN_FILENO) close(fd_);
  fd_ = -1;
  // The destructor passes null and so ends without a message.
  if (how == nullptr) return;
  std::fprintf(stderr, "input ended after %llu frames%s%s\n",
               static_cast<unsigned long long>(frames_), *how != '\0' ? ": " : "", how);
}

}  // namespace gtk_host
