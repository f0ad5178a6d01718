// Why nothing shows, how much was shown, and which module is loaded.
//
// The module reports through one callback every reason a frame, a view or a composition shows
// nothing: once for each root view and cause, and again only after that cause has cleared
// (a later frame of the same key without the fault, a composition that drew the view, a
// composition that reached the window) and come back. Reports that belong to no root view, such
// as a window that could not be attached, come with a null root, once for each failed call.
//
// Each root view also counts what it received, stored, dropped, held back and composed.
#ifndef KORVANE_AV_DIAGNOSTICS_H
#define KORVANE_AV_DIAGNOSTICS_H

#include <cstdint>

#include "korvane/av/av_interfaces.h"

#pragma push_macro("AV_DIAGNOSTICS_API")
#undef AV_DIAGNOSTICS_API
// Inside the Windows module only the files that define these functions mark them exported: the
// interface family's own mark (AVROOTVIEW_EXPORTING) would export its classes from every file
// that saw it, also into the module in the platform's ABI, which exports them in its own way.
#if defined(_WIN32)
#if defined(AVROOTVIEW_DIAGNOSTICS_EXPORTING)
#define AV_DIAGNOSTICS_API __declspec(dllexport)
#elif defined(AVROOTVIEW_BUILDING)
#define AV_DIAGNOSTICS_API
#else
#define AV_DIAGNOSTICS_API __declspec(dllimport)
#endif
#else
#define AV_DIAGNOSTICS_API __attribute__((visibility("default")))
#endif

namespace korvane {
namespace av {

// How much a report matters.
constexpr int32_t DIAG_LEVEL_INFO = 1;
constexpr int32_t DIAG_LEVEL_WARNING = 2;
constexpr int32_t DIAG_LEVEL_ERROR = 3;

// The causes, each with a number that never changes its meaning.
constexpr int32_t DIAG_NO_VIEW = 1;            // a frame's key names no declared view
constexpr int32_t DIAG_UNKNOWN_FORMAT = 2;     // colorFormat is not FRAME_FORMAT_RGB24
constexpr int32_t DIAG_NO_DATA = 3;            // dataSize 0 or data null
constexpr int32_t DIAG_SHORT_DATA = 4;         // fewer bytes than 3 x width x height
constexpr int32_t DIAG_BAD_FRAME_SIZE = 5;     // a negative width or height, or too large a one
constexpr int32_t DIAG_UNKNOWN_ROTATION = 6;   // rotate is not ROTATE_0 .. ROTATE_270
constexpr int32_t DIAG_EMPTY_PICTURE = 7;      // a frame 0 pixels wide or tall, stored
constexpr int32_t DIAG_UNKNOWN_MODE = 8;       // a view's mode is neither STRETCH nor FIT
constexpr int32_t DIAG_EMPTY_RECTANGLE = 9;    // a view's rectangle has no area
constexpr int32_t DIAG_OFF_WINDOW = 10;        // a view's rectangle lies outside the client area
constexpr int32_t DIAG_NO_WINDOW = 11;         // no window attached (Init not called, or false)
constexpr int32_t DIAG_WINDOW_GONE = 12;       // the window no longer exists or gives no context
constexpr int32_t DIAG_OUT_OF_MEMORY = 13;     // a frame was dropped for want of memory
constexpr int32_t DIAG_NO_BACK_BUFFER = 14;    // the back buffer could not be made
constexpr int32_t DIAG_NO_DISPLAY = 15;        // an attach without a display name or DISPLAY
constexpr int32_t DIAG_ATTACH_FAILED = 16;     // no server answered, or it knows no such window
constexpr int32_t DIAG_BAD_SURFACE = 17;       // a Wayland attach without a connection, parent or size
constexpr int32_t DIAG_COMPOSITOR_SILENT = 18; // no compositor answered, or it lacks what we need
constexpr int32_t DIAG_NOT_SHOWN = 19;         // a composition's copy into the window failed or waits

}  // namespace av
}  // namespace korvane

// Receives one report: its level, the root view it belongs to (null for none), its code and one
// plain sentence, valid during the call only.
//
// It runs on the thread of the call that found the cause, inside that call, and holds no lock
// of the module. It may call, on the root view it was given, GetViewCount, GetView, HasView and
// AVAPI_GetStatistics; on other root views, whatever their own threads allow; and
// AVAPI_SetDiagnosticCallback. It must not call anything that changes the root view it was
// given (RenderFrame, SetView, RemoveView, RemoveAllViews, Init, Uninit, SetBackgroundColor,
// Release), and must not throw.
typedef void (*AVAPI_DiagnosticCallback)(void* context, korvane::av::AVVideoRootView* root,
                                         int32_t level, int32_t code, const char* message);

// What one root view has done since it was created. Every counter is a uint64_t, and new ones
// are only ever appended.
struct AVAPI_Statistics {
  // Set by the caller to sizeof(AVAPI_Statistics) before the call; the module then writes the
  // counters that fit in that size and sets it to the bytes it wrote.
  uint32_t size;
  uint32_t reserved;  // keeps the counters on 8-byte boundaries for every compiler
  uint64_t framesReceived;  // RenderFrame calls with a frame
  uint64_t framesStored;    // frames whose picture a view now holds
  // Frames dropped, each counted under its one cause; with the stored ones they add up to the
  // frames received.
  uint64_t framesDroppedNoView;
  uint64_t framesDroppedFormat;
  uint64_t framesDroppedNoData;
  uint64_t framesDroppedShortData;
  uint64_t framesDroppedBadSize;
  uint64_t framesDroppedRotation;  // the view's picture is cleared
  uint64_t framesDroppedNoMemory;
  // Stored frames that the 33 ms throttle did not compose at once: they show with the next
  // composition, caused by a frame or by a redraw.
  uint64_t framesHeldBack;
  uint64_t compositionsByFrames;
  uint64_t compositionsByRedraws;  // SetView, RemoveView and RemoveAllViews with redraw set
  // Wall-clock time of a composition pass, in microseconds.
  uint64_t lastCompositionMicroseconds;
  uint64_t longestCompositionMicroseconds;
};

extern "C" {

// Sets the callback that receives every report from now on, with the context it is given back;
// a null callback turns reporting off. Calls of the old callback already running on other
// threads may still be running when this returns.
AV_DIAGNOSTICS_API void AVAPI_SetDiagnosticCallback(AVAPI_DiagnosticCallback callback,
                                                    void* context);

// Copies a root view's counters into `stats`, whose `size` the caller has set. 1 on success;
// 0, with nothing written, when a pointer is null or the size holds no counter. Calls on one
// root view must not overlap, and this is one.
AV_DIAGNOSTICS_API int32_t AVAPI_GetStatistics(korvane::av::AVVideoRootView* root,
                                               AVAPI_Statistics* stats);

// The version the module was built as: major << 16 | minor << 8 | patch, as its packages have it.
AV_DIAGNOSTICS_API uint32_t AVAPI_GetVersion(void);

}  // extern "C"

#undef AV_DIAGNOSTICS_API
#pragma pop_macro("AV_DIAGNOSTICS_API")

#endif  // KORVANE_AV_DIAGNOSTICS_H
