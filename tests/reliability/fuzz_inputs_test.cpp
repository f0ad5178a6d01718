// The inputs the fuzzer keeps, replayed through its harness in the ordinary build: every input
// that ever broke a rule (regressions/) and the seed corpus (corpus/). And the harness's checks
// shown to catch what they look for, so that a clean replay means something.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "frames/bitmap_header.h"
#include "host_calls.h"
#include "shown_colors.h"
#include "view_list_checks.h"

namespace korvane::av::fuzzing {
namespace {

namespace fs = std::filesystem;

// Replays stored fuzzer inputs through ReplayHostCalls, then tests the checkers themselves.
// InputsIn lists a folder's regular files, leaves out names that begin with a dot, and sorts them
// because directory iteration has no set order; ReplayAll feeds each to the harness and reports
// the failure it returns. The FuzzChecks tests give CheckViewList and ShownColors data that must
// pass, then data that must not, so a checker that accepts or rejects everything fails.
std::vector<fs::path> InputsIn(const fs::path& folder) {
  std::vector<fs::path> inputs;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') {
      inputs.push_back(entry.path());
    }
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

// An empty folder is a failure, since replaying nothing would otherwise pass. An input that fails
// does not stop the ones after it.
void ReplayAll(const char* folder) {
  const std::vector<fs::path> inputs = InputsIn(fs::path(AVROOTVIEW_FUZZ_INPUTS) / folder);
  ASSERT_FALSE(inputs.empty()) << folder;
  for (const fs::path& path : inputs) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                     std::istreambuf_iterator<char>()};
    const auto failure = ReplayHostCalls(bytes.data(), bytes.size());
    EXPECT_FALSE(failure.has_value()) << path.filename() << ": " << failure.value_or("");
  }
}

TEST(FuzzInputs, EveryInputThatOnceBrokeARuleKeepsThemAll) { ReplayAll("regressions"); }

TEST(FuzzInputs, TheSeedCorpusKeepsEveryRule) { ReplayAll("corpus"); }

ViewEntry View(const char* identifier, uint32_t zOrder) {
  ViewEntry view;
  view.identifier = identifier;
  view.zOrder = zOrder;
  // A 3 x 2 picture: rows of 9 bytes padded to 12.
  view.pixels.assign(24, 1);
  UpdateBitmapHeader(view, 3, 2);
  return view;
}

TEST(FuzzChecks, EachBrokenRuleOfTheViewListIsNamed) {
  const std::vector<ViewEntry> sound = {View("a", 1), View("b", 2)};
  ASSERT_FALSE(CheckViewList(sound).has_value());
  struct Case {
    const char* rule;
    std::function<void(std::vector<ViewEntry>&)> breakIt;
  };
  const Case cases[] = {
      {"empty identifier", [](auto& views) { views[1].identifier.clear(); }},
      {"key of an earlier view", [](auto& views) { views[1].identifier = "a"; }},
      {"second fullscreen",
       [](auto& views) { views[0].fullscreen = views[1].fullscreen = true; }},
      {"below the one before", [](auto& views) { views[0].zOrder = 3; }},
      {"header does not describe",
       [](auto& views) { views[1].bitmapInfo.bmiHeader.biHeight = 2; }},
      {"fewer than", [](auto& views) { views[1].pixels.resize(23); }},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh copy of the sound list, so the damage of earlier cases does
    // not add up.
    std::vector<ViewEntry> views = sound;
    c.breakIt(views);
    const auto broken = CheckViewList(views);
    ASSERT_TRUE(broken.has_value()) << c.rule;
    // Reporting some broken rule is not enough: the message must contain the words of this one.
    EXPECT_NE(broken->find(c.rule), std::string::npos) << *broken;
  }
}

COLORREF ColorAt(const std::vector<uint8_t>& bytes, size_t offset) {
  return RGB(bytes[offset + 2], bytes[offset + 1], bytes[offset]);
}

TEST(FuzzChecks, OnlyColoursHandedInPass) {
  ShownColors colors;
  const std::vector<uint8_t> picture = PalettePixels(3 * kPaletteSize + 3, 5);
  colors.AddPicture(picture.size(), 5);
  // The bit set above the three colour bytes must not matter: the plain RGB(1, 2, 3) below has to
  // match this background. Black has to pass as well, though it is never added.
  colors.AddBackground(RGB(1, 2, 3) | 0x01000000);
  std::vector<COLORREF> shown = {RGB(0, 0, 0), RGB(1, 2, 3)};
  for (size_t at = 0; at + 3 <= picture.size(); at += 3) shown.push_back(ColorAt(picture, at));
  EXPECT_FALSE(colors.FindForeign(shown).has_value());

  // Three bytes read at the wrong offset, or a colour that came from nowhere, are foreign.
  for (size_t at = 0; at + 4 <= picture.size(); ++at) {
    // Offsets divisible by 3 are real pixels. Offset 1 joins two bytes of one pixel to the first
    // byte of the next. Black stands first in the list and passes, so the foreign colour is
    // reported at index 1.
    if (at % 3 == 0) continue;
    EXPECT_EQ(colors.FindForeign({RGB(0, 0, 0), ColorAt(picture, at)}), size_t{1}) << at;
  }
  EXPECT_EQ(colors.FindForeign({RGB(1, 2, 4)}), size_t{0});
}

}  // namespace
}  // namespace korvane::av::fuzzing
