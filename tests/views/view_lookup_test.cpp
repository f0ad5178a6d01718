// A key matches only the same bytes, the same length and the same source type; the index by key
// finds what a walk of the list finds, through every change the registry makes to the list.
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "compose/drawing/drawing_layer.h"
#include "state/root_view_state.h"
#include "views/view_lookup.h"
#include "views/view_registry.h"

namespace korvane::av {
namespace {

using namespace std::string_literals;

ViewEntry Entry(std::string identifier, int32_t videoSrcType) {
  ViewEntry entry;
  entry.identifier = std::move(identifier);
  entry.videoSrcType = videoSrcType;
  return entry;
}

TEST(ViewLookup, FindsOnlyTheEntryWithTheSameKey) {
  RootViewState state(drawing::PlatformDrawingLayer());
  std::vector<ViewEntry>& views = state.views;
  views = {Entry("camera", 1), Entry("cam", 1), Entry("Screen", 2), Entry("a\0b"s, 1),
           Entry("camera", 2)};
  constexpr int kNone = -1;
  const struct {
    const char* what;
    std::string identifier;
    int32_t videoSrcType;
    int expected;  // index into views
  } cases[] = {
      {"same key", "camera", 1, 0},
      {"same identifier, other type", "camera", 2, 4},
      {"type of no entry", "camera", 3, kNone},
      {"negative type", "camera", -1, kNone},
      {"shorter entry that is a prefix", "cam", 1, 1},
      {"query a prefix of an entry", "came", 1, kNone},
      {"entry a prefix of the query", "cameras", 1, kNone},
      {"other letter case", "CAMERA", 1, kNone},
      {"other letter case, other entry", "screen", 2, kNone},
      {"exact case", "Screen", 2, 2},
      {"bytes before the zero byte", "a", 1, kNone},
      {"same bytes with a zero byte", "a\0b"s, 1, 3},
      {"other byte after the zero byte", "a\0c"s, 1, kNone},
      {"one zero byte more", "a\0b\0"s, 1, kNone},
      {"empty identifier", "", 1, kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ViewEntry* expected = c.expected == kNone ? nullptr : &views[c.expected];
    EXPECT_EQ(FindView(state, c.identifier, c.videoSrcType), expected);
    const RootViewState& constState = state;
    EXPECT_EQ(FindView(constState, c.identifier, c.videoSrcType), expected);
  }
}

TEST(ViewLookup, EmptyListFindsNothing) {
  RootViewState state(drawing::PlatformDrawingLayer());
  EXPECT_EQ(FindView(state, "camera", 1), nullptr);
}

// The entry a walk of the list from the front finds.
const ViewEntry* Walk(const std::vector<ViewEntry>& views, const std::string& identifier,
                      int32_t videoSrcType) {
  for (const ViewEntry& entry : views) {
    if (KeyMatches(entry, identifier, videoSrcType)) return &entry;
  }
  return nullptr;
}

TEST(ViewLookup, TheIndexFollowsEveryChangeOfTheList) {
  RootViewState state(drawing::PlatformDrawingLayer());
  std::mt19937 random(13);
  // Few keys and few z-orders, so that views are declared, moved and removed again and again.
  const auto key = [&] { return "view " + std::to_string(random() % 40); };
  for (int step = 0; step < 4000; ++step) {
    const int32_t type = static_cast<int32_t>(random() % 2);
    switch (random() % 16) {
      case 0:
        RemoveAllViews(state);
        break;
      case 1:
      case 2:
      case 3:
      case 4:
        RemoveView(state, key(), type);
        break;
      case 5:
        // The list changed behind the index's back, as a test that fills it directly does.
        state.views.push_back(Entry("direct " + std::to_string(step), type));
        break;
      default: {
        const ViewLayout layout{VIEW_MODE_FIT, false, 0, 0, 1, 1, uint32_t(random() % 6)};
        SetView(state, key(), type, &layout);
      }
    }
    for (int k = 0; k < 40; ++k) {
      for (int32_t t = 0; t < 2; ++t) {
        const std::string identifier = "view " + std::to_string(k);
        ASSERT_EQ(FindView(state, identifier, t), Walk(state.views, identifier, t))
            << "step " << step << ", " << identifier << " type " << t;
      }
    }
  }
}

}  // namespace
}  // namespace korvane::av
