// Frame intake: a decoded frame into its view's picture, then perhaps a composition.
#ifndef AVROOTVIEW_FRAMES_RENDER_FRAME_H
#define AVROOTVIEW_FRAMES_RENDER_FRAME_H

#include <string_view>

#include "korvane/av/av_interfaces.h"
#include "state/root_view_state.h"

namespace korvane::av {

void RenderFrame(RootViewState& state, const VideoFrame* frame);

// The same for a frame whose key names `identifier`; the frame's own identifier is not read.
// For a caller whose identifier lives in another library's string, which is read in place.
void RenderFrame(RootViewState& state, const VideoFrame& frame, std::string_view identifier);

}  // namespace korvane::av

#endif  // AVROOTVIEW_FRAMES_RENDER_FRAME_H
