/*
 * Replays one input as calls on a root view and holds the outcome against records kept here: a
 * model of the views, the colours handed in, the window slots and a count of drawing objects. The
 * first byte settles whether views are drawn one to one; after it, a byte picks a call and the
 * call reads its own arguments. Make performs the call and updates the model, then Check compares
 * state, objects and window pixels. The first message stops the replay. Windows, colours, failures
 * and the clock outlive a recreated root view.
 */
#include "host_calls.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "call_arguments.h"
#include "compose/drawing/soft/objects/live_objects.h"
#include "fuzz_input.h"
#include "korvane/av/host_window.h"
#include "rootview/gdi_video_root_view.h"
#include "shown_colors.h"
#include "support/recording_layer.h"
#include "view_list_checks.h"

namespace korvane::av::fuzzing {
namespace {

constexpr int kWindowSlots = 3;
// ChangeWindow takes a byte modulo this plus one, so sides run from 0 to 48 and empty windows are
// reachable.
constexpr int kMaxWindowSide = 48;
// The clock moves this far at every call that does not set it, so that frames compose now
// and then without a clock call.
constexpr uint64_t kStepMilliseconds = 11;

// The calls that can be made to fail. Freeing and giving back are not among them, so that
// every object created is freed and the count of live objects stays exact.
const char* const kFailable[] = {"IsWindow",           "GetClientRect",
                                 "GetDC",              "CreateSolidBrush",
                                 "CreateCompatibleDC", "CreateCompatibleBitmap",
                                 "SelectObject",       "SetStretchBltMode",
                                 "SetBrushOrgEx",      "FillRect",
                                 "StretchDIBits",      "BitBlt"};

// Run picks a value by a byte modulo kCallCount, so adding or reordering values changes what every
// stored input replays.
enum Call : uint8_t {
  kSetView,
  kRemoveView,
  kRemoveAllViews,
  kHasView,
  kGetView,
  kRenderFrame,
  kInit,
  kUninit,
  kWindow,
  kClock,
  kBackground,
  kToggleFailure,
  kRecreate,
  kCallCount
};

// Indexed by Call, so the order must follow the enum. A missing name would still compile and leave
// a null pointer at the end.
const char* const kCallNames[kCallCount] = {
    "SetView", "RemoveView",      "RemoveAllViews", "HasView", "GetView",
    "RenderFrame", "Init",        "Uninit",         "window",  "clock",
    "SetBackgroundColor",         "failure",        "Release and create"};

// What the calls so far should have left of one view. The model is matched by key, so its order
// says nothing about zOrder.
struct ModelView {
  Key key;
  ViewLayout layout;
};

// The size is the one the window was created with or last resized to; it means something only
// while `alive` is true.
struct WindowSlot {
  HWND handle = nullptr;  // kept after the window is destroyed, to attach a dead handle
  bool alive = false;
  int32_t width = 0;
  int32_t height = 0;
};

bool SameLayout(const ViewLayout& layout, const ViewEntry& entry) {
  return layout.mode == entry.mode && layout.fullscreen == entry.fullscreen &&
         layout.x == entry.x && layout.y == entry.y && layout.width == entry.width &&
         layout.height == entry.height && layout.zOrder == entry.zOrder;
}

// Owns the root view and the windows for one replay. Each change to the root view's list has to be
// made to model_ in the same call, or the next Check reports a difference.
class HostSession {
 public:
  // Members initialise in declaration order: oneToOne_ takes the first byte from a ready input_,
  // and liveBefore_ is counted before the root view exists, so whatever that creates counts as its
  // own.
  HostSession(const uint8_t* data, size_t size)
      : input_(data, size),
        oneToOne_((input_.Byte() & 1) != 0),
        liveBefore_(drawing::soft::LiveObjectCount()),
        rootView_(new GDIVideoRootView(layer_)) {}

  // Run leaves rootView_ null when it gets to the end, so the Release here is for replays that a
  // failure cut short. The windows go after the root view that may be attached to one.
  ~HostSession() {
    if (rootView_ != nullptr) rootView_->Release();
    for (WindowSlot& slot : windows_) DestroyWindow(slot);
  }

