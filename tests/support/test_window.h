// A window for tests, of the platform's real kind: a window on the desktop under Windows (real
// GDI beneath), an off-screen window of the software layer elsewhere.
#ifndef AVROOTVIEW_TESTS_SUPPORT_TEST_WINDOW_H
#define AVROOTVIEW_TESTS_SUPPORT_TEST_WINDOW_H

#include <vector>

#include "compose/drawing/gdi_types.h"

namespace korvane::av::testing {

class TestWindow {
 public:
  // A window whose client area is width x height pixels.
  TestWindow(int width, int height);
  ~TestWindow();
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  HWND Handle() const { return window_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  void Resize(int width, int height);
  // The handle stays as it was, now naming no window.
  void Destroy();

  // The client area's pixels, row by row from the top, as COLORREF (0x00BBGGRR).
  std::vector<COLORREF> ReadPixels() const;

 private:
  HWND window_ = nullptr;
  int width_;
  int height_;
  bool alive_ = false;
};

}  // namespace korvane::av::testing

#endif  // AVROOTVIEW_TESTS_SUPPORT_TEST_WINDOW_H
