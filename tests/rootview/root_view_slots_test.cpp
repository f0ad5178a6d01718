// The host calls the root view's operations by their place in the dispatch table, so the places
// are fixed: the destructor first, then Init to HasView.
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>

#include <gtest/gtest.h>

#include "korvane/av/av_interfaces.h"

namespace korvane::av {
namespace {

// The dispatch table entry that a member pointer to a virtual operation names. GCC's C++ ABI
// represents such a pointer as one plus the entry's byte offset, then the this-adjustment.
template <typename Member>
std::ptrdiff_t TableEntry(Member member) {
  static_assert(sizeof(Member) == 2 * sizeof(std::ptrdiff_t));
  std::ptrdiff_t offsetPlusOne = 0;
  std::memcpy(&offsetPlusOne, &member, sizeof offsetPlusOne);
  EXPECT_EQ(offsetPlusOne % 2, 1) << "not a member pointer to a virtual operation";
  return (offsetPlusOne - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

// Records which of its operations ran last.
class RecordingRootView final : public AVVideoRootView {
 public:
  ~RecordingRootView() override = default;

  bool Init(HWND) override { return ran = __func__, true; }
  void Uninit() override { ran = __func__; }
  void Release() override { ran = __func__; }
  int32_t GetRendererKind() override { return ran = __func__, 0; }
  void SetBackgroundColor(COLORREF) override { ran = __func__; }
  void RenderFrame(const VideoFrame*) override { ran = __func__; }
  int32_t GetViewCount() override { return ran = __func__, 0; }
  bool GetView(uint32_t, std::string*, int32_t*, ViewLayout*) override {
    return ran = __func__, false;
  }
  void SetView(std::string, int32_t, const ViewLayout*, bool) override { ran = __func__; }
  void RemoveView(std::string, int32_t, bool) override { ran = __func__; }
  void RemoveAllViews(bool) override { ran = __func__; }
  bool HasView(std::string, int32_t) override { return ran = __func__, false; }

  std::string ran;
};

struct SlotCase {
  int slot;
  const char* operation;
  std::ptrdiff_t entry;
  // Calls the operation through the member pointer, on an AVVideoRootView reference.
  std::function<void(AVVideoRootView&)> call;
};

template <typename Result, typename... Params, typename... Args>
SlotCase Slot(int slot, const char* operation, Result (AVVideoRootView::*member)(Params...),
              Args... args) {
  std::tuple<std::decay_t<Params>...> arguments(args...);
  return {slot, operation, TableEntry(member), [member, arguments](AVVideoRootView& view) {
            std::apply([&](auto... values) { (view.*member)(values...); }, arguments);
          }};
}

TEST(RootViewSlots, EachOperationHasItsPlaceAndReachesItsBody) {
  std::string identifier;
  int32_t videoSrcType = 0;
  ViewLayout layout{};
  const SlotCase cases[] = {
      Slot(1, "Init", &AVVideoRootView::Init, HWND{}),
      Slot(2, "Uninit", &AVVideoRootView::Uninit),
      Slot(3, "Release", &AVVideoRootView::Release),
      Slot(4, "GetRendererKind", &AVVideoRootView::GetRendererKind),
      Slot(5, "SetBackgroundColor", &AVVideoRootView::SetBackgroundColor, COLORREF{0}),
      Slot(6, "RenderFrame", &AVVideoRootView::RenderFrame, nullptr),
      Slot(7, "GetViewCount", &AVVideoRootView::GetViewCount),
      Slot(8, "GetView", &AVVideoRootView::GetView, 0u, &identifier, &videoSrcType, &layout),
      Slot(9, "SetView", &AVVideoRootView::SetView, "a", 0, &layout, false),
      Slot(10, "RemoveView", &AVVideoRootView::RemoveView, "a", 0, false),
      Slot(11, "RemoveAllViews", &AVVideoRootView::RemoveAllViews, false),
      Slot(12, "HasView", &AVVideoRootView::HasView, "a", 0),
  };
  RecordingRootView recorder;
  for (const SlotCase& slotCase : cases) {
    SCOPED_TRACE(slotCase.operation);
    // The destructor's slot holds two entries in GCC's ABI (complete, then deleting), so
    // operation slot n is table entry n + 1.
    EXPECT_EQ(slotCase.entry, slotCase.slot + 1);
    recorder.ran.clear();
    slotCase.call(recorder);
    EXPECT_EQ(recorder.ran, slotCase.operation);
  }
}

}  // namespace
}  // namespace korvane::av