  // A copy would release the same root view and destroy the same windows a second time.
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

  std::optional<std::string> Run() {
    // Ends once the input is used up. A call whose arguments run past the end still completes,
    // with zeros for the rest.
    for (int number = 1; !input_.Empty(); ++number) {
      const auto call = static_cast<Call>(input_.Byte() % kCallCount);
      if (call != kClock) clockMs_ += kStepMilliseconds;
      layer_.SetMilliseconds(static_cast<int64_t>(clockMs_));
      std::optional<std::string> failure = Make(call);
      // When the call's own result is already wrong, that message stands and the general checks
      // are skipped.
      if (!failure) failure = Check(call);
      if (failure) return "call " + std::to_string(number) + " (" + kCallNames[call] + "): " +
                          *failure;
    }
    // Released before counting, because the objects it holds would otherwise look like leaks; set
    // to null so that the destructor does not release it again.
    rootView_->Release();
    rootView_ = nullptr;
    if (drawing::soft::LiveObjectCount() != liveBefore_) {
      return std::string("drawing objects are left after Release");
    }
    return std::nullopt;
  }

 private:
  RootViewState& State() { return rootView_->State(); }

  // Makes the call and checks what its own result says.
  std::optional<std::string> Make(Call call) {
    switch (call) {
      case kSetView:
        SetView();
        return std::nullopt;
      case kRemoveView: {
        const Key key = ReadKey(input_);
        rootView_->RemoveView(key.identifier, key.videoSrcType, (input_.Byte() & 1) != 0);
        // A key that was never declared leaves the model alone, so the root view must ignore it as
        // well.
        if (const auto found = FindModel(key)) model_.erase(model_.begin() + *found);
        return std::nullopt;
      }
      case kRemoveAllViews:
        rootView_->RemoveAllViews((input_.Byte() & 1) != 0);
        model_.clear();
        return std::nullopt;
      case kHasView: {
        const Key key = ReadKey(input_);
        // For an empty identifier FindModel finds nothing, so HasView has to answer false.
        if (rootView_->HasView(key.identifier, key.videoSrcType) == FindModel(key).has_value()) {
          return std::nullopt;
        }
        return std::string("HasView disagrees with the views declared");
      }
      case kGetView:
        return GetView();
      case kRenderFrame:
        RenderFrame();
        return std::nullopt;
      case kInit:
        return Init();
      case kUninit:
        rootView_->Uninit();
        return std::nullopt;
      case kWindow:
        ChangeWindow();
        return std::nullopt;
      case kClock:
        SetClock();
        return std::nullopt;
      case kBackground: {
        const COLORREF color = input_.U32();
        // Noted before the call, and earlier backgrounds stay allowed, since a window may go on
        // showing them until it is next drawn.
        colors_.AddBackground(color);
        rootView_->SetBackgroundColor(color);
        return std::nullopt;
      }
      case kToggleFailure: {
        const std::string name = kFailable[input_.Byte() % std::size(kFailable)];
        // failing_ mirrors what the layer is told to fail. A failure lasts until the same name is
        // drawn again, and Init consults the set to know what to expect.
        if (failing_.erase(name) != 0) {
          layer_.Heal(name);
        } else {
          failing_.insert(name);
          layer_.Fail(name);
        }
        return std::nullopt;
      }
      // The new root view starts without views, so the model is emptied with it. The colours are
      // kept because the windows still show what the old one drew.
      case kRecreate:
        rootView_->Release();
        rootView_ = new GDIVideoRootView(layer_);
        model_.clear();
        return std::nullopt;
      // Never drawn, as Run takes the byte modulo kCallCount.
      case kCallCount:
        break;
    }
    return std::nullopt;
  }

