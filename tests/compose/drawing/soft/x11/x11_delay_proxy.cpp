/*
 * Relays bytes between loopback clients and a local X server's unix socket, with one thread doing
 * the forwarding. Each pass of its loop polls, accepts at most one client, queues what arrived
 * with a due time, writes the chunks whose time has come and drops closed links. The links belong
 * to that thread alone; the owner steers it through the atomic stop and stall flags and reads the
 * atomic counters.
 */
#include "x11_delay_proxy.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "loopback_display.h"

namespace korvane::av::drawing::soft::testing {
namespace {

using Clock = std::chrono::steady_clock;

// The delay is the same for every chunk, so a queue stays in due order and Deliver() need look
// only at its front.
struct Chunk {
  Clock::time_point due;
  std::vector<char> bytes;
};

// One client and its connection to the server, with what is held back each way.
struct Link {
  int client = -1;
  int server = -1;
  std::deque<Chunk> toServer;
  std::deque<Chunk> toClient;
  bool clientSpoke = false;  // since the server last spoke
  bool open = true;

  // Also closes the one good socket of a link whose other half failed, which Run() drops without
  // listing it.
  ~Link() {
    if (client >= 0) close(client);
    if (server >= 0) close(server);
  }
};

int ConnectToDisplay(int number) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "/tmp/.X11-unix/X%d", number);
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    return fd;
  }
  if (fd >= 0) close(fd);
  return -1;
}

// Reads what `from` has into `queue`, due after `delay`; false once it is closed.
bool Take(int from, std::deque<Chunk>& queue, std::chrono::milliseconds delay, size_t* bytes) {
  char buffer[65536];
  const ssize_t got = read(from, buffer, sizeof buffer);
  // Zero is the end of the stream and a negative result an error; both end the link.
  if (got <= 0) return false;
  queue.push_back(Chunk{Clock::now() + delay, std::vector<char>(buffer, buffer + got)});
  *bytes = static_cast<size_t>(got);
  return true;
}

// Writes the chunks that are due; false when `to` is closed.
bool Deliver(int to, std::deque<Chunk>& queue) {
  while (!queue.empty() && queue.front().due <= Clock::now()) {
    const std::vector<char>& bytes = queue.front().bytes;
    // A write may take only part of a chunk, so the next one goes on from there.
    for (size_t sent = 0; sent < bytes.size();) {
      const ssize_t wrote = write(to, bytes.data() + sent, bytes.size() - sent);
      if (wrote <= 0) return false;
      sent += static_cast<size_t>(wrote);
    }
    queue.pop_front();
  }
  return true;
}

}  // namespace

DelayProxy::DelayProxy(int targetNumber, std::chrono::milliseconds delay)
    : targetNumber_(targetNumber), delay_(delay) {
  listener_ = ListenAsLoopbackDisplay(&name_);
  if (listener_ >= 0) forwarder_ = std::thread([this] { Run(); });
}

DelayProxy::~DelayProxy() {
  stop_.store(true);
  // Join before closing the listener, which Run() polls and accepts on until it returns.
  if (forwarder_.joinable()) forwarder_.join();
  if (listener_ >= 0) close(listener_);
}

void DelayProxy::Run() {
  std::vector<std::unique_ptr<Link>> links;
  while (!stop_.load()) {
    // The listener is entry 0 and link i has entries 1 + 2i (client) and 2 + 2i (server), so link
    // 1 is at 3 and 4.
    std::vector<pollfd> watched{{listener_, POLLIN, 0}};
    // Read once, so that the poll mask and the reads below agree for the whole pass.
    const bool stalled = stalled_.load();
    for (const auto& link : links) {
      watched.push_back({link->client, static_cast<short>(stalled ? 0 : POLLIN), 0});
      watched.push_back({link->server, POLLIN, 0});
    }
    // Short enough to deliver each chunk within a millisecond of its time, and to stop soon.
    poll(watched.data(), watched.size(), 1);
    // Taken before the accept: a link added below has no entry in `watched` until the next pass.
    const size_t polled = links.size();
    if (watched[0].revents & POLLIN) {
      auto link = std::make_unique<Link>();
      link->client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      link->server = ConnectToDisplay(targetNumber_);
      if (link->client >= 0 && link->server >= 0) links.push_back(std::move(link));
    }
    for (size_t i = 0; i < polled; ++i) {
      Link& link = *links[i];
      const short fromClient = watched[1 + 2 * i].revents;
      const short fromServer = watched[2 + 2 * i].revents;
      size_t bytes = 0;
      if (!stalled && (fromClient & (POLLIN | POLLHUP))) {
        // Take() stands first so that && cannot skip the read.
        link.open = Take(link.client, link.toServer, delay_, &bytes) && link.open;
        clientBytes_.fetch_add(bytes);
        link.clientSpoke = link.clientSpoke || bytes > 0;
      }
      if (fromServer & (POLLIN | POLLHUP)) {
        link.open = Take(link.server, link.toClient, delay_, &bytes) && link.open;
        // Client, server, server, client, server counts as 2: the second server piece in a row
        // finds the flag cleared.
        if (bytes > 0 && link.clientSpoke) {
          roundTrips_.fetch_add(1);
          link.clientSpoke = false;
        }
      }
      // Runs on passes without new data too, since chunks come due by time alone.
      link.open = Deliver(link.server, link.toServer) && Deliver(link.client, link.toClient) &&
                  link.open;
    }
    // Links that either side closed go, with what they still held.
    for (size_t i = links.size(); i-- > 0;) {
      // Going backwards keeps the indexes still to be visited right after an erase.
      if (!links[i]->open) links.erase(links.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

}  // namespace korvane::av::drawing::soft::testing
