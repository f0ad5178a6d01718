// Reports that belong to one root view, each made once until its cause clears.
#ifndef AVROOTVIEW_DIAGNOSTICS_ROOT_VIEW_REPORTS_H
#define AVROOTVIEW_DIAGNOSTICS_ROOT_VIEW_REPORTS_H

#include <cstdint>
#include <string_view>

#include "state/root_view_state.h"
#include "state/view_entry.h"

namespace korvane::av::diagnostics {

// The outcome of one frame for the key (identifier, videoSrcType): `code` is the cause that
// kept it from showing, or 0 for a frame shown without fault. Clears every other cause that a
// frame of this key raised; a cause not yet raised is raised and reported, its sentence made
// from `format` after "A frame for <key> ".
void NoteFrame(RootViewState& state, std::string_view identifier, int32_t videoSrcType,
               int32_t code, const char* format = nullptr, ...)
    __attribute__((format(printf, 5, 6)));

// The outcome of drawing one view in a composition: `code` is why it drew nothing, or 0 for a
// view drawn. The sentence follows "View <key> draws nothing: ".
void NoteView(RootViewState& state, const ViewEntry& view, int32_t code,
              const char* format = nullptr, ...) __attribute__((format(printf, 4, 5)));

// A cause of the whole root view (its window, its memory): reported when it is raised, and
// cleared by ClearCause.
void RaiseCause(RootViewState& state, int32_t code, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void ClearCause(RootViewState& state, int32_t code);

}  // namespace korvane::av::diagnostics

#endif  // AVROOTVIEW_DIAGNOSTICS_ROOT_VIEW_REPORTS_H
