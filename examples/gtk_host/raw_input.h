// Raw 24-bit BGR video from a file or a pipe (frames of one size back to back, no header), read
// in GLib's main loop without blocking it: one frame is read ahead, and reading waits until
// that frame has been taken.
#ifndef AVROOTVIEW_EXAMPLES_GTK_HOST_RAW_INPUT_H
#define AVROOTVIEW_EXAMPLES_GTK_HOST_RAW_INPUT_H

#include <glib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace gtk_host {

class RawInput {
 public:
  // Reads frames of frameBytes from fd, which it closes at the end unless it is standard input.
  RawInput(int fd, size_t frameBytes);
  ~RawInput();
  RawInput(const RawInput&) = delete;
  RawInput& operator=(const RawInput&) = delete;

  // Opens path ("-": standard input); null, with the reason in *error, when it cannot.
  static RawInput* Open(const std::string& path, size_t frameBytes, std::string* error);

  // Swaps the frame read ahead into frame; false when none is ready.
  bool Take(std::vector<uint8_t>& frame);

 private:
  static gboolean OnReadable(gint fd, GIOCondition condition, gpointer self);
  void Watch();
  void Finish(const char* how);

  int fd_;
  std::vector<uint8_t> next_;
  size_t filled_ = 0;
  bool ready_ = false;
  guint watch_ = 0;
  uint64_t frames_ = 0;
};

}  // namespace gtk_host

#endif  // AVROOTVIEW_EXAMPLES_GTK_HOST_RAW_INPUT_H
