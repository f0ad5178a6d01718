/*
 * Turns the first display number from 100 to 199 whose loopback port can be bound into a listening
 * socket and a display name.
 */
#include "loopback_display.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace korvane::av::drawing::soft::testing {

int ListenAsLoopbackDisplay(std::string* name) {
  for (int number = 100; number < 200; ++number) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(6000 + number));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        listen(fd, 64) == 0) {
      *name = "127.0.0.1:" + std::to_string(number);
      // The socket stays open for the caller to close; display 100, for one, listens on port 6100.
      return fd;
    }
    close(fd);
  }
  return -1;
}

}  // namespace korvane::av::drawing::soft::testing
