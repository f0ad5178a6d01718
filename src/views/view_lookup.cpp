/*
 * Turns the position that the state's index gives into a pointer into the view list, which holds
 * only until the list is next changed or reordered.
 */
#include "views/view_lookup.h"

namespace korvane::av {

bool KeyMatches(const ViewEntry& entry, std::string_view identifier, int32_t videoSrcType) {
  // Compares length and every byte, embedded zero bytes included.
  return entry.videoSrcType == videoSrcType && std::string_view(entry.identifier) == identifier;
}

const ViewEntry* FindView(const RootViewState& state, std::string_view identifier,
                          int32_t videoSrcType) {
  const size_t position = state.viewIndex.Find(state.views, identifier, videoSrcType);
  return position < state.views.size() ? &state.views[position] : nullptr;
}

ViewEntry* FindView(RootViewState& state, std::string_view identifier, int32_t videoSrcType) {
  const RootViewState& constState = state;
  // Casting const away is allowed because the state came in non-const.
  return const_cast<ViewEntry*>(FindView(constState, identifier, videoSrcType));
}

}  // namespace korvane::av