  void SetView() {
    const Key key = ReadKey(input_);
    const ViewLayout layout = ReadLayout(input_, key, oneToOne_);
    // Bit 0 is the call's last argument. Bits 1 to 5 all zero make the layout null: 0x01 and 0xC0
    // pass null, 0x02 passes the layout. That is one byte value in 32, and also what an exhausted
    // input gives.
    const uint8_t flags = input_.Byte();
    // The module's own rule for a null layout: nothing changes.
    const bool nullLayout = (flags & 0x3E) == 0;
    rootView_->SetView(key.identifier, key.videoSrcType, nullLayout ? nullptr : &layout,
                       (flags & 1) != 0);
    if (key.identifier.empty() || nullLayout) return;
    // A new fullscreen view takes that state from the others. Clearing comes before the layout is
    // stored, so a view that was already fullscreen gets its flag back below.
    if (layout.fullscreen) {
      for (ModelView& view : model_) view.layout.fullscreen = false;
    }
    if (const auto found = FindModel(key)) {
      model_[*found].layout = layout;
    } else {
      model_.push_back({key, layout});
    }
  }

  std::optional<std::string> GetView() {
    const uint8_t choice = input_.Byte();
    static const uint32_t kFar[] = {0xFFFFFFFF, 0x80000000};
    // With three views, a choice below 0xC0 gives an index from 0 to 4, the last two past the end.
    // The next 32 choices give the far values, and the rest any index at all.
    const uint32_t index = choice < 0xC0   ? choice % (State().views.size() + 2)
                           : choice < 0xE0 ? kFar[choice % 2]
                                           : input_.U32();
    // Recognisable values go into every output, so that a write by a call that should have failed
    // shows up.
    std::string identifier = "untouched";
    int32_t videoSrcType = 0x5A5A5A5A;
    ViewLayout layout;
    std::memset(&layout, 0xA5, sizeof layout);
    ViewLayout untouched = layout;
    const bool found = rootView_->GetView(index, &identifier, &videoSrcType, &layout);
    if (index >= State().views.size()) {
      if (found || identifier != "untouched" || videoSrcType != 0x5A5A5A5A ||
          std::memcmp(&layout, &untouched, sizeof layout) != 0) {
        return "GetView(" + std::to_string(index) + ") past the end reported or wrote a view";
      }
      return std::nullopt;
    }
    // Compared with the root view's own list, since the model does not record positions;
    // CheckAgainstModel ties that list to the model.
    const ViewEntry& entry = State().views[index];
    if (!found || identifier != entry.identifier || videoSrcType != entry.videoSrcType ||
        !SameLayout(layout, entry)) {
      return "GetView(" + std::to_string(index) + ") does not give the view at that position";
    }
    return std::nullopt;
  }

  void RenderFrame() {
    FuzzFrame frame;
    ReadFrame(input_, oneToOne_, frame);
    // Counts the declared bytes only, so poison bytes that reach a window are still foreign.
    // Colours of a frame that gets refused are allowed too, which can hide a fault but never
    // report a false one.
    if (!frame.passNull && frame.frame.data != nullptr) {
      colors_.AddPicture(frame.frame.dataSize, frame.firstColor);
    }
    rootView_->RenderFrame(frame.passNull ? nullptr : &frame.frame);
  }

  std::optional<std::string> Init() {
    const uint8_t choice = input_.Byte();
    const WindowSlot* slot = nullptr;
    HWND target = nullptr;
    // Half the choices take a slot: 9 gives 9 % 4 = 1 and slot (9 / 4) % 3 = 2. The slot may be
    // unused or destroyed.
    switch (choice % 4) {
      case 0:
      case 1:
        slot = &windows_[(choice / 4) % kWindowSlots];
        target = slot->handle;
        break;
      case 2:
        break;
      default:
        // A value that names no window, or by chance some other object of the layer.
        target = reinterpret_cast<HWND>(static_cast<uintptr_t>(input_.U32()));
        break;
    }
    const bool attached = rootView_->Init(target);
    // A refused Init must leave no window attached, not even the one from an earlier Init.
    if (State().window != (attached ? target : nullptr)) {
      return std::string("Init's result and the window kept disagree");
    }
    if (target == nullptr && attached) return std::string("Init attached a null window");
    // Only a slot's handle has a known answer: attach exactly when the window is alive and
    // IsWindow is not made to fail. An arbitrary value leaves `slot` null and skips this.
    if (slot != nullptr && attached != (slot->alive && failing_.count("IsWindow") == 0)) {
      return std::string(attached ? "Init attached a destroyed window"
                                  : "Init refused a live window");
    }
    return std::nullopt;
  }

