// A display on the loopback interface that forwards to a test's own X server, holding every
// piece of data back for a while in each direction, as a remote display would: for counting
// what a client sends and how often it waits for an answer.
#ifndef AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_X11_X11_DELAY_PROXY_H
#define AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_X11_X11_DELAY_PROXY_H

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <thread>

namespace korvane::av::drawing::soft::testing {

class DelayProxy {
 public:
  // Listens as a loopback display (loopback_display.h) and forwards each client
  // to the unix socket of display `targetNumber`, `delay` late each way. Listening() is false
  // when no port could be had.
  DelayProxy(int targetNumber, std::chrono::milliseconds delay);
  // Closes everything and stops forwarding.
  ~DelayProxy();
  DelayProxy(const DelayProxy&) = delete;
  DelayProxy& operator=(const DelayProxy&) = delete;

  bool Listening() const { return listener_ >= 0; }
  // The proxy's display, for DISPLAY.
  const std::string& Name() const { return name_; }

  // Bytes that clients have sent so far.
  size_t ClientBytes() const { return clientBytes_.load(); }
  // Round trips so far: the times the server sent something after a client had sent something
  // since the server last spoke.
  size_t RoundTrips() const { return roundTrips_.load(); }

  // While stalled, the proxy reads nothing from its clients, as a link that has stopped: what
  // they send fills their sockets.
  void Stall(bool stalled) { stalled_.store(stalled); }

 private:
  void Run();

  const int targetNumber_;
  const std::chrono::milliseconds delay_;
  int listener_ = -1;
  std::string name_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> stalled_{false};
  std::atomic<size_t> clientBytes_{0};
  std::atomic<size_t> roundTrips_{0};
  std::thread forwarder_;
};

}  // namespace korvane::av::drawing::soft::testing

#endif  // AVROOTVIEW_TESTS_COMPOSE_DRAWING_SOFT_X11_X11_DELAY_PROXY_H
