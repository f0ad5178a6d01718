// Whole runs of the demo, in simulated time, through the shipped library: the composed window
// is read back from the snapshot files the demo wrote.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "run_demo.h"
#include "scratch_path.h"
#include "snapshot_file.h"
#include "snapshot_writer.h"

namespace korvane::av::demo {
namespace {

struct RunResult {
  int status;
  std::string out;
  std::string err;
};

class DemoRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ScratchPath(std::string("avrootview-demo-run-") +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
#if !defined(_WIN32)
    // Off-screen unless a test asks for the display: the demo would open an X11 window.
    if (const char* display = std::getenv("DISPLAY")) display_ = display;
    unsetenv("DISPLAY");
#endif
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
#if !defined(_WIN32)
    if (!display_.empty()) setenv("DISPLAY", display_.c_str(), 1);
#endif
  }

  RunResult Demo(std::vector<std::string> args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunDemo(args, out, err);
    return RunResult{status, out.str(), err.str()};
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Snapshot(int number) const {
    char name[32];
    std::snprintf(name, sizeof name, "snapshot-%04d.%s", number, SnapshotExtension());
    return Path(name);
  }
  // A raw file of frames 64 x 48, frame k all of colour kColours[k].
  std::string RawFile(size_t frames, size_t extraBytes) {
    const std::string path =
        Path("input-" + std::to_string(frames) + "-" + std::to_string(extraBytes) + ".raw");
    std::ofstream file(path, std::ios::binary);
    for (size_t k = 0; k < frames; ++k) {
      const uint32_t colour = kColours[k % 3];
      for (int i = 0; i < 64 * 48; ++i) {
        file.put(static_cast<char>(colour >> 16)).put(static_cast<char>(colour >> 8));
        file.put(static_cast<char>(colour));
      }
    }
    for (size_t i = 0; i < extraBytes; ++i) file.put(0);
    return path;
  }

  static constexpr uint32_t kColours[3] = {0x0000c0, 0x00c000, 0xc00000};  // 0x00BBGGRR
  std::filesystem::path dir_;
  std::string display_;
};

constexpr uint32_t kBackground = 0x00302018;

int Channel(uint32_t colour, int shift) { return static_cast<int>((colour >> shift) & 0xff); }

// Largest per-channel difference.
int Difference(uint32_t a, uint32_t b) {
  int most = 0;
  for (int shift : {0, 8, 16}) most = std::max(most, std::abs(Channel(a, shift) - Channel(b, shift)));
  return most;
}

std::string Hex(uint32_t colour) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%06x", colour);
  return text;
}

// Probes lie inside flat areas (corner markers, the background), away from edges, so that any
// scaling filter gives their colour to within a few steps.
void ExpectColourNear(const SnapshotFile& picture, int32_t x, int32_t y, uint32_t expected,
                      const char* what) {
  const uint32_t actual = picture.pixels[static_cast<size_t>(y) * picture.width + x];
  EXPECT_LE(Difference(actual, expected), 16)
      << what << " at " << x << "," << y << ": " << Hex(actual) << ", expected " << Hex(expected);
}

constexpr uint32_t kRed = 0x0000ff;
constexpr uint32_t kGreen = 0x00ff00;
constexpr uint32_t kBlue = 0xff0000;
constexpr uint32_t kYellow = 0x00ffff;

// The default scene at 640 x 360 after one simulated second, as the demo wrote it.
SnapshotFile DefaultScene(const RunResult& run, const std::string& snapshot) {
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("remote camera       24"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("remote screen       15"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("local camera        30"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("snapshots: 1 written"), std::string::npos) << run.out;
  return ReadSnapshotFile(snapshot);
}

void ExpectEveryViewWhereItBelongs(const SnapshotFile& picture) {
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 360);
  // The remote camera, 640 x 480 fitted into the whole window: 480 x 360 at x = 80.
  ExpectColourNear(picture, 40, 180, kBackground, "left margin");
  ExpectColourNear(picture, 600, 100, kBackground, "right margin");
  ExpectColourNear(picture, 550, 10, kGreen, "remote camera, top right");
  ExpectColourNear(picture, 90, 350, kBlue, "remote camera, bottom left");
  ExpectColourNear(picture, 550, 350, kYellow, "remote camera, bottom right");
  // The shared screen stretched into 160 x 90 at (9, 9), over the remote camera.
  ExpectColourNear(picture, 12, 12, kRed, "shared screen, top left");
  ExpectColourNear(picture, 165, 95, kYellow, "shared screen, bottom right over the camera");
  // The phone's sideways frames, turned upright into 67 x 120 at (564, 231): a wrong turn or
  // a mirror puts other colours in these corners.
  ExpectColourNear(picture, 566, 233, kRed, "preview, top left");
  ExpectColourNear(picture, 628, 233, kGreen, "preview, top right");
  ExpectColourNear(picture, 628, 348, kYellow, "preview, bottom right");
  ExpectColourNear(picture, 566, 348, kBlue, "preview, bottom left");
}

const std::vector<std::string> kDefaultSceneArgs = {
    "--simulate", "--window", "640x360", "--seconds", "1", "--snapshot-every", "1"};

std::vector<std::string> With(std::vector<std::string> args, const std::string& outDir) {
  args.push_back("--out");
  args.push_back(outDir);
  return args;
}

TEST_F(DemoRun, DefaultSceneComposesEveryViewWhereItBelongs) {
  const RunResult run = Demo(With(kDefaultSceneArgs, dir_.string()));
  ExpectEveryViewWhereItBelongs(DefaultScene(run, Snapshot(1)));
}

#if !defined(_WIN32)
// The software drawing layer is deterministic, so the whole picture is compared with the one
// stored when the scene was last checked by eye. The bound leaves room for a change of scaling
// filter (edges of text and markers move by a pixel) but not for a view moved, missing, turned
// or recoloured.
TEST_F(DemoRun, DefaultSceneMatchesTheStoredPicture) {
  const SnapshotFile picture =
      DefaultScene(Demo(With(kDefaultSceneArgs, dir_.string())), Snapshot(1));
  const SnapshotFile stored = ReadSnapshotFile(AVROOTVIEW_DEMO_TEST_DATA "/default_scene_640x360_1s.png");
  ASSERT_EQ(stored.width, 640);
  ASSERT_EQ(picture.width, stored.width);
  ASSERT_EQ(picture.height, stored.height);
  size_t far = 0;
  int64_t total = 0;
  size_t first = picture.pixels.size();
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    const int difference = Difference(picture.pixels[i], stored.pixels[i]);
    total += difference;
    if (difference > 48) {
      ++far;
      first = std::min(first, i);
    }
  }
  EXPECT_LE(far, picture.pixels.size() / 100)
      << far << " pixels differ by more than 48; the first at " << first % 640 << ","
      << first / 640;
  EXPECT_LE(static_cast<double>(total) / picture.pixels.size(), 2.0);
}

// With a display, the demo composes into an X11 window of its own and reads that back.
TEST_F(DemoRun, DefaultSceneInAnX11Window) {
  if (display_.empty()) GTEST_SKIP() << "no DISPLAY";
  setenv("DISPLAY", display_.c_str(), 1);
  const RunResult run = Demo(With(kDefaultSceneArgs, dir_.string()));
  EXPECT_NE(run.out.find("X11 window 640x360"), std::string::npos) << run.out;
  ExpectEveryViewWhereItBelongs(DefaultScene(run, Snapshot(1)));
}
#endif

TEST_F(DemoRun, InputVideoPlaysTurnedInTheMainViewUntilItEnds) {
  const RunResult run = Demo({"--input", RawFile(3, 0), "--size", "64x48", "--rotate", "90",
                              "--fps", "10", "--window", "640x360", "--snapshot-every", "0.25",
                              "--out", dir_.string(), "--simulate"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("0.30 s of simulated time"), std::string::npos) << run.out;
  const SnapshotFile picture = ReadSnapshotFile(Snapshot(1));
  ASSERT_EQ(picture.width, 640);
  // Turned, the 64 x 48 frames stand 48 x 64: fitted, 270 x 360 at x = 185.
  ExpectColourNear(picture, 320, 180, kColours[2], "the last frame before 0.25 s");
  ExpectColourNear(picture, 195, 180, kColours[2], "inside the left edge");
  ExpectColourNear(picture, 175, 180, kBackground, "outside the left edge");
}

TEST_F(DemoRun, BadArgumentsAndInputsEndWithOneLineAndAStatus) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {{"--no-such-option"}, kExitBadArguments, "unknown option '--no-such-option'"},
      {{"--input", RawFile(2, 5), "--size", "64x48"}, kExitFailed,
       "bytes are not a whole number of frames"},
      {{"--input", RawFile(2, 0), "--size", "64x47"}, kExitFailed,
       "bytes are not a whole number of frames"},
      {{"--input", Path("missing.raw"), "--size", "64x48"}, kExitFailed, "missing.raw: "},
  };
  for (const Case& c : cases) {
    const RunResult run = Demo(c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.err.rfind("avrootview-demo: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

// Standard input cannot be measured up front: its last, partial frame is reported once the
// whole frames have been shown, and the run fails.
TEST_F(DemoRun, StandardInputEndingMidFrameIsReportedAndNotShown) {
  ASSERT_NE(std::freopen(RawFile(2, 100).c_str(), "rb", stdin), nullptr);
  const RunResult run = Demo({"--input", "-", "--size", "64x48", "--snapshot-every", "0", "--window",
                        "64x48", "--simulate"});
  EXPECT_EQ(run.status, kExitFailed);
  EXPECT_NE(run.out.find("standard input       2"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("input ends mid-frame: 100 of 9216 bytes after 2 whole frames"),
            std::string::npos)
      << run.err;
  // Let go of the file, so that it can be removed.
#if defined(_WIN32)
  std::freopen("NUL", "rb", stdin);
#else
  std::freopen("/dev/null", "rb", stdin);
#endif
}

}  // namespace
}  // namespace korvane::av::demo
