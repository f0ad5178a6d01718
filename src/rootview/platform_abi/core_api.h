// The plain C interface between the Windows module's two halves: the boundary that hosts call,
// compiled by clang in the platform's own C++ ABI, and the root view's internals, compiled by
// MinGW's GCC in its ABI. Only what both compilers lay out alike crosses it: integers, bools,
// pointers, sizes, ViewLayout and the records below; identifiers travel as bytes and a length. No
// exception crosses it either: each function catches on the internals' side, and an operation
// that fails (for want of memory) changes nothing.
#ifndef AVROOTVIEW_ROOTVIEW_PLATFORM_ABI_CORE_API_H
#define AVROOTVIEW_ROOTVIEW_PLATFORM_ABI_CORE_API_H

#include <stddef.h>
#include <stdint.h>

#include "korvane/av/av_interfaces.h"
#include "korvane/av/diagnostics.h"
#include "rootview/platform_abi/by_width.h"

extern "C" {

// One root view's state, owned by the boundary's root view object.
struct AvCore;

// A VideoFrame with its identifier given as bytes, read in place during the call.
struct AvCoreFrame {
  const char* identifier;
  size_t identifierLength;
  int32_t colorFormat;
  int32_t width;
  int32_t height;
  int32_t rotate;
  int32_t videoSrcType;
  uint32_t dataSize;
  const uint8_t* data;
};

// Receives a view's identifier for GetView; false when it could not be stored.
typedef bool (*AvCoreIdentifierSink)(void* target, const char* bytes, size_t length);

// A new root view's state, or null when memory is short. Its reports name `root`, the object
// that the host holds.
AvCore* AvCoreCreate(korvane::av::AVVideoRootView* root);
// Frees the state with its views and its drawing objects.
void AvCoreDestroy(AvCore* core);
bool AvCoreInit(AvCore* core, HWND window);
void AvCoreUninit(AvCore* core);
void AvCoreSetBackgroundColor(AvCore* core, COLORREF color);
// `frame` is not null: the boundary drops a null frame before it gets here.
void AvCoreRenderFrame(AvCore* core, const AvCoreFrame* frame);
int32_t AvCoreGetViewCount(AvCore* core);
// Hands the identifier to `sink` first; the source type and layout are written only after it
// took the identifier.
bool AvCoreGetView(AvCore* core, uint32_t index, AvCoreIdentifierSink sink, void* target,
                   int32_t* videoSrcType, korvane::av::ViewLayout* layout);
void AvCoreSetView(AvCore* core, const char* identifier, size_t identifierLength,
                   int32_t videoSrcType, const korvane::av::ViewLayout* layout, bool redraw);
void AvCoreRemoveView(AvCore* core, const char* identifier, size_t identifierLength,
                      int32_t videoSrcType, bool redraw);
void AvCoreRemoveAllViews(AvCore* core, bool redraw);
bool AvCoreHasView(AvCore* core, const char* identifier, size_t identifierLength,
                   int32_t videoSrcType);
// AVAPI_GetStatistics for the root view that owns `core`; the record is laid out alike by both
// compilers.
int32_t AvCoreGetStatistics(AvCore* core, AVAPI_Statistics* stats);

}  // extern "C"

// ViewLayout crosses the C interface as it is, so both compilers check its layout.
static_assert(offsetof(korvane::av::ViewLayout, mode) == 0);
static_assert(offsetof(korvane::av::ViewLayout, fullscreen) == 4);
static_assert(offsetof(korvane::av::ViewLayout, x) == 8);
static_assert(offsetof(korvane::av::ViewLayout, y) == 12);
static_assert(offsetof(korvane::av::ViewLayout, width) == 16);
static_assert(offsetof(korvane::av::ViewLayout, height) == 20);
static_assert(offsetof(korvane::av::ViewLayout, zOrder) == 24);
static_assert(sizeof(korvane::av::ViewLayout) == 28 && alignof(korvane::av::ViewLayout) == 4);
static_assert(sizeof(AvCoreFrame) == korvane::av::platform::ByWidth(36, 48),
              "both compilers lay out AvCoreFrame alike");
static_assert(offsetof(AVAPI_Statistics, framesReceived) == 8 && sizeof(AVAPI_Statistics) == 120,
              "both compilers lay out AVAPI_Statistics alike");

#endif  // AVROOTVIEW_ROOTVIEW_PLATFORM_ABI_CORE_API_H
