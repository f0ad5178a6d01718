// Frame intake: a decoded frame into its view's picture, then perhaps a composition.
#ifndef AVROOTVIEW_FRAMES_RENDER_FRAME_H
#define AVROOTVIEW_FRAMES_RENDER_FRAME_H

#include "korvane/av/av_interfaces.h"
#include "state/root_view_state.h"

namespace korvane::av {

void RenderFrame(RootViewState& state, const VideoFrame* frame);

}  // namespace korvane::av

#endif  // AVROOTVIEW_FRAMES_RENDER_FRAME_H
