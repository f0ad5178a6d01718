/*
 * Keeps two records of the view list in step: the key hash at each position, and a map from each
 * hash back to its positions. Find hashes the key and checks every candidate against the list, so
 * views that share a hash cost an extra comparison and not a wrong answer. A differing length is
 * all that makes Find rebuild, so a reordering has to be told through Move.
 */
#include "state/view_index.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "views/view_lookup.h"

namespace korvane::av {
namespace {

uint64_t KeyHash(std::string_view identifier, int32_t videoSrcType) {
  const uint64_t text = std::hash<std::string_view>{}(identifier);
  // The factor is odd, so for one identifier two different source types never give the same hash;
  // type 0 leaves the text's hash as it is.
  return text ^ (static_cast<uint64_t>(static_cast<uint32_t>(videoSrcType)) *
                 0x9E3779B97F4A7C15ull);
}

// Stands for "being moved" while the positions around it are rewritten.
constexpr uint32_t kMoving = std::numeric_limits<uint32_t>::max();

}  // namespace

size_t ViewIndex::Find(const std::vector<ViewEntry>& views, std::string_view identifier,
                       int32_t videoSrcType) {
  if (hashes_.size() != views.size()) Rebuild(views);
  const auto [first, last] = positions_.equal_range(KeyHash(identifier, videoSrcType));
  for (auto found = first; found != last; ++found) {
    const size_t position = found->second;
    if (position < views.size() && KeyMatches(views[position], identifier, videoSrcType)) {
      return position;
    }
  }
  return views.size();
}

void ViewIndex::Append(const ViewEntry& entry) {
  const uint64_t hash = KeyHash(entry.identifier, entry.videoSrcType);
  // Room first, so that nothing changes when either allocation fails.
  if (hashes_.size() == hashes_.capacity()) hashes_.reserve(2 * hashes_.size() + 1);
  positions_.emplace(hash, static_cast<uint32_t>(hashes_.size()));
  hashes_.push_back(hash);
}

void ViewIndex::Move(size_t from, size_t to) {
  if (from == to || from >= hashes_.size() || to >= hashes_.size()) return;
  const uint64_t moving = hashes_[from];
  // Parked first, so that no two records with the same hash hold one position and Locate cannot
  // pick the wrong one. From 0 to 2, the records of 1 and 2 become 0 and 1, then the parked one
  // becomes 2.
  Reposition(moving, static_cast<uint32_t>(from), kMoving);
  // From `from` towards `to`, each entry takes the place that the one before it left.
  for (size_t free = from; free != to;) {
    const size_t next = to > from ? free + 1 : free - 1;
    Reposition(hashes_[next], static_cast<uint32_t>(next), static_cast<uint32_t>(free));
    hashes_[free] = hashes_[next];
    free = next;
  }
  hashes_[to] = moving;
  Reposition(moving, kMoving, static_cast<uint32_t>(to));
}

void ViewIndex::Erase(size_t position) {
  if (position >= hashes_.size()) return;
  const auto found = Locate(hashes_[position], static_cast<uint32_t>(position));
  if (found != positions_.end()) positions_.erase(found);
  // In ascending order, each record takes the place just vacated, so equal hashes stay
  // distinguishable by position.
  for (size_t later = position + 1; later < hashes_.size(); ++later) {
    Reposition(hashes_[later], static_cast<uint32_t>(later), static_cast<uint32_t>(later - 1));
  }
  hashes_.erase(hashes_.begin() + std::ptrdiff_t(position));
}

void ViewIndex::Clear() {
  hashes_.clear();
  positions_.clear();
}

void ViewIndex::Rebuild(const std::vector<ViewEntry>& views) {
  // Append numbers entries by the current length, so it has to start from nothing. If it throws
  // midway, the length still differs and the next Find starts over.
  Clear();
  hashes_.reserve(views.size());
  positions_.reserve(views.size());
  for (const ViewEntry& entry : views) Append(entry);
}

ViewIndex::Positions::iterator ViewIndex::Locate(uint64_t hash, uint32_t position) {
  const auto [first, last] = positions_.equal_range(hash);
  const auto found =
      std::find_if(first, last, [position](const auto& entry) { return entry.second == position; });
  return found == last ? positions_.end() : found;
}

void ViewIndex::Reposition(uint64_t hash, uint32_t from, uint32_t to) {
  const auto found = Locate(hash, from);
  if (found != positions_.end()) found->second = to;
}

}  // namespace korvane::av
