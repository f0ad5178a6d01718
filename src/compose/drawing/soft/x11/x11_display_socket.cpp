/*
 * Opens a non-blocking stream socket to an X display and looks up the cookie that its authority
 * file holds for it. An empty host or "unix" goes to the local unix socket, any other host to TCP,
 * and both try their candidate addresses in turn against one shared deadline. The cookie lookup
 * runs on the connected socket, because it takes the server's address from the socket's peer.
 */
#include "compose/drawing/soft/x11/x11_display_socket.h"

#include <X11/X.h>
#include <X11/Xauth.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace korvane::av::drawing::soft {
namespace {

// Connects `fd`, which is non-blocking, to `address` by the deadline.
bool ConnectBy(int fd, const sockaddr* address, socklen_t length, X11Deadline deadline) {
  if (connect(fd, address, length) == 0) return true;
  if (errno != EINPROGRESS) return false;
  pollfd writable{fd, POLLOUT, 0};
  // An interrupted poll starts again with only the time still left, so signals cannot stretch the
  // wait. A timeout returns 0 with no POLLOUT set, which fails below.
  while (poll(&writable, 1, MillisecondsLeft(deadline)) < 0) {
    if (errno != EINTR) return false;
  }
  // A refused connection makes the socket writable too, so only a SO_ERROR of 0 tells that it was
  // made.
  int error = 0;
  socklen_t size = sizeof error;
  return (writable.revents & POLLOUT) != 0 &&
         getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

int TryAddress(int family, const sockaddr* address, socklen_t length, X11Deadline deadline) {
  // Non-blocking, so that connect returns at once and the deadline governs the wait; close-on-exec
  // keeps the socket out of programs the host starts.
  const int fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  if (ConnectBy(fd, address, length, deadline)) return fd;
  close(fd);
  return -1;
}

int OpenLocal(int number, X11Deadline deadline) {
  char path[64];
  std::snprintf(path, sizeof path, "/tmp/.X11-unix/X%d", number);
  // The abstract name first, as servers on Linux offer it even where /tmp is not shared.
  for (const bool abstract : {true, false}) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t length = std::strlen(path);
    // An abstract name begins with a zero byte, which the zeroed address already holds, so the
    // text starts one byte later.
    std::memcpy(address.sun_path + (abstract ? 1 : 0), path, length);
    // The size counts the name without a terminator, since in an abstract name every byte counts:
    // for display 0, 17 characters plus the leading zero.
    const auto size =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + length + (abstract ? 1 : 0));
    const int fd = TryAddress(AF_UNIX, reinterpret_cast<sockaddr*>(&address), size, deadline);
    if (fd >= 0) return fd;
  }
  return -1;
}

int OpenTcp(const std::string& host, int number, X11Deadline deadline) {
  // Display 1 listens on port 6001.
  const std::string port = std::to_string(6000 + number);
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return -1;
  int fd = -1;
  // An address that uses up the deadline leaves those after it only an immediate check.
  for (addrinfo* address = found; address != nullptr && fd < 0; address = address->ai_next) {
    fd = TryAddress(address->ai_family, address->ai_addr, address->ai_addrlen, deadline);
  }
  freeaddrinfo(found);
  return fd;
}

// libXau reads the authority file through state of its own without a lock.
std::mutex authorityFile;

}  // namespace

int OpenDisplaySocket(const std::string& host, int number, X11Deadline deadline) {
  return host.empty() || host == "unix" ? OpenLocal(number, deadline)
                                        : OpenTcp(host, number, deadline);
}

X11Authorisation FindAuthorisation(int socket, int number) {
  sockaddr_storage peer{};
  socklen_t length = sizeof peer;
  if (getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return {};
  // Connections on this machine go by its name, others by the server's address.
  unsigned short family = FamilyLocal;
  std::string address;
  if (peer.ss_family == AF_INET) {
    const auto* inet = reinterpret_cast<const sockaddr_in*>(&peer);
    if ((ntohl(inet->sin_addr.s_addr) >> 24) != 127) {
      family = FamilyInternet;
      // The authority file keeps addresses as raw bytes in network order, not as text.
      address.assign(reinterpret_cast<const char*>(&inet->sin_addr), 4);
    }
  } else if (peer.ss_family == AF_INET6) {
    const auto* inet6 = reinterpret_cast<const sockaddr_in6*>(&peer);
    if (!IN6_IS_ADDR_LOOPBACK(&inet6->sin6_addr)) {
      family = FamilyInternet6;
      address.assign(reinterpret_cast<const char*>(&inet6->sin6_addr), 16);
    }
  }
  if (family == FamilyLocal) {
    char name[256] = {};
    // The byte held back keeps a truncated name terminated.
    if (gethostname(name, sizeof name - 1) != 0) return {};
    address = name;
  }
  const std::string display = std::to_string(number);
  char protocol[] = "MIT-MAGIC-COOKIE-1";
  char* names[] = {protocol};
  int nameLengths[] = {static_cast<int>(sizeof protocol - 1)};
  const std::lock_guard<std::mutex> lock(authorityFile);
  Xauth* entry = XauGetBestAuthByAddr(family, static_cast<unsigned short>(address.size()),
                                      address.data(), static_cast<unsigned short>(display.size()),
                                      display.data(), 1, names, nameLengths);
  if (entry == nullptr) return {};
  // Copied by length, as the cookie is binary, and before the entry is freed.
  X11Authorisation found{std::string(entry->name, entry->name_length),
                         std::vector<char>(entry->data, entry->data + entry->data_length)};
  XauDisposeAuth(entry);
  return found;
}

}  // namespace korvane::av::drawing::soft
