// The module's header first, then the platform's.
#include <korvane/av/av_interfaces.h>

#include <windows.h>

#include "scene.h"
#include "show_frame.h"

std::string ShowFrameAndReadBack() {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"avrootview-consumer";
  // The class is not unregistered afterwards, so this function is meant to run once in a process.
  if (RegisterClassW(&windowClass) == 0) return "RegisterClass failed";
  // A popup has no frame: its client area is the whole window.
  HWND window = CreateWindowExW(WS_EX_TOPMOST, windowClass.lpszClassName, L"avrootview consumer",
                                WS_POPUP | WS_VISIBLE, 0, 0, kSceneWidth, kSceneHeight, nullptr,
                                nullptr, windowClass.hInstance, nullptr);
  if (window == nullptr) return "CreateWindowEx failed";
  // Handles what creating the window queued before the scene is drawn, as no messages are pumped
  // between drawing and reading back.
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  std::string failure = ShowScene(window, [window](std::vector<COLORREF>& pixels) {
    HDC dc = GetDC(window);
    if (dc == nullptr) return false;
    // GetPixel gives 0x00BBGGRR, the form the scene compares. Its error value, CLR_INVALID, has
    // the top byte set and so can never match an expected pixel.
    for (int32_t y = 0; y < kSceneHeight; ++y) {
      for (int32_t x = 0; x < kSceneWidth; ++x) pixels[y * kSceneWidth + x] = GetPixel(dc, x, y);
    }
    ReleaseDC(window, dc);
    return true;
  });
  DestroyWindow(window);
  return failure;
}
