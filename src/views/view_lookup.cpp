#include "views/view_lookup.h"

#include <algorithm>

namespace korvane::av {

bool KeyMatches(const ViewEntry& entry, std::string_view identifier, int32_t videoSrcType) {
  // Compares the length and every byte, embedded zero bytes included.
  return entry.videoSrcType == videoSrcType && entry.identifier == identifier;
}

const ViewEntry* FindView(const std::vector<ViewEntry>& views, std::string_view identifier,
                          int32_t videoSrcType) {
  const auto found = std::find_if(views.begin(), views.end(), [&](const ViewEntry& entry) {
    return KeyMatches(entry, identifier, videoSrcType);
  });
  return found == views.end() ? nullptr : &*found;
}

ViewEntry* FindView(std::vector<ViewEntry>& views, std::string_view identifier,
                    int32_t videoSrcType) {
  const auto& constViews = views;
  return const_cast<ViewEntry*>(FindView(constViews, identifier, videoSrcType));
}

}  // namespace korvane::av
