/*
 * Turns outcomes of frames, views and whole root views into sentences for the host, holding each
 * back while its cause stands. Frame and root causes share one bit per code in the root's state,
 * while a view remembers its own last cause. A cause is recorded only when a callback is set, so
 * one that persists is still reported after a host sets its callback later.
 */
#include "diagnostics/root_view_reports.h"

#include <cstdarg>
#include <functional>

#include "diagnostics/diagnostic_sink.h"
#include "diagnostics/report_text.h"

namespace korvane::av::diagnostics {
namespace {

// Codes must lie in 0 to 31, the width of the mask: code 3 gives 8.
constexpr uint32_t Bit(int32_t code) { return uint32_t{1} << code; }

// The causes that frames raise, and that later frames of the same key clear.
constexpr uint32_t kFrameCauses = Bit(DIAG_NO_VIEW) | Bit(DIAG_UNKNOWN_FORMAT) | Bit(DIAG_NO_DATA) |
                                  Bit(DIAG_SHORT_DATA) | Bit(DIAG_BAD_FRAME_SIZE) |
                                  Bit(DIAG_UNKNOWN_ROTATION) | Bit(DIAG_EMPTY_PICTURE) |
                                  Bit(DIAG_OUT_OF_MEMORY);

void DeliverFormatted(RootViewState& state, int32_t code, ReportText& text, const char* format,
                      va_list arguments) {
  text.AppendV(format, arguments);
  Deliver(state.reported.root, code, text.Get());
}

}  // namespace

void NoteFrame(RootViewState& state, std::string_view identifier, int32_t videoSrcType,
               int32_t code, const char* format, ...) {
  CauseLatches& latches = state.reported;
  // Nothing to clear and nothing to report: the way of almost every frame.
  if ((latches.active & kFrameCauses) == 0 && (code == 0 || !Wanted())) return;
  // Only a hash of the identifier is kept, so latching copies no string; identifiers with equal
  // hashes count as the same key.
  const CauseLatches::Key key{std::hash<std::string_view>()(identifier), videoSrcType};
  for (int32_t other = 0; other < 32; ++other) {
    const CauseLatches::Key& raisedBy = latches.keys[other];
    // The mask spares causes set by RaiseCause, which records no key to compare. With code 0,
    // every frame cause this key raised is cleared.
    if (other != code && (latches.active & kFrameCauses & Bit(other)) != 0 &&
        raisedBy.identifierHash == key.identifierHash &&
        raisedBy.videoSrcType == key.videoSrcType) {
      latches.active &= ~Bit(other);
    }
  }
  // One latch serves all keys: while key A holds a cause, the same cause from key B is not
  // reported, and B's good frames do not clear it.
  if (code == 0 || (latches.active & Bit(code)) != 0 || !Wanted()) return;
  latches.active |= Bit(code);
  latches.keys[code] = key;
  ReportText text;
  text.Append("A frame for ");
  text.AppendIdentifier(identifier);
  text.Append(" (source type %d) ", videoSrcType);
  va_list arguments;
  va_start(arguments, format);
  DeliverFormatted(state, code, text, format, arguments);
  va_end(arguments);
}

void NoteView(RootViewState& state, const ViewEntry& view, int32_t code, const char* format, ...) {
  if (code == 0) {
    view.reportedCause = 0;
    return;
  }
  // Only the latest cause is remembered, so a view going from cause A to B and back to A reports
  // three times.
  if (view.reportedCause == code || !Wanted()) return;
  view.reportedCause = code;
  ReportText text;
  text.Append("View ");
  text.AppendIdentifier(view.identifier);
  text.Append(" (source type %d) draws nothing: ", view.videoSrcType);
  va_list arguments;
  va_start(arguments, format);
  DeliverFormatted(state, code, text, format, arguments);
  va_end(arguments);
}

void RaiseCause(RootViewState& state, int32_t code, const char* format, ...) {
  if ((state.reported.active & Bit(code)) != 0 || !Wanted()) return;
  // Latched before delivery, so a callback that leads back here with the same code reports nothing
  // more.
  state.reported.active |= Bit(code);
  ReportText text;
  va_list arguments;
  va_start(arguments, format);
  DeliverFormatted(state, code, text, format, arguments);
  va_end(arguments);
}

void ClearCause(RootViewState& state, int32_t code) { state.reported.active &= ~Bit(code); }

}  // namespace korvane::av::diagnostics
