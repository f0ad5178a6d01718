// Where each declared view sits in the ordered list, found by a hash of its key, so that
// finding a frame's view costs the same at ten views and at ten thousand. The list stays the
// only truth: every position the index gives is checked against the entry there, and an index
// whose length differs from the list's is built again from it.
#ifndef AVROOTVIEW_STATE_VIEW_INDEX_H
#define AVROOTVIEW_STATE_VIEW_INDEX_H

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "state/view_entry.h"

namespace korvane::av {

class ViewIndex {
 public:
  // The position in `views`, the list this index follows, of the entry whose key matches;
  // views.size() when none does. May build the index again, and then throw for want of memory.
  size_t Find(const std::vector<ViewEntry>& views, std::string_view identifier,
              int32_t videoSrcType);

  // Each tells the index how the list changed, right after the change. Only Append allocates:
  // it may throw, and then leaves the index as it was.
  void Append(const ViewEntry& entry);
  // The entry at `from` went to `to`, and those between moved up or down one place.
  void Move(size_t from, size_t to);
  void Erase(size_t position);
  void Clear();

 private:
  // Positions by key hash; keys of different views may share a hash.
  using Positions = std::unordered_multimap<uint64_t, uint32_t>;

  void Rebuild(const std::vector<ViewEntry>& views);
  // The record of `position` under `hash`; the end when there is none.
  Positions::iterator Locate(uint64_t hash, uint32_t position);
  void Reposition(uint64_t hash, uint32_t from, uint32_t to);

  // The key hash of the entry at each position of the list.
  std::vector<uint64_t> hashes_;
  Positions positions_;
};

}  // namespace korvane::av

#endif  // AVROOTVIEW_STATE_VIEW_INDEX_H
