/*
 * Backs the test window with a real topmost popup on the desktop. The constructor registers the
 * window class, creates the window and dispatches the messages queued so far; ReadPixels later
 * copies the client area through GDI into memory. The destructor goes through Destroy, whose
 * alive_ flag keeps a second call from reaching the handle.
 */
#include <stdexcept>

#include "compose/drawing/bgrx_section_info.h"
#include "support/test_window.h"

namespace korvane::av::testing {
namespace {

const wchar_t kClassName[] = L"avrootview-test-window";

void RegisterTestWindowClass() {
  // The static initialiser runs once per process, since registering the same class name twice
  // fails; a failed result is kept too, so later windows also throw.
  static const bool registered = [] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kClassName;
    return RegisterClassW(&windowClass) != 0;
  }();
  if (!registered) throw std::runtime_error("RegisterClass failed");
}

void PumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

}  // namespace

TestWindow::TestWindow(int width, int height) : width_(width), height_(height) {
  RegisterTestWindowClass();
  // A popup has no frame, so its client area is the whole window.
  window_ = CreateWindowExW(WS_EX_TOPMOST, kClassName, L"avrootview test", WS_POPUP | WS_VISIBLE,
                            0, 0, width, height, nullptr, nullptr, GetModuleHandleW(nullptr),
                            nullptr);
  if (window_ == nullptr) throw std::runtime_error("CreateWindowEx failed");
  alive_ = true;
  PumpMessages();
}

TestWindow::~TestWindow() { Destroy(); }

void TestWindow::Resize(int width, int height) {
  SetWindowPos(window_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
  PumpMessages();
  width_ = width;
  height_ = height;
}

void TestWindow::Destroy() {
  if (!alive_) return;
  DestroyWindow(window_);
  PumpMessages();
  alive_ = false;
}

std::vector<COLORREF> TestWindow::ReadPixels() const {
  std::vector<COLORREF> pixels(static_cast<size_t>(width_) * static_cast<size_t>(height_));
  HDC windowDC = GetDC(window_);
  if (windowDC == nullptr) throw std::runtime_error("GetDC failed");
  // Copy the client area into a top-down 32-bit section and read it from memory: one transfer
  // instead of a GetPixel per pixel.
  const BITMAPINFO info = drawing::TopDownBgrxInfo(width_, height_);
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(windowDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memoryDC = CreateCompatibleDC(windowDC);
  HGDIOBJ previous = SelectObject(memoryDC, section);
  BitBlt(memoryDC, 0, 0, width_, height_, windowDC, 0, 0, SRCCOPY);
  // GDI may batch drawing calls, so the copy must be finished before the section's memory is read
  // directly.
  GdiFlush();
  const auto* bgrx = static_cast<const unsigned char*>(bits);
  for (size_t i = 0; i < pixels.size(); ++i) {
    // Blue comes first in memory: bytes 0x10, 0x20, 0x30 become RGB(0x30, 0x20, 0x10), which is
    // 0x00102030.
    pixels[i] = RGB(bgrx[4 * i + 2], bgrx[4 * i + 1], bgrx[4 * i]);
  }
  // A bitmap still selected into a device context cannot be deleted, so the old one goes back
  // first.
  SelectObject(memoryDC, previous);
  DeleteDC(memoryDC);
  DeleteObject(section);
  ReleaseDC(window_, windowDC);
  return pixels;
}

}  // namespace korvane::av::testing
