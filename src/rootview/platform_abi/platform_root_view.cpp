// The root view as a host built the platform's way sees it: an object whose one dispatch pointer
// leads to a table in the platform's layout (the deleting destructor, then Init to HasView), whose
// operations take and give strings in the platform library's layout, and which forwards each
// operation through the C interface to the internals that every build shares. The factory under
// its two names.
#include <stddef.h>
#include <stdint.h>

#include "korvane/av/av_interfaces.h"
#include "rootview/platform_abi/by_width.h"
#include "rootview/platform_abi/core_api.h"
#include "rootview/platform_abi/decorated_names.h"
#include "rootview/platform_abi/deleting_destructor.h"
#include "rootview/platform_abi/host_string.h"
#include "rootview/platform_abi/interface_members.h"
#include "rootview/platform_abi/runtime.h"
#include "rootview/renderer_kind.h"

#pragma comment(linker, "/EXPORT:" AV_FACTORY_NAME)
#pragma comment(linker, "/EXPORT:AVAPI_CreateInstance")
// The diagnostics: the first two come from the internals, as they are for every build.
#pragma comment(linker, "/EXPORT:AVAPI_SetDiagnosticCallback")
#pragma comment(linker, "/EXPORT:AVAPI_GetVersion")
#pragma comment(linker, "/EXPORT:AVAPI_GetStatistics")

