/*
 * Checks ParseDemoOptions through the two parts of its result: the error text, empty on success,
 * and the options read from the argument list. The first tests cover accepted input, from no
 * arguments to a long mixed command line and the four rotations; a table then pairs refused
 * argument lists with a piece of the expected message. The last test covers --help, which succeeds
 * where the same arguments without it are refused.
 */
#include <gtest/gtest.h>

#include "demo_options.h"
#include "korvane/av/av_interfaces.h"

namespace korvane::av::demo {
namespace {

TEST(DemoOptions, DefaultsWithoutArguments) {
  const ParsedOptions parsed = ParseDemoOptions({});
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.window.width, 1280);
  EXPECT_EQ(parsed.options.window.height, 720);
  // Absence must stay distinct from zero: the next test expects --snapshot-every=0 to be stored as
  // a real 0.
  EXPECT_FALSE(parsed.options.seconds.has_value());
  EXPECT_FALSE(parsed.options.snapshotEvery.has_value());
  EXPECT_TRUE(parsed.options.input.empty());
  EXPECT_FALSE(parsed.options.x11);
}

TEST(DemoOptions, ReadsEveryOptionInBothSpellings) {
  const ParsedOptions parsed = ParseDemoOptions(
      {"--window=641x1", "--seconds", "0.5", "--snapshot-every=0", "--out", "pictures",
       "--input", "-", "--size=3x2", "--rotate", "270", "--fps=24", "--simulate", "--x11"});
  // A failed parse stops the test here, before optionals that might be empty are dereferenced
  // below.
  ASSERT_EQ(parsed.error, "");
  const DemoOptions& options = parsed.options;
  EXPECT_EQ(options.window.width, 641);
  EXPECT_EQ(options.window.height, 1);
  EXPECT_DOUBLE_EQ(*options.seconds, 0.5);
  EXPECT_DOUBLE_EQ(*options.snapshotEvery, 0);
  EXPECT_EQ(options.outDir, "pictures");
  EXPECT_EQ(options.input, "-");
  EXPECT_EQ(options.inputSize.width, 3);
  EXPECT_EQ(options.inputSize.height, 2);
  EXPECT_EQ(options.inputRotate, ROTATE_270);
  EXPECT_EQ(options.inputFps, 24);
  EXPECT_TRUE(options.simulate);
  EXPECT_TRUE(options.x11);
}

TEST(DemoOptions, RotationsMapToTheModulesConstants) {
  const std::pair<const char*, int32_t> cases[] = {
      {"0", ROTATE_0}, {"90", ROTATE_90}, {"180", ROTATE_180}, {"270", ROTATE_270}};
  for (const auto& [degrees, rotate] : cases) {
    // --rotate is refused without --input, and --input without --size, so each case passes all
    // three.
    const ParsedOptions parsed = ParseDemoOptions({"--input", "f", "--size", "2x2", "--rotate", degrees});
    EXPECT_EQ(parsed.error, "") << degrees;
    EXPECT_EQ(parsed.options.inputRotate, rotate) << degrees;
  }
}

TEST(DemoOptions, BadArgumentsGiveOneLineNamingTheProblem) {
  struct Case {
    std::vector<std::string> args;
    const char* expected;  // a part of the message
  };
  // Some values probe easy slips in a parser: 12x34x5 needs the whole text consumed, -5x5 must be
  // taken as the value of --window and not as an option, and nan gets past a range check that only
  // asks whether a value is too small or too large, both comparisons being false for it.
  const Case cases[] = {
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"-x"}, "unknown option '-x'"},
      {{"scene.raw"}, "unexpected argument 'scene.raw'"},
      {{"--window"}, "--window needs a value"},
      {{"--window", "1280"}, "bad value '1280' for --window"},
      {{"--window", "0x720"}, "bad value '0x720' for --window"},
      {{"--window", "16385x2"}, "bad value '16385x2' for --window"},
      {{"--window", "12x34x5"}, "bad value '12x34x5' for --window"},
      {{"--window", "-5x5"}, "bad value '-5x5' for --window"},
      {{"--seconds", "0"}, "bad value '0' for --seconds"},
      {{"--seconds", "2s"}, "bad value '2s' for --seconds"},
      {{"--seconds", "nan"}, "bad value 'nan' for --seconds"},
      {{"--seconds", "1e9"}, "bad value '1e9' for --seconds"},
      {{"--snapshot-every", "-1"}, "bad value '-1' for --snapshot-every"},
      {{"--simulate=yes"}, "--simulate takes no value"},
      {{"--x11=yes"}, "--x11 takes no value"},
      {{"--out="}, "--out needs a directory"},
      {{"--input", "f", "--size", "2x2", "--rotate", "45"}, "bad value '45' for --rotate"},
      {{"--input", "f", "--size", "2x2", "--rotate", "360"}, "bad value '360' for --rotate"},
      {{"--input", "f", "--size", "2x2", "--fps", "0"}, "bad value '0' for --fps"},
      {{"--input", "f"}, "--input needs --size"},
      {{"--size", "2x2"}, "--size applies to --input only"},
      {{"--rotate", "90"}, "--rotate applies to --input only"},
  };
  for (const Case& c : cases) {
    const std::string error = ParseDemoOptions(c.args).error;
    // Only a part is matched, so the message may carry more text around it; the newline check
    // below holds that text to one line.
    EXPECT_NE(error.find(c.expected), std::string::npos)
        << "arguments: " << testing::PrintToString(c.args) << "\nerror: " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

TEST(DemoOptions, HelpIsNotHeldUpByMissingCompanions) {
  const ParsedOptions parsed = ParseDemoOptions({"--input", "f", "--help"});
  EXPECT_EQ(parsed.error, "");
  EXPECT_TRUE(parsed.options.help);
}

}  // namespace
}  // namespace korvane::av::demo
