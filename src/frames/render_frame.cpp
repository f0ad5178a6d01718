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

// Buffers above this size give their storage back once a picture needs less than half of it.
constexpr size_t kLargeBuffer = size_t{1} << 20;

// Makes `pixels` hold exactly `bytes`. Storage is made afresh, of exactly that size, when the
// buffer must grow or would keep far more than the picture needs; a shorter picture otherwise
// keeps the capacity, so that a stream of one size allocates only once. What throws comes
// before any change, so the view then keeps its last picture.
void SizePicture(std::vector<uint8_t>& pixels, size_t bytes) {
  const size_t capacity = pixels.capacity();
  if (bytes > capacity || (capacity > kLargeBuffer && bytes < capacity / 2)) {
    std::vector<uint8_t> fitted(bytes);
    pixels.swap(fitted);
    return;
  }
  pixels.resize(bytes);
}

}  // namespace

void RenderFrame(RootViewState& state, const VideoFrame* frame) {
  if (frame != nullptr) RenderFrame(state, *frame, frame->identifier);
}

void RenderFrame(RootViewState& state, const VideoFrame& frame, std::string_view identifier) {
  if (frame.dataSize == 0 || frame.colorFormat != FRAME_FORMAT_RGB24) return;
  EnsureBackBuffer(state);
  ViewEntry* target = FindView(state, identifier, frame.videoSrcType);
  if (target == nullptr || frame.data == nullptr) return;
  if (frame.rotate < ROTATE_0 || frame.rotate > ROTATE_270) {
    // An unknown turn leaves a view without a picture, which is drawn as nothing; its storage
    // goes, however many bytes the frame claims.
    std::vector<uint8_t>().swap(target->pixels);
    UpdateBitmapHeader(*target, 0, 0);
  } else {
    const std::optional<PictureLayout> layout = PlanPicture(frame);
    // A frame that would read past its data, or that no bitmap can describe, is dropped and
    // the view keeps its last picture.
    if (!layout) return;
    SizePicture(target->pixels, layout->bytes);
    AvailableRotationKernels().back()->copy[frame.rotate](
        target->pixels.data(), layout->stride, frame.data, frame.width, frame.height);
    UpdateBitmapHeader(*target, layout->width, layout->height);
  }
  ComposeIfDue(state);
}

}  // namespace korvane::av
