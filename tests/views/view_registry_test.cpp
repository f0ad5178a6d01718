/*
 * Declares, changes, queries and removes views, and checks the rules of the registry's list:
 * ascending unsigned zOrder, ties in the order they stood, at most one fullscreen view, and a key
 * made of identifier bytes and source type. The tests change the fixture's state through Set or
 * SetView and read it back, mostly as identifiers joined into one string, so that a whole order
 * compares at once. A long random run is held against a plain model sorted by insertion.
 */
#include "views/view_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "compose/back_buffer.h"
#include "compose/compose_fixture.h"

namespace korvane::av::testing {
namespace {

using Names = std::vector<std::string>;

// Position and size are fixed, as the tests that use this vary only the other fields.
ViewLayout Layout(uint32_t zOrder, bool fullscreen = false, int32_t mode = VIEW_MODE_STRETCH) {
  return ViewLayout{mode, fullscreen, 1, 2, 30, 40, zOrder};
}

// Identifiers in list order, space-separated; with `fullscreenOnly`, of the fullscreen views.
std::string Identifiers(const std::vector<ViewEntry>& views, bool fullscreenOnly = false) {
  std::string joined;
  for (const ViewEntry& view : views) {
    if (fullscreenOnly && !view.fullscreen) continue;
    joined += (joined.empty() ? "" : " ") + view.identifier;
  }
  return joined;
}

class RegistryTest : public ComposeTest {
 protected:
  RegistryTest() : ComposeTest(64, 48) {}

  // Declares or updates under source type 0; removing such a view needs the same type.
  void Set(const std::string& id, uint32_t zOrder, bool fullscreen = false) {
    const ViewLayout layout = Layout(zOrder, fullscreen);
    SetView(state, id, 0, &layout);
  }

