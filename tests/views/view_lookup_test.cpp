// A key matches only the same bytes, the same length and the same source type.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "views/view_lookup.h"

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
  std::vector<ViewEntry> views = {Entry("camera", 1), Entry("cam", 1), Entry("Screen", 2),
                                  Entry("a\0b"s, 1), Entry("camera", 2)};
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
    EXPECT_EQ(FindView(views, c.identifier, c.videoSrcType), expected);
    const auto& constViews = views;
    EXPECT_EQ(FindView(constViews, c.identifier, c.videoSrcType), expected);
  }
}

TEST(ViewLookup, EmptyListFindsNothing) {
  std::vector<ViewEntry> views;
  EXPECT_EQ(FindView(views, "camera", 1), nullptr);
}

}  // namespace
}  // namespace korvane::av
