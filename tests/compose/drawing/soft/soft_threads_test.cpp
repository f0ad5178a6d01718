// Several root views' worth of drawing on several threads at once, and a window destroyed by
// one thread while another draws into it. Faults show as wrong pixels, crashes, leaked objects,
// or reports from the sanitizers this program is also built with.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "compose/drawing/soft/objects/live_objects.h"
#include "korvane/av/host_window.h"
#include "soft_test_support.h"
#include "support/bgr24_bitmap.h"

namespace korvane::av::drawing::soft::testing {
namespace {

constexpr int kThreads = 6;
constexpr int kPasses = 200;

// One pass the way a root view composes: background, one picture, one copy to the window.
void Compose(HWND window, HDC memoryDC, HBRUSH brush, int width, int height,
             const std::vector<uint8_t>& picture, const BITMAPINFO& info) {
  HDC windowDC = Layer().GetDC(window);
  // Without a window context the pass draws nothing, and RunScene goes on to the next one.
  if (windowDC == nullptr) return;
  const RECT all{0, 0, width, height};
  Layer().FillRect(memoryDC, &all, brush);
  // Lands on (1, 1) and (2, 1), which even the smallest scene, 5x3, contains.
  Layer().StretchDIBits(memoryDC, 1, 1, 2, 1, 0, 0, 2, 1, picture.data(), &info, DIB_RGB_COLORS,
                        SRCCOPY);
  Layer().BitBlt(windowDC, 0, 0, width, height, memoryDC, 0, 0, SRCCOPY);
  Layer().ReleaseDC(window, windowDC);
}

// What one thread draws. Size, background and picture all depend on the index, so pixels that
// stray from one scene into another are likely to show as wrong.
struct Scene {
  explicit Scene(int index) : width(5 + index), height(3 + index), background(RGB(index, 1, 2)) {
    // Two pixels stored blue, green, red, then two zero bytes, because a DIB row is padded to a
    // multiple of 4: 6 bytes become 8.
    picture = {uint8_t(index), 0x20, 0x30, 0x40, 0x50, uint8_t(0x60 + index), 0, 0};
  }
  int width, height;
  COLORREF background;
  BITMAPINFO info = av::testing::TopDownBgr24Info(2, 1);
  std::vector<uint8_t> picture;
};

// Makes its own brush, context and bitmap, so threads share no drawing object made here, only the
// layer behind them. Draws the same scene kPasses times and checks the window once at the end,
// adding each differing pixel to `wrong`.
void RunScene(const Scene& scene, HWND window, std::atomic<int>* wrong) {
  HDC windowDC = Layer().GetDC(window);
  HBRUSH brush = Layer().CreateSolidBrush(scene.background);
  HDC memoryDC = Layer().CreateCompatibleDC(windowDC);
  HBITMAP bitmap = Layer().CreateCompatibleBitmap(windowDC, scene.width, scene.height);
  Layer().SelectObject(memoryDC, bitmap);
  // The picture is copied 2x1 to 2x1, so the check below expects its exact colours in this mode
  // too.
  Layer().SetStretchBltMode(memoryDC, HALFTONE);
  Layer().ReleaseDC(window, windowDC);
  for (int pass = 0; pass < kPasses; ++pass) {
    Compose(window, memoryDC, brush, scene.width, scene.height, scene.picture, scene.info);
  }
  std::vector<COLORREF> pixels(static_cast<size_t>(scene.width) * scene.height);
  // When the window can't be read, nothing is counted as wrong; the objects below are still
  // deleted, which the tests' object counts depend on.
  if (AVAPI_ReadOffscreenWindow(window, pixels.data(), scene.width, scene.height)) {
    // The picture's bytes run blue, green, red while RGB takes red first: {index, 0x20, 0x30} is
    // RGB(0x30, 0x20, index).
    const COLORREF first = RGB(0x30, 0x20, scene.picture[0]);
    const COLORREF second = RGB(scene.picture[5], 0x50, 0x40);
    for (int y = 0; y < scene.height; ++y) {
      for (int x = 0; x < scene.width; ++x) {
        COLORREF expected = scene.background;
        if (y == 1 && x == 1) expected = first;
        if (y == 1 && x == 2) expected = second;
        if (pixels[y * scene.width + x] != expected) ++*wrong;
      }
    }
  }
  Layer().DeleteBrush(brush);
  // Deleted before the bitmap, which is still selected into it.
  Layer().DeleteMemoryDC(memoryDC);
  Layer().DeleteBitmap(bitmap);
}

TEST(SoftThreads, RootViewsOnSeparateThreadsDrawTheirOwnWindows) {
  const size_t before = LiveObjectCount();
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  std::vector<HWND> windows;
  for (int index = 0; index < kThreads; ++index) {
    const Scene scene(index);
    windows.push_back(AVAPI_CreateOffscreenWindow(scene.width, scene.height));
    // The scene and the window handle are copied into the thread, as the scene ends with this
    // iteration and the vector may move its elements. `wrong` is shared by reference and outlives
    // the threads, which are joined below.
    threads.emplace_back([scene, window = windows.back(), &wrong] {
      RunScene(scene, window, &wrong);
    });
  }
  for (std::thread& thread : threads) thread.join();
  // Destroyed before the count is taken, so that the windows' own objects don't show as leaks.
  for (HWND window : windows) EXPECT_TRUE(AVAPI_DestroyOffscreenWindow(window));
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(LiveObjectCount(), before);
}

// Checks that nothing crashes or leaks and that the window is gone. The pixels aren't asserted,
// since the resize and the destruction can fall between any two calls of the drawer.
TEST(SoftThreads, AWindowDestroyedWhileAnotherThreadDrawsIntoIt) {
  const size_t before = LiveObjectCount();
  for (int round = 0; round < 20; ++round) {
    // Four sizes in turn, from 5x3 to 8x6, five rounds each.
    const Scene scene(round % 4);
    HWND window = AVAPI_CreateOffscreenWindow(scene.width, scene.height);
    std::atomic<bool> drawing{false};
    std::atomic<int> wrong{0};
    std::thread drawer([&] {
      // Set before the first drawing call, so the host may strike as early as the setup in
      // RunScene or as late as the final read.
      drawing = true;
      RunScene(scene, window, &wrong);
    });
    std::thread host([&] {
      while (!drawing) std::this_thread::yield();
      AVAPI_ResizeOffscreenWindow(window, scene.width + 1, scene.height);
      AVAPI_DestroyOffscreenWindow(window);
    });
    // Both threads hold references to this round's locals, so both must end before the round does.
    host.join();
    drawer.join();
    EXPECT_FALSE(Layer().IsWindow(window));
  }
  EXPECT_EQ(LiveObjectCount(), before);
}

}  // namespace
}  // namespace korvane::av::drawing::soft::testing
