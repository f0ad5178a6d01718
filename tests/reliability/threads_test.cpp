// Eight root views from the module's factory, each on a thread of its own with a window of its
// own, streaming frames at full speed for a few seconds while each resizes its window and lets
// go of its drawing objects now and then. Built with ThreadSanitizer this is part of the
// threads suite, where a race shows as a report; a picture that crossed into another root
// view's window shows in the pixels.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "compose/drawing/soft/objects/live_objects.h"
#include "korvane/av/av_interfaces.h"
#include "support/test_window.h"

namespace korvane::av::testing {
namespace {

constexpr int kThreads = 8;
constexpr auto kStreaming = std::chrono::seconds(3);
constexpr int32_t kPictureWidth = 8;
constexpr int32_t kPictureHeight = 6;
constexpr int kResizeEvery = 500;
constexpr int kReattachEvery = 2000;

// What one thread shows: its own background and two views of its own colours.
struct Scene {
  explicit Scene(int index)
      : index(index),
        width(40 + index),
        height(30 + index),
        background(RGB(5 + 20 * index, 0x11, 0x22)),
        first(RGB(0x80 + index, 0x10 * index, 0x33)),
        second(RGB(0x40, 0x80 + index, 0x10 * index)) {}

  // View 0 at (2, 2), view 1 at (20, 10), both one to one with a picture of rotate 0.
  ViewLayout Layout(int view) const {
    return {view == 0 ? VIEW_MODE_STRETCH : VIEW_MODE_FIT, false, view == 0 ? 2 : 20,
            view == 0 ? 2 : 10, kPictureWidth, kPictureHeight, static_cast<uint32_t>(view)};
  }

  // The picture of a view: its left half in one colour, its right half in the other, which
  // the two views have the other way round.
  COLORREF PictureColor(int view, int32_t column) const {
    return ((column < kPictureWidth / 2) != (view == 1)) ? first : second;
  }

  std::vector<uint8_t> Picture(int view) const {
    std::vector<uint8_t> bytes;
    for (int32_t row = 0; row < kPictureHeight; ++row) {
      for (int32_t column = 0; column < kPictureWidth; ++column) {
        const COLORREF color = PictureColor(view, column);
        bytes.insert(bytes.end(), {GetBValue(color), GetGValue(color), GetRValue(color)});
      }
    }
    return bytes;
  }

  std::vector<COLORREF> Expected() const {
    std::vector<COLORREF> pixels(static_cast<size_t>(width) * height, background);
    for (int view = 0; view < 2; ++view) {
      const ViewLayout layout = Layout(view);
      for (int32_t row = 0; row < kPictureHeight; ++row) {
        for (int32_t column = 0; column < kPictureWidth; ++column) {
          pixels[static_cast<size_t>((layout.y + row) * width + layout.x + column)] =
              PictureColor(view, column);
        }
      }
    }
    return pixels;
  }

  int index;
  int width;
  int height;
  COLORREF background;
  COLORREF first;
  COLORREF second;
};

struct Outcome {
  int frames = 0;
  int wrongPixels = -1;
};

void Stream(const Scene& scene, std::atomic<int>* ready, Outcome* outcome) {
  TestWindow window(scene.width, scene.height);
  AVVideoRootView* rootView = AVVideoRootView::CreateInstance();
  rootView->SetBackgroundColor(scene.background);
  rootView->Init(window.Handle());
  const std::string identifier = "thread " + std::to_string(scene.index);
  for (int view = 0; view < 2; ++view) {
    const ViewLayout layout = scene.Layout(view);
    rootView->SetView(identifier, view, &layout, false);
  }
  const std::vector<uint8_t> pictures[2] = {scene.Picture(0), scene.Picture(1)};
  auto frameOf = [&](int view, int32_t rotate) {
    const bool turned = rotate == ROTATE_90 || rotate == ROTATE_270;
    return VideoFrame{identifier,
                      FRAME_FORMAT_RGB24,
                      turned ? kPictureHeight : kPictureWidth,
                      turned ? kPictureWidth : kPictureHeight,
                      {},
                      rotate,
                      view,
                      static_cast<uint32_t>(pictures[view].size()),
                      pictures[view].data()};
  };

  // All threads read the clock for the first time together, filling its shared frequency.
  ready->fetch_add(1);
  while (ready->load() < kThreads) std::this_thread::yield();
  const auto end = std::chrono::steady_clock::now() + kStreaming;
  int n = 0;
  for (; std::chrono::steady_clock::now() < end; ++n) {
    if (n % kResizeEvery == 0) {
      window.Resize(scene.width + n / kResizeEvery % 2, scene.height);
    }
    if (n % kReattachEvery == kReattachEvery - 1) {
      rootView->Uninit();
      rootView->Init(window.Handle());
    }
    const VideoFrame frame = frameOf(n % 2, n / 2 % 4);
    rootView->RenderFrame(&frame);
  }

  // The window at its own size again, a last picture for each view, and one composition.
  window.Resize(scene.width, scene.height);
  for (int view = 0; view < 2; ++view) {
    const VideoFrame frame = frameOf(view, ROTATE_0);
    rootView->RenderFrame(&frame);
  }
  const ViewLayout layout = scene.Layout(0);
  rootView->SetView(identifier, 0, &layout, true);
  const std::vector<COLORREF> shown = window.ReadPixels();
  const std::vector<COLORREF> expected = scene.Expected();
  outcome->frames = n;
  outcome->wrongPixels = 0;
  for (size_t at = 0; at < shown.size(); ++at) outcome->wrongPixels += shown[at] != expected[at];
  rootView->Uninit();
  rootView->Release();
}

TEST(Threads, RootViewsStreamingOnTheirOwnThreadsEachShowTheirOwnPictures) {
  const size_t objectsBefore = drawing::soft::LiveObjectCount();
  std::atomic<int> ready{0};
  std::vector<Scene> scenes;
  for (int index = 0; index < kThreads; ++index) scenes.emplace_back(index);
  Outcome outcomes[kThreads];
  std::vector<std::thread> threads;
  for (int index = 0; index < kThreads; ++index) {
    threads.emplace_back(Stream, std::cref(scenes[index]), &ready, &outcomes[index]);
  }
  for (std::thread& thread : threads) thread.join();

  int frames = 0;
  for (int index = 0; index < kThreads; ++index) {
    EXPECT_GT(outcomes[index].frames, 0) << "thread " << index;
    EXPECT_EQ(outcomes[index].wrongPixels, 0) << "thread " << index;
    frames += outcomes[index].frames;
  }
  std::printf("threads: %d root views, %d frames in all\n", kThreads, frames);
  EXPECT_EQ(drawing::soft::LiveObjectCount(), objectsBefore);
}

}  // namespace
}  // namespace korvane::av::testing
