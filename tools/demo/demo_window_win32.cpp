// A window on the Windows desktop, with its own message loop.
#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>

#include "bitmap_pixels_win32.h"
#include "demo_window.h"

namespace korvane::av::demo {
namespace {

const wchar_t kClassName[] = L"avrootview-demo";

// The window's user data holds the address of this object, so it must stay where it was allocated
// for as long as the window exists; Open therefore creates it on the heap.
class DesktopWindow final : public DemoWindow {
 public:
  ~DesktopWindow() override {
    // DestroyWindow sends WM_DESTROY to Procedure before it returns, while the members can still
    // be written. A window that the user has closed already set closed_ that way and is not
    // destroyed again.
    if (!closed_) DestroyWindow(handle_);
  }

  static std::unique_ptr<DesktopWindow> Open(Size size, std::string* error);

  HWND Handle() const override { return handle_; }
  const char* Kind() const override { return "desktop"; }
  bool Shown() const override { return true; }
  Size ClientSize() const override {
    RECT client{};
    GetClientRect(handle_, &client);
    return Size{client.right - client.left, client.bottom - client.top};
  }
  bool HandleEvents(std::chrono::microseconds wait) override;
  // Reading clears the flag, so several paints and resizes between two calls count as one request.
  bool TakeRepaintRequest() override { return std::exchange(repaint_, false); }
  bool ReadPixels(std::vector<uint32_t>& pixels) const override;

 private:
  static LRESULT CALLBACK Procedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);

  HWND handle_ = nullptr;
  bool closed_ = false;
  bool repaint_ = false;
};

LRESULT CALLBACK DesktopWindow::Procedure(HWND handle, UINT message, WPARAM wParam,
                                          LPARAM lParam) {
  // WM_NCCREATE carries the pointer that Open gave to CreateWindowExW. Messages that arrive before
  // it find no object and take the default handling below.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* window = reinterpret_cast<DesktopWindow*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
  if (window == nullptr) return DefWindowProcW(handle, message, wParam, lParam);
  switch (message) {
    case WM_ERASEBKGND:
      // The next composition covers the whole client area; erasing first would only flicker.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // The pair draws nothing but marks the area as painted. Without it Windows would keep
      // producing WM_PAINT, and the inner loop of HandleEvents would never run dry.
      BeginPaint(handle, &paint);
      EndPaint(handle, &paint);
      window->repaint_ = true;
      return 0;
    }
    case WM_SIZE:
      window->repaint_ = true;
      return 0;
    // The close button ends up here too: WM_CLOSE takes the default handling, which destroys the
    // window. HandleEvents then returns false.
    case WM_DESTROY:
      window->closed_ = true;
      return 0;
    default:
      return DefWindowProcW(handle, message, wParam, lParam);
  }
}

std::unique_ptr<DesktopWindow> DesktopWindow::Open(Size size, std::string* error) {
  // A class name can be registered once per process, so the result is kept for every later call.
  static const bool registered = [] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = kClassName;
    return RegisterClassW(&windowClass) != 0;
  }();
  auto window = std::unique_ptr<DesktopWindow>(new DesktopWindow());
  // The frame comes on top of the client area that was asked for.
  const DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
  RECT outer{0, 0, size.width, size.height};
  // The rectangle grows outwards, so left and top become negative; the outer size is therefore
  // taken as differences.
  AdjustWindowRectEx(&outer, style, FALSE, 0);
  if (registered) {
    window->handle_ = CreateWindowExW(0, kClassName, L"avrootview demo", style, CW_USEDEFAULT,
                                      CW_USEDEFAULT, outer.right - outer.left,
                                      outer.bottom - outer.top, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), window.get());
  }
  if (window->handle_ == nullptr) {
    *error = "no window could be opened (error " + std::to_string(GetLastError()) + ")";
    return nullptr;
  }
  window->HandleEvents(std::chrono::microseconds(0));
  return window;
}

bool DesktopWindow::HandleEvents(std::chrono::microseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (closed_) return false;
    // Rounding up keeps the wait from ending early: 400 microseconds left become 1 millisecond,
    // where rounding down would give 0 and return. A wait of 0 handles what is queued and returns.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return true;
    // Wakes on a new message or at the timeout; the loop checks for both again, so the result is
    // not needed.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left.count()), QS_ALLINPUT);
  }
}

bool DesktopWindow::ReadPixels(std::vector<uint32_t>& pixels) const {
  const Size size = ClientSize();
  HDC windowDC = GetDC(handle_);
  if (windowDC == nullptr) return false;
  // Copy the client area into a bitmap of our own, whose bits can then be asked for.
  HDC copyDC = CreateCompatibleDC(windowDC);
  // Made to match the window's context, because a fresh memory context holds a monochrome bitmap
  // and would yield a monochrome copy.
  HBITMAP copy = CreateCompatibleBitmap(windowDC, size.width, size.height);
  HGDIOBJ previous = SelectObject(copyDC, copy);
  BitBlt(copyDC, 0, 0, size.width, size.height, windowDC, 0, 0, SRCCOPY);
  // The bitmap has to leave the context before its bits are read or it is deleted.
  SelectObject(copyDC, previous);
  DeleteDC(copyDC);
  ReleaseDC(handle_, windowDC);
  const bool read = ReadBitmapPixels(copy, size.width, size.height, pixels);
  DeleteObject(copy);
  return read;
}

}  // namespace

// There is one kind of window here, so the preference and the note go unused and the note stays
// empty.
std::unique_ptr<DemoWindow> OpenDemoWindow(Size size, bool, std::string*, std::string* error) {
  return DesktopWindow::Open(size, error);
}

}  // namespace korvane::av::demo
