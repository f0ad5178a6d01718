// Which causes of an empty picture a root view has reported and not yet seen clear.
#ifndef AVROOTVIEW_STATE_CAUSE_LATCHES_H
#define AVROOTVIEW_STATE_CAUSE_LATCHES_H

#include <array>
#include <cstddef>
#include <cstdint>

namespace korvane::av {

class AVVideoRootView;

struct CauseLatches {
  // The root view as its host knows it, named in every report; null for none.
  AVVideoRootView* root = nullptr;
  // One bit for each code (bit n for code n) that is reported and not yet cleared.
  uint32_t active = 0;
  // For a frame's cause, the key of the frame that raised it: a later frame of that key without
  // the fault clears it. Keys are kept as a hash, so that raising never allocates.
  struct Key {
    size_t identifierHash = 0;
    int32_t videoSrcType = 0;
  };
  std::array<Key, 32> keys{};
};

}  // namespace korvane::av

#endif  // AVROOTVIEW_STATE_CAUSE_LATCHES_H
