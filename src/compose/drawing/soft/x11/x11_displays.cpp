#include "compose/drawing/soft/x11/x11_displays.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "compose/drawing/soft/kept_until_unused.h"

namespace korvane::av::drawing::soft {
namespace {

struct Display {
  // Held while the connection is opened, so that one attach opens it and the others share it.
  std::timed_mutex opening;
  std::weak_ptr<X11Connection> connection;
};

struct Displays {
  std::mutex mutex;
  // By name; a display once named keeps its small entry, whose connection goes with its last
  // window.
  std::map<std::string, std::shared_ptr<Display>> byName;
};

// A display being opened counts as in use: its connection is written under `opening` alone.
bool NoConnectionLeft(Displays& displays) {
  const std::lock_guard<std::mutex> lock(displays.mutex);
  return std::all_of(displays.byName.begin(), displays.byName.end(), [](const auto& entry) {
    const std::unique_lock<std::timed_mutex> opening(entry.second->opening, std::try_to_lock);
    return opening.owns_lock() && entry.second->connection.expired();
  });
}

Displays& TheDisplays() { return KeptUntilUnused<Displays, NoConnectionLeft>(); }

std::shared_ptr<Display> DisplayNamed(const std::string& name) {
  Displays& displays = TheDisplays();
  const std::lock_guard<std::mutex> lock(displays.mutex);
  std::shared_ptr<Display>& display = displays.byName[name];
  if (!display) display = std::make_shared<Display>();
  return display;
}

}  // namespace

std::shared_ptr<X11Connection> SharedX11Connection(const char* name) {
  char* host = nullptr;
  int number = 0;
  if (xcb_parse_display(name, &host, &number, nullptr) == 0) return nullptr;
  // ":1" and ":1.0" are one display: the screen makes no connection of its own.
  const std::string key = std::string(host) + ":" + std::to_string(number);
  std::free(host);
  const std::shared_ptr<Display> display = DisplayNamed(key);
  std::unique_lock<std::timed_mutex> opening(display->opening, std::try_to_lock);
  const bool waited = !opening.owns_lock();
  if (waited && !opening.try_lock_for(kX11RoundTripLimit)) return nullptr;
  std::shared_ptr<X11Connection> connection = display->connection.lock();
  if (connection && !connection->Broken()) return connection;
  // The attach we waited for has just failed to open it: trying again would double the wait.
  if (waited) return nullptr;
  connection = X11Connection::Open(key);
  display->connection = connection;
  return connection;
}

}  // namespace korvane::av::drawing::soft
