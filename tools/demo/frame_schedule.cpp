/*
 * Keeps a next frame number per source and finds the earliest due one by a linear scan; Peek
 * changes nothing until Advance or Stop is called.
 */
#include "frame_schedule.h"

#include <utility>

namespace korvane::av::demo {

FrameSchedule::FrameSchedule(std::vector<int> fps)
    : fps_(std::move(fps)), next_(fps_.size(), 0), stopped_(fps_.size(), false) {}

int64_t FrameSchedule::DueMicros(size_t source) const {
  // Computed from the frame number, so rounding never adds up: at 30 fps, frame 1 is due at 33333
  // and frame 3 at exactly 100000.
  return next_[source] * 1000000 / fps_[source];
}

std::optional<DueFrame> FrameSchedule::Peek() const {
  std::optional<DueFrame> soonest;
  for (size_t source = 0; source < fps_.size(); ++source) {
    if (stopped_[source]) continue;
    const int64_t due = DueMicros(source);
    if (!soonest || due < soonest->dueMicros) soonest = DueFrame{source, next_[source], due};
  }
  return soonest;
}

void FrameSchedule::Advance(size_t source) { ++next_[source]; }

void FrameSchedule::Stop(size_t source) { stopped_[source] = true; }

}  // namespace korvane::av::demo
