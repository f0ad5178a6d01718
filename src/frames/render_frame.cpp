#include "frames/render_frame.h"

#include <optional>

#include "compose/back_buffer.h"
#include "frames/bitmap_header.h"
#include "frames/picture_layout.h"
#include "frames/rotate.h"
#include "frames/throttle.h"
#include "views/view_lookup.h"

namespace korvane::av {
namespace {

void ResizeBuffer(std::vector<uint8_t>& pixels, size_t bytes) {
  // A shorter frame keeps the capacity, so a stream of one size allocates only once.
  if (pixels.size() != bytes) pixels.resize(bytes);
}

}  // namespace

void RenderFrame(RootViewState& state, const VideoFrame* frame) {
  if (frame != nullptr) RenderFrame(state, *frame, frame->identifier);
}

void RenderFrame(RootViewState& state, const VideoFrame& frame, std::string_view identifier) {
  if (frame.dataSize == 0 || frame.colorFormat != FRAME_FORMAT_RGB24) return;
  EnsureBackBuffer(state);
  ViewEntry* target = FindView(state.views, identifier, frame.videoSrcType);
  if (target == nullptr || frame.data == nullptr) return;
  if (frame.rotate < ROTATE_0 || frame.rotate > ROTATE_270) {
    // An unknown turn stores no picture: the buffer keeps its bytes, described as 0 x 0.
    ResizeBuffer(target->pixels, frame.dataSize);
    UpdateBitmapHeader(*target, 0, 0);
  } else {
    const std::optional<PictureLayout> layout = PlanPicture(frame);
    // A frame that would read past its data, or that no bitmap can describe, is dropped and
    // the view keeps its last picture.
    if (!layout) return;
    ResizeBuffer(target->pixels, layout->bytes);
    AvailableRotationKernels().back()->copy[frame.rotate](
        target->pixels.data(), layout->stride, frame.data, frame.width, frame.height);
    UpdateBitmapHeader(*target, layout->width, layout->height);
  }
  ComposeIfDue(state);
}

}  // namespace korvane::av