  void ChangeWindow() {
    const uint8_t choice = input_.Byte();
    WindowSlot& slot = windows_[(choice / 4) % kWindowSlots];
    // Both sides are read whatever the choice, so a window call always takes three bytes after its
    // own.
    const int32_t width = input_.Byte() % (kMaxWindowSide + 1);
    const int32_t height = input_.Byte() % (kMaxWindowSide + 1);
    switch (choice % 4) {
      case 0:
        // A refused resize keeps the old size, which CheckWindows needs to read the pixels.
        if (slot.alive && AVAPI_ResizeOffscreenWindow(slot.handle, width, height)) {
          slot.width = width;
          slot.height = height;
        }
        break;
      case 1:
        DestroyWindow(slot);
        break;
      default:
        // The old window goes first, as overwriting its handle would leave nothing to destroy it
        // by.
        DestroyWindow(slot);
        slot.handle = AVAPI_CreateOffscreenWindow(width, height);
        slot.alive = slot.handle != nullptr;
        slot.width = width;
        slot.height = height;
        break;
    }
  }

  // Does nothing for a slot that is not alive, so callers need not look first. The handle stays
  // for Init to try.
  static void DestroyWindow(WindowSlot& slot) {
    if (slot.alive) AVAPI_DestroyOffscreenWindow(slot.handle);
    slot.alive = false;
  }

  // Readings that go on, jump ahead, step back or land anywhere at all.
  void SetClock() {
    const uint8_t choice = input_.Byte();
    switch (choice % 4) {
      case 0:
        // The next call other than a clock call adds its own step first, so it sees 33 + 11 = 44
        // ms more.
        clockMs_ += 33;
        break;
      case 1:
        clockMs_ += input_.Byte();
        break;
      case 2:
        // Stepping back 10 from 5 wraps, and the cast hands the layer -5.
        clockMs_ -= input_.Byte();
        break;
      default:
        clockMs_ = static_cast<uint64_t>(input_.I64());
        break;
    }
    layer_.SetMilliseconds(static_cast<int64_t>(clockMs_));
  }

  // Empty identifiers never match, in step with SetView, which never stores one.
  std::optional<size_t> FindModel(const Key& key) const {
    if (key.identifier.empty()) return std::nullopt;
    for (size_t at = 0; at < model_.size(); ++at) {
      if (model_[at].key.identifier == key.identifier &&
          model_[at].key.videoSrcType == key.videoSrcType) {
        return at;
      }
    }
    return std::nullopt;
  }

  std::optional<std::string> Check(Call call) {
    // Runs after every call, even when no window is checked: it clears the record for the next
    // call and settles scaled_ before CheckWindows reads it.
    const bool copied = NoteDrawing();
    if (auto broken = CheckViewList(State().views)) return broken;
    if (auto broken = CheckAgainstModel()) return broken;
    if (auto broken = CheckLiveObjects()) return broken;
    // A window's pixels change only by a block transfer or by what is done to the window.
    return copied || call == kWindow ? CheckWindows() : std::nullopt;
  }

  // Whether the call copied anything to a window. On the way, a transfer that scales is
  // noted: it averages colours, and what it leaves may stay on show in a window for good, so
  // from then on no colour is foreign. One-to-one inputs keep every view at its pictures'
  // size, so there the check holds throughout. A mirrored transfer of equal extents copies
  // pixels, and one with an empty extent draws nothing.
  bool NoteDrawing() {
    bool copied = false;
    for (const testing::RecordedCall& call : layer_.Calls()) {
      copied = copied || call.name == "BitBlt";
      if (call.name != "StretchDIBits") continue;
      // The positions follow StretchDIBits' parameters, counting the device context as 0. In 64
      // bits std::abs also holds for the lowest 32-bit value.
      const int64_t destWidth = call.args[3];
      const int64_t destHeight = call.args[4];
      const int64_t srcWidth = call.args[7];
      const int64_t srcHeight = call.args[8];
      if (destWidth == 0 || destHeight == 0 || srcWidth <= 0 || srcHeight <= 0) continue;
      // A 9 wide picture drawn 9 or -9 wide is not scaled; drawn 18 wide it is.
      if (std::abs(destWidth) != srcWidth || std::abs(destHeight) != srcHeight) scaled_ = true;
    }
    layer_.ClearCalls();
    return copied;
  }