  std::string Order() const { return Identifiers(state.views); }
  std::string Fullscreen() const { return Identifiers(state.views, true); }
};

TEST_F(RegistryTest, FullscreenIsHandedOverAndNeverGivenBack) {
  struct Step {
    const char* id;
    bool fullscreen;
    const char* holders;
  };
  // B takes the flag from A, and when B drops it nobody holds it: A does not get it back. The last
  // step repeats C's claim, which must not clear it.
  const Step kSteps[] = {
      {"A", true, "A"}, {"B", true, "B"}, {"B", false, ""}, {"C", false, ""},
      {"A", true, "A"}, {"C", true, "C"}, {"C", true, "C"},
  };
  for (const Step& step : kSteps) {
    Set(step.id, 0, step.fullscreen);
    EXPECT_EQ(Fullscreen(), step.holders)
        << "after " << step.id << " fullscreen " << step.fullscreen;
  }
  EXPECT_EQ(GetViewCount(state), 3);
}

TEST_F(RegistryTest, ZOrderSequencesGiveTheirDrawingOrders) {
  struct Step {
    const char* id;
    uint32_t zOrder;
    const char* order;
  };
  struct Sequence {
    const char* what;
    std::vector<Step> steps;
  };
  // In the first sequence 4294967295 would be -1 if compared as signed, and "top" would come
  // first. In the second, A at 6 passes B; back at 5 it only ties with B, so it stays behind: "B
  // A".
  const Sequence kSequences[] = {
      {"unsigned comparison", {{"top", 4294967295u, "top"}, {"bottom", 0, "bottom top"}}},
      {"equal zOrder keeps the order the views stood in",
       {{"A", 5, "A"}, {"B", 5, "A B"}, {"A", 5, "A B"}, {"A", 6, "B A"}, {"A", 5, "B A"}}},
      {"a view moves past strictly lower or higher ones only",
       {{"P", 1, "P"},
        {"Q", 2, "P Q"},
        {"R", 2, "P Q R"},
        {"S", 3, "P Q R S"},
        {"P", 2, "P Q R S"},
        {"S", 2, "P Q R S"},
        {"R", 0, "R P Q S"},
        {"Q", 9, "R P S Q"},
        {"Q", 2, "R P S Q"},
        {"N", 2, "R P S Q N"},
        {"S", 0, "R S P Q N"}}},
  };
  for (const Sequence& sequence : kSequences) {
    // Views left from the sequence before would show up in Order().
    RemoveAllViews(state);
    for (const Step& step : sequence.steps) {
      Set(step.id, step.zOrder);
      EXPECT_EQ(Order(), step.order)
          << sequence.what << ": after " << step.id << " to zOrder " << step.zOrder;
    }
  }
}

// The insertion sort that the list's order is defined by, run over the whole list.
void InsertionSort(std::vector<ViewEntry>& views) {
  for (size_t i = 1; i < views.size(); ++i) {
    // The strict comparison leaves equal neighbours alone, which keeps the sort stable.
    for (size_t j = i; j > 0 && views[j - 1].zOrder > views[j].zOrder; --j) {
      std::swap(views[j - 1], views[j]);
    }
  }
}

TEST_F(RegistryTest, LongListsStayStableLikeTheInsertionSort) {
  // The fixed seed makes each run take the same steps, so a failing step can be repeated.
  std::mt19937 random(20261222);
  std::vector<ViewEntry> model;
  for (int step = 0; step < 2000; ++step) {
    // 60 identifiers share 4 zOrder values, so ties are frequent and most later steps move a view
    // already in the list.
    const std::string id = "v" + std::to_string(random() % 60);
    const uint32_t zOrder = random() % 4;
    const ViewLayout layout = Layout(zOrder);
    SetView(state, id, 0, &layout);

    auto found = std::find_if(model.begin(), model.end(),
                              [&](const ViewEntry& view) { return view.identifier == id; });
    if (found == model.end()) {
      // A new view starts at the back, so the sort leaves it behind those of equal zOrder.
      model.emplace_back();
      model.back().identifier = id;
      found = model.end() - 1;
    }
    found->zOrder = zOrder;
    InsertionSort(model);

    ASSERT_EQ(Order(), Identifiers(model))
        << "step " << step << ": " << id << " to zOrder " << zOrder;
  }
  // The model never shrinks, so its final size proves that the run reached long lists.
  EXPECT_GT(model.size(), 33u);
}

TEST_F(RegistryTest, KeysMatchOnEveryByteAndTheSourceType) {
  const ViewLayout layout = Layout(0);
  // The explicit length keeps the bytes after the zero; without it the string would end at "cam".
  const std::string withZero("cam\0ra", 6);
  SetView(state, "Camera", 1, &layout);
  SetView(state, withZero, 1, &layout);
  struct Query {
    std::string id;
    int32_t videoSrcType;
    bool found;
  };
  const Query kQueries[] = {
      {"Camera", 1, true},
      {"camera", 1, false},
      {"Camera", 2, false},
      {"Camer", 1, false},
      {"Camera ", 1, false},
      {withZero, 1, true},
      {std::string("cam"), 1, false},
      {std::string("cam\0rb", 6), 1, false},
      {"", 1, false},
  };
  for (const Query& query : kQueries) {
    EXPECT_EQ(HasView(state, query.id, query.videoSrcType), query.found)
        << "identifier of " << query.id.size() << " bytes, type " << query.videoSrcType;
  }
  // Same identifier, other type: a second view.
  SetView(state, "Camera", 2, &layout);
  EXPECT_EQ(GetViewCount(state), 3);
}

TEST_F(RegistryTest, UpdateChangesOnlyTheLayoutAndKeepsThePicture) {
  Set("A", 1);
  // The picture is put straight into the entry, so any loss must come from the SetView below.
  state.views[0].pixels = {1, 2, 3};
  state.views[0].frameWidth = 1;
  state.views[0].frameHeight = 1;
  const ViewLayout changed{7, true, -5, -6, 70, 80, 9};
  SetView(state, "A", 0, &changed);

  ASSERT_EQ(GetViewCount(state), 1);
  // The outputs start with values other than the expected ones, so one left unwritten fails.
  std::string id = "old";
  int32_t type = -1;
  ViewLayout out{};
  ASSERT_TRUE(GetView(state, 0, &id, &type, &out));
  EXPECT_EQ(id, "A");
  EXPECT_EQ(type, 0);
  // As int64_t, signed and unsigned fields fit one vector and -5 stays -5.
  EXPECT_EQ((std::vector<int64_t>{out.mode, out.fullscreen, out.x, out.y, out.width, out.height,
                                  out.zOrder}),
            (std::vector<int64_t>{7, 1, -5, -6, 70, 80, 9}));
  EXPECT_EQ(state.views[0].pixels, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(state.views[0].frameWidth, 1u);

  // Removed and declared again, the view starts without a picture.
  RemoveView(state, "A", 0);
  EXPECT_FALSE(HasView(state, "A", 0));
  Set("A", 1);
  EXPECT_TRUE(state.views[0].pixels.empty());
  EXPECT_EQ(state.views[0].frameWidth, 0u);
  EXPECT_EQ(state.views[0].frameHeight, 0u);
}

TEST_F(RegistryTest, GetViewOutOfRangeOrWithoutOutputsWritesNothing) {
  Set("low", 1);
  Set("high", 2);
  struct Call {
    const char* what;
    uint32_t index;
    bool withIdentifier, withType, withLayout;
  };
  // Two views make 1 the last valid index. The rows with a missing output use index 0, so the null
  // pointer alone must cause the refusal.
  const Call kCalls[] = {
      {"index equal to the count", 2, true, true, true},
      {"index 4294967295", 4294967295u, true, true, true},
      {"no identifier output", 0, false, true, true},
      {"no type output", 0, true, false, true},
      {"no layout output", 0, true, true, false},
  };
  for (const Call& call : kCalls) {
    std::string id = "keep";
    int32_t type = 77;
    ViewLayout layout = Layout(55, true, 9);
    EXPECT_FALSE(GetView(state, call.index, call.withIdentifier ? &id : nullptr,
                         call.withType ? &type : nullptr, call.withLayout ? &layout : nullptr))
        << call.what;
    // Outputs that were passed must stay untouched as well, not just the missing one.
    EXPECT_EQ(id, "keep") << call.what;
    EXPECT_EQ(type, 77) << call.what;
    EXPECT_EQ(layout.zOrder, 55u) << call.what;
    EXPECT_EQ(layout.mode, 9) << call.what;
  }
  std::string id;
  int32_t type = 0;
  ViewLayout layout{};
  ASSERT_TRUE(GetView(state, 0, &id, &type, &layout));
  EXPECT_EQ(id, "low");
}

TEST_F(RegistryTest, RemovalKeepsTheOrderOfTheRest) {
  Set("P", 1);
  Set("Q", 1);
  Set("R", 1);
  RemoveView(state, "Q", 0);
  EXPECT_EQ(Order(), "P R");
  EXPECT_EQ(GetViewCount(state), 2);
  // Neither key exists now: Q is gone, and P was declared with type 0, not 1. Both calls must
  // leave the list alone.
  RemoveView(state, "Q", 0);
  RemoveView(state, "P", 1);
  EXPECT_EQ(Order(), "P R");
}

TEST_F(RegistryTest, EmptyIdentifierOrNoLayoutChangesNothing) {
  Set("A", 1);
  const ViewLayout layout = Layout(0, true);
  // This layout asks for fullscreen and zOrder 0, so a view wrongly added would show in the order.
  SetView(state, "", 0, &layout);
  SetView(state, "B", 0, nullptr);
  // Without a layout, an existing view keeps its zOrder of 1.
  SetView(state, "A", 0, nullptr);
  EXPECT_EQ(Order(), "A");
  EXPECT_EQ(state.views[0].zOrder, 1u);
  EXPECT_FALSE(state.views[0].fullscreen);
}

}  // namespace
}  // namespace korvane::av::testing