namespace korvane::av {

// The frame as the host lays it out, on x86 and on x64: the platform's string first, then 32-bit
// fields, then the pointer to the pixels. ViewLayout is checked where it crosses to the
// internals, in core_api.h.
using platform::ByWidth;
static_assert(offsetof(VideoFrame, identifier) == 0);
static_assert(offsetof(VideoFrame, colorFormat) == ByWidth(24, 32));
static_assert(offsetof(VideoFrame, width) == ByWidth(28, 36));
static_assert(offsetof(VideoFrame, height) == ByWidth(32, 40));
static_assert(offsetof(VideoFrame, hostReserved) == ByWidth(36, 44));
static_assert(offsetof(VideoFrame, rotate) == ByWidth(44, 52));
static_assert(offsetof(VideoFrame, videoSrcType) == ByWidth(48, 56));
static_assert(offsetof(VideoFrame, dataSize) == ByWidth(52, 60));
static_assert(offsetof(VideoFrame, data) == ByWidth(56, 64));
static_assert(sizeof(VideoFrame) == ByWidth(60, 72) && alignof(VideoFrame) == ByWidth(4, 8));

namespace platform {
namespace {

struct RootViewObject {
  const void* dispatch;  // the AVVideoRootView part
  AvCore* core;
};

void AV_THISCALL DestroyRootView(void* self) {
  AvCoreDestroy(static_cast<RootViewObject*>(self)->core);
  DestroyRootViewPart(self);
}

void* AV_THISCALL DeletingDestructor(RootViewObject* self, unsigned flags) {
  return DeleteObjects(self, flags, sizeof(RootViewObject), &DestroyRootView);
}

bool AV_THISCALL Init(RootViewObject* self, HWND window) { return AvCoreInit(self->core, window); }

void AV_THISCALL Uninit(RootViewObject* self) { AvCoreUninit(self->core); }

void AV_THISCALL Release(RootViewObject* self) { DeletingDestructor(self, kFreeStorage); }

int32_t AV_THISCALL GetRendererKind(RootViewObject* /*self*/) { return kGdiRendererKind; }

void AV_THISCALL SetBackgroundColor(RootViewObject* self, COLORREF color) {
  AvCoreSetBackgroundColor(self->core, color);
}

void AV_THISCALL RenderFrame(RootViewObject* self, const VideoFrame* frame) {
  if (frame == nullptr) return;
  const AvCoreFrame fields = {frame->identifier.Data(), frame->identifier.Size(),
                              frame->colorFormat,       frame->width,
                              frame->height,            frame->rotate,
                              frame->videoSrcType,      frame->dataSize,
                              frame->data};
  AvCoreRenderFrame(self->core, &fields);
}

int32_t AV_THISCALL GetViewCount(RootViewObject* self) { return AvCoreGetViewCount(self->core); }

bool AssignIdentifier(void* target, const char* bytes, size_t length) {
  return static_cast<HostString*>(target)->Assign(bytes, length);
}

bool AV_THISCALL GetView(RootViewObject* self, uint32_t index, HostString* identifier,
                         int32_t* videoSrcType, ViewLayout* layout) {
  if (identifier == nullptr || videoSrcType == nullptr || layout == nullptr) return false;
  return AvCoreGetView(self->core, index, &AssignIdentifier, identifier, videoSrcType, layout);
}

// The identifiers below arrive by value: each operation owns its copy, which is destroyed (and
// its storage given back to the runtime's heap) when the operation returns, by whatever path.
void AV_THISCALL SetView(RootViewObject* self, HostString identifier, int32_t videoSrcType,
                         const ViewLayout* layout, bool redraw) {
  AvCoreSetView(self->core, identifier.Data(), identifier.Size(), videoSrcType, layout, redraw);
}

void AV_THISCALL RemoveView(RootViewObject* self, HostString identifier, int32_t videoSrcType,
                            bool redraw) {
  AvCoreRemoveView(self->core, identifier.Data(), identifier.Size(), videoSrcType, redraw);
}

void AV_THISCALL RemoveAllViews(RootViewObject* self, bool redraw) {
  AvCoreRemoveAllViews(self->core, redraw);
}

bool AV_THISCALL HasView(RootViewObject* self, HostString identifier, int32_t videoSrcType) {
  return AvCoreHasView(self->core, identifier.Data(), identifier.Size(), videoSrcType);
}

// AVVideoRootView's slots, in order.
struct RootViewTable {
  decltype(&DeletingDestructor) deletingDestructor;
  decltype(&Init) init;
  decltype(&Uninit) uninit;
  decltype(&Release) release;
  decltype(&GetRendererKind) getRendererKind;
  decltype(&SetBackgroundColor) setBackgroundColor;
  decltype(&RenderFrame) renderFrame;
  decltype(&GetViewCount) getViewCount;
  decltype(&GetView) getView;
  decltype(&SetView) setView;
  decltype(&RemoveView) removeView;
  decltype(&RemoveAllViews) removeAllViews;
  decltype(&HasView) hasView;
};
static_assert(sizeof(RootViewTable) == 13 * sizeof(void*));

const RootViewTable kRootViewTable = {
    &DeletingDestructor, &Init,         &Uninit,  &Release,    &GetRendererKind,
    &SetBackgroundColor, &RenderFrame,  &GetViewCount, &GetView, &SetView,
    &RemoveView,         &RemoveAllViews, &HasView,
};

}  // namespace
}  // namespace platform

// Null, not an exception, when memory is short: no exception may reach a host from here.
AVVideoRootView* AVVideoRootView::CreateInstance() {
  using platform::RootViewObject;
  void* const storage = RuntimeMalloc(sizeof(RootViewObject));
  if (storage == nullptr) return nullptr;
  AvCore* const core = AvCoreCreate(static_cast<AVVideoRootView*>(storage));
  if (core == nullptr) {
    RuntimeFree(storage);
    return nullptr;
  }
  platform::ConstructRootViewPart(storage);
  auto* const view = static_cast<RootViewObject*>(storage);
  view->dispatch = &platform::kRootViewTable;
  view->core = core;
  return reinterpret_cast<AVVideoRootView*>(view);
}

}  // namespace korvane::av

extern "C" korvane::av::AVVideoRootView* AVAPI_CreateInstance() {
  return korvane::av::AVVideoRootView::CreateInstance();
}

extern "C" int32_t AVAPI_GetStatistics(korvane::av::AVVideoRootView* root,
                                       AVAPI_Statistics* stats) {
  if (root == nullptr) return 0;
  return AvCoreGetStatistics(reinterpret_cast<korvane::av::platform::RootViewObject*>(root)->core,
                             stats);
}
