// The socket to an X display, connected by a deadline, and the cookie the display's authority
// file holds for it: what XCB's own connect does, without its waits that have no end.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_DISPLAY_SOCKET_H
#define AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_DISPLAY_SOCKET_H

#include <string>
#include <vector>

#include "compose/drawing/soft/x11/x11_deadline.h"

namespace korvane::av::drawing::soft {

// A connected stream socket to display `number` on `host` (empty or "unix": this machine's
// unix socket for it), or -1 when none could be had by the deadline. Looking a host name up
// may take the system's own time.
int OpenDisplaySocket(const std::string& host, int number, X11Deadline deadline);

// The authorisation for a connection on `socket` to display `number`: the protocol's name and
// its data, both empty when the authority file has none (the server may need none).
struct X11Authorisation {
  std::string name;
  std::vector<char> data;
};
X11Authorisation FindAuthorisation(int socket, int number);

}  // namespace korvane::av::drawing::soft

#endif  // AVROOTVIEW_COMPOSE_DRAWING_SOFT_X11_X11_DISPLAY_SOCKET_H
