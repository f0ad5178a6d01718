// Shows one frame in a window through the installed module and checks every pixel that comes
// back: an off-screen window on Linux, a real one on Windows.
#ifndef AVROOTVIEW_TESTS_CONSUMER_SHOW_FRAME_H
#define AVROOTVIEW_TESTS_CONSUMER_SHOW_FRAME_H

#include <string>

// An empty string when the window showed the frame and the background exactly; otherwise what
// went wrong.
std::string ShowFrameAndReadBack();

#endif  // AVROOTVIEW_TESTS_CONSUMER_SHOW_FRAME_H
