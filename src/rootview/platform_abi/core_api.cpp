// The internals' side of the C interface: each function forwards to the subsystem that does the
// work for the other builds too, and stops every exception here, on the side that threw it.
#include "rootview/platform_abi/core_api.h"

#include <string>
#include <string_view>

#include "compose/back_buffer.h"
#include "compose/drawing/drawing_layer.h"
#include "diagnostics/statistics.h"
#include "entry/entry_guard.h"
#include "frames/render_frame.h"
#include "rootview/attach_window.h"
#include "rootview/view_operations.h"
#include "views/view_registry.h"

using korvane::av::GuardEntry;
using korvane::av::RootViewState;
namespace rootview = korvane::av::rootview;

struct AvCore {
  AvCore() : state(korvane::av::drawing::PlatformDrawingLayer()) {}
  // As the other builds' root view does: a host that skips Uninit leaks no drawing objects.
  ~AvCore() { korvane::av::ReleaseDrawingObjects(state); }

  RootViewState state;
};

namespace {

std::string_view Bytes(const char* bytes, size_t length) {
  return length == 0 ? std::string_view() : std::string_view(bytes, length);
}

}  // namespace

extern "C" {

AvCore* AvCoreCreate(korvane::av::AVVideoRootView* root) {
  return GuardEntry<AvCore*>(nullptr, [&] {
    auto* const core = new AvCore;
    core->state.reported.root = root;
    return core;
  });
}

void AvCoreDestroy(AvCore* core) { delete core; }

bool AvCoreInit(AvCore* core, HWND window) { return AttachWindow(core->state, window); }

void AvCoreUninit(AvCore* core) { ReleaseDrawingObjects(core->state); }

void AvCoreSetBackgroundColor(AvCore* core, COLORREF color) {
  core->state.backgroundColor = color;
}

void AvCoreRenderFrame(AvCore* core, const AvCoreFrame* frame) {
  GuardEntry([&] {
    // Everything but the identifier, which is read where the host keeps it.
    korvane::av::VideoFrame fields{};
    fields.colorFormat = frame->colorFormat;
    fields.width = frame->width;
    fields.height = frame->height;
    fields.rotate = frame->rotate;
    fields.videoSrcType = frame->videoSrcType;
    fields.dataSize = frame->dataSize;
    fields.data = frame->data;
    RenderFrame(core->state, fields, Bytes(frame->identifier, frame->identifierLength));
  });
}

int32_t AvCoreGetViewCount(AvCore* core) { return GetViewCount(core->state); }

bool AvCoreGetView(AvCore* core, uint32_t index, AvCoreIdentifierSink sink, void* target,
                   int32_t* videoSrcType, korvane::av::ViewLayout* layout) {
  const korvane::av::ViewEntry* entry = ViewAt(core->state, index);
  if (entry == nullptr) return false;
  const std::string& identifier = entry->identifier;
  if (!sink(target, identifier.data(), identifier.size())) return false;
  CopyViewOut(*entry, videoSrcType, layout);
  return true;
}

void AvCoreSetView(AvCore* core, const char* identifier, size_t identifierLength,
                   int32_t videoSrcType, const korvane::av::ViewLayout* layout, bool redraw) {
  GuardEntry([&] {
    rootview::SetView(core->state, std::string(Bytes(identifier, identifierLength)), videoSrcType,
                      layout, redraw);
  });
}

void AvCoreRemoveView(AvCore* core, const char* identifier, size_t identifierLength,
                      int32_t videoSrcType, bool redraw) {
  GuardEntry([&] {
    rootview::RemoveView(core->state, Bytes(identifier, identifierLength), videoSrcType, redraw);
  });
}

void AvCoreRemoveAllViews(AvCore* core, bool redraw) {
  GuardEntry([&] { rootview::RemoveAllViews(core->state, redraw); });
}

bool AvCoreHasView(AvCore* core, const char* identifier, size_t identifierLength,
                   int32_t videoSrcType) {
  // Looking up may rebuild the index, which allocates.
  return GuardEntry(false, [&] {
    return HasView(core->state, Bytes(identifier, identifierLength), videoSrcType);
  });
}

int32_t AvCoreGetStatistics(AvCore* core, AVAPI_Statistics* stats) {
  return korvane::av::diagnostics::CopyStatistics(core->state.statistics, stats);
}

}  // extern "C"
