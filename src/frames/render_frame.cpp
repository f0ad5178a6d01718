#include "frames/render_frame.h"

#include <exception>

#include "compose/back_buffer.h"
#include "diagnostics/root_view_reports.h"
#include "frames/bitmap_header.h"
#include "frames/picture_layout.h"
#include "frames/rotate.h"
#include "frames/throttle.h"
#include "views/view_lookup.h"

namespace korvane::av {
namespace {

using diagnostics::NoteFrame;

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

// The frame's pixels into the view, turned, or the code of the cause that kept them out.
int32_t StorePicture(RootViewState& state, const VideoFrame& frame, std::string_view identifier,
                     ViewEntry& target) {
  PictureLayout layout{};
  const int32_t problem = PlanPicture(frame, &layout);
  if (problem == DIAG_BAD_FRAME_SIZE) {
    ++state.statistics.framesDroppedBadSize;
    NoteFrame(state, identifier, frame.videoSrcType, problem,
              "was dropped: its size, %d x %d, is negative or makes a picture of more than "
              "4 GiB.",
              frame.width, frame.height);
    return problem;
  }
  if (problem == DIAG_SHORT_DATA) {
    ++state.statistics.framesDroppedShortData;
    NoteFrame(state, identifier, frame.videoSrcType, problem,
              "was dropped: its dataSize is %u bytes, fewer than the %llu that %d x %d pixels "
              "of 3 bytes take.",
              frame.dataSize,
              3ull * static_cast<uint32_t>(frame.width) * static_cast<uint32_t>(frame.height),
              frame.width, frame.height);
    return problem;
  }
  SizePicture(target.pixels, layout.bytes);
  // A frame 0 pixels wide or tall stores an empty picture, which draws nothing.
  if (layout.bytes != 0) {
    AvailableRotationKernels().back()->copy[frame.rotate](target.pixels.data(), layout.stride,
                                                          frame.data, frame.width, frame.height);
  }
  UpdateBitmapHeader(target, layout.width, layout.height);
  ++state.statistics.framesStored;
  if (layout.bytes == 0) {
    NoteFrame(state, identifier, frame.videoSrcType, DIAG_EMPTY_PICTURE,
              "is %d x %d pixels: it was stored, and the view shows nothing until a frame "
              "with pixels comes.",
              frame.width, frame.height);
  } else {
    NoteFrame(state, identifier, frame.videoSrcType, 0);
  }
  return 0;
}

// The steps after the gate, up to the throttle.
void TakeFrame(RootViewState& state, const VideoFrame& frame, std::string_view identifier) {
  EnsureBackBuffer(state);
  ViewEntry* target = FindView(state, identifier, frame.videoSrcType);
  if (target == nullptr) {
    ++state.statistics.framesDroppedNoView;
    NoteFrame(state, identifier, frame.videoSrcType, DIAG_NO_VIEW,
              "was dropped: no view has that key. Declare it with SetView before its frames "
              "come; identifiers match byte for byte, and the source type must be equal too.");
    return;
  }
  if (frame.data == nullptr) {
    ++state.statistics.framesDroppedNoData;
    NoteFrame(state, identifier, frame.videoSrcType, DIAG_NO_DATA,
              "was dropped: its data is null.");
    return;
  }
  if (frame.rotate < ROTATE_0 || frame.rotate > ROTATE_270) {
    // An unknown turn leaves a view without a picture, which is drawn as nothing; its storage
    // goes, however many bytes the frame claims.
    std::vector<uint8_t>().swap(target->pixels);
    UpdateBitmapHeader(*target, 0, 0);
    ++state.statistics.framesDroppedRotation;
    NoteFrame(state, identifier, frame.videoSrcType, DIAG_UNKNOWN_ROTATION,
              "cleared its view's picture: rotate is %d, not one of ROTATE_0 (0), ROTATE_90 "
              "(1, a quarter turn clockwise), ROTATE_180 (2) and ROTATE_270 (3). rotate holds "
              "these codes, not degrees.",
              frame.rotate);
  } else if (StorePicture(state, frame, identifier, *target) != 0) {
    return;
  }
  ComposeIfDue(state);
}

}  // namespace

void RenderFrame(RootViewState& state, const VideoFrame* frame) {
  if (frame != nullptr) RenderFrame(state, *frame, frame->identifier);
}

void RenderFrame(RootViewState& state, const VideoFrame& frame, std::string_view identifier) {
  ++state.statistics.framesReceived;
  if (frame.dataSize == 0) {
    ++state.statistics.framesDroppedNoData;
    NoteFrame(state, identifier, frame.videoSrcType, DIAG_NO_DATA,
              "was dropped: its dataSize is 0.");
    return;
  }
  if (frame.colorFormat != FRAME_FORMAT_RGB24) {
    ++state.statistics.framesDroppedFormat;
    NoteFrame(state, identifier, frame.videoSrcType, DIAG_UNKNOWN_FORMAT,
              "was dropped: its colorFormat is %d, and only FRAME_FORMAT_RGB24 (8), three bytes "
              "a pixel in the order blue, green, red, is accepted.",
              frame.colorFormat);
    return;
  }
  try {
    TakeFrame(state, frame, identifier);
  } catch (const std::exception&) {
    // Only memory (or a container at its limit) fails here, and before anything changed.
    ++state.statistics.framesDroppedNoMemory;
    NoteFrame(state, identifier, frame.videoSrcType, DIAG_OUT_OF_MEMORY,
              "was dropped: the memory for its picture could not be had. The view keeps its "
              "last picture.");
    throw;
  }
}

}  // namespace korvane::av
