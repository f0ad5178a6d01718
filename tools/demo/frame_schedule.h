// The order in which frames of sources with different rates fall due: frame n of a source at
// f frames a second is due at n / f seconds.
#ifndef AVROOTVIEW_TOOLS_DEMO_FRAME_SCHEDULE_H
#define AVROOTVIEW_TOOLS_DEMO_FRAME_SCHEDULE_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace korvane::av::demo {

struct DueFrame {
  size_t source;
  int64_t frameNumber;
  int64_t dueMicros;
};

class FrameSchedule {
 public:
  // One entry per source: its frames per second, at least 1.
  explicit FrameSchedule(std::vector<int> fps);

  // The frame due soonest (on a tie, the source given first), or nothing once every source is
  // stopped.
  std::optional<DueFrame> Peek() const;
  // Moves the source of the frame Peek gave on to its next frame.
  void Advance(size_t source);
  // The source gets no more frames.
  void Stop(size_t source);

 private:
  int64_t DueMicros(size_t source) const;

  std::vector<int> fps_;
  std::vector<int64_t> next_;
  std::vector<bool> stopped_;
};

}  // namespace korvane::av::demo

#endif  // AVROOTVIEW_TOOLS_DEMO_FRAME_SCHEDULE_H
