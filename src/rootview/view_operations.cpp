/*
 * Runs the registry's change first and redraws afterwards, so that the picture shows the list as
 * it stands after the change; a call the registry refuses draws nothing.
 */
#include "rootview/view_operations.h"

#include <utility>

#include "compose/compose_views.h"
#include "views/view_registry.h"

namespace korvane::av::rootview {

void SetView(RootViewState& state, std::string identifier, int32_t videoSrcType,
             const ViewLayout* layout, bool redraw) {
  const bool accepted = av::SetView(state, std::move(identifier), videoSrcType, layout);
  if (accepted && redraw) RedrawViews(state);
}

void RemoveView(RootViewState& state, std::string_view identifier, int32_t videoSrcType,
                bool redraw) {
  // Also true when no view had the key, so removing an unknown view still redraws.
  const bool accepted = av::RemoveView(state, identifier, videoSrcType);
  if (accepted && redraw) RedrawViews(state);
}

void RemoveAllViews(RootViewState& state, bool redraw) {
  av::RemoveAllViews(state);
  if (redraw) RedrawViews(state);
}

}  // namespace korvane::av::rootview