  std::optional<std::string> CheckAgainstModel() {
    const std::vector<ViewEntry>& views = State().views;
    // Equal counts plus every model key found below leave no room for an extra view, because
    // CheckViewList has already ruled out duplicate keys.
    if (views.size() != model_.size()) {
      return std::to_string(views.size()) + " views are declared, not " +
             std::to_string(model_.size());
    }
    std::map<std::pair<std::string, int32_t>, const ViewEntry*> byKey;
    for (const ViewEntry& view : views) byKey[{view.identifier, view.videoSrcType}] = &view;
    for (const ModelView& view : model_) {
      const auto found = byKey.find({view.key.identifier, view.key.videoSrcType});
      if (found == byKey.end()) return std::string("a declared view is missing");
      if (!SameLayout(view.layout, *found->second)) {
        return std::string("a view's layout is not the one last set");
      }
    }
    return std::nullopt;
  }

  // Window contexts are given back within each call, so only the back buffer may live on.
  std::optional<std::string> CheckLiveObjects() {
    const RootViewState& state = State();
    const size_t held = (state.memoryDC != nullptr) + (state.backBitmap != nullptr) +
                        (state.backgroundBrush != nullptr);
    // Should fewer objects live than at the start, the unsigned difference wraps to a huge number,
    // which cannot equal `held`, at most 3.
    const size_t live = drawing::soft::LiveObjectCount() - liveBefore_;
    if (live == held) return std::nullopt;
    return std::to_string(live) + " drawing objects live, the root view holds " +
           std::to_string(held);
  }

  std::optional<std::string> CheckWindows() {
    // Never reset, even by a new root view, since averaged colours may still be on show.
    if (scaled_) return std::nullopt;
    for (int index = 0; index < kWindowSlots; ++index) {
      const WindowSlot& slot = windows_[index];
      // All live windows are read, not just the attached one, because a window keeps its pixels
      // after the root view moves on.
      if (!slot.alive || slot.width == 0 || slot.height == 0) continue;
      std::vector<COLORREF> pixels(static_cast<size_t>(slot.width) * slot.height);
      if (!AVAPI_ReadOffscreenWindow(slot.handle, pixels.data(), slot.width, slot.height)) {
        return "window " + std::to_string(index) + " cannot be read";
      }
      if (const auto at = colors_.FindForeign(pixels)) {
        char color[16];
        std::snprintf(color, sizeof color, "%06X", static_cast<unsigned>(pixels[*at]));
        // Position 50 in a window 48 wide is reported as (2, 1).
        return "window " + std::to_string(index) + " shows " + color +
               ", a colour never handed in, at (" + std::to_string(*at % slot.width) + ", " +
               std::to_string(*at / slot.width) + ")";
      }
    }
    return std::nullopt;
  }

  FuzzInput input_;
  bool oneToOne_;
  testing::RecordingLayer layer_;
  size_t liveBefore_;
  GDIVideoRootView* rootView_;
  std::vector<ModelView> model_;
  WindowSlot windows_[kWindowSlots];
  ShownColors colors_;
  std::set<std::string> failing_;
  bool scaled_ = false;
  // Unsigned, so that jumps wrap instead of overflowing.
  uint64_t clockMs_ = 0;
};

}  // namespace

// The result is built before the session's destructor releases what is left.
std::optional<std::string> ReplayHostCalls(const uint8_t* data, size_t size) {
  HostSession session(data, size);
  return session.Run();
}

}  // namespace korvane::av::fuzzing
