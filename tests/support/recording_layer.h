// A drawing layer for tests: forwards to a real backend, logs every call with its arguments,
// makes chosen calls fail, and lets the test set the performance counter.
#ifndef AVROOTVIEW_TESTS_SUPPORT_RECORDING_LAYER_H
#define AVROOTVIEW_TESTS_SUPPORT_RECORDING_LAYER_H

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "compose/drawing/drawing_layer.h"
#if defined(_WIN32)
#include "compose/drawing/gdi_drawing_layer.h"
#endif

namespace korvane::av::testing {

struct RecordedCall {
  std::string name;
  // Integer arguments in call order; handles and pointers as their addresses.
  std::vector<int64_t> args;
  // The result, handles as their addresses.
  int64_t result = 0;
};

// On Windows it also stands for the platform's section calls beneath the Windows backend, so
// that a test sees, and fails, what the backend asks of the platform.
class RecordingLayer final : public drawing::DrawingLayer
#if defined(_WIN32)
    ,
                             public drawing::DibSectionCalls
#endif
{
 public:
  // Forwards to the platform's own layer.
  RecordingLayer();
  explicit RecordingLayer(drawing::DrawingLayer& inner);

  const std::vector<RecordedCall>& Calls() const { return calls_; }
  // Names of the logged calls, in order; with a filter, only those named in it.
  std::vector<std::string> CallNames() const;
  std::vector<std::string> CallNames(const std::set<std::string>& only) const;
  // The logged calls of one operation, in order.
  std::vector<RecordedCall> CallsOf(const std::string& name) const;
  void ClearCalls() { calls_.clear(); }

  // From now on the named operation gives its failure result (null for GetDC and the creations,
  // FALSE or 0 otherwise) without reaching the backend.
  void Fail(const std::string& name) { failing_.insert(name); }
  void Heal(const std::string& name) { failing_.erase(name); }

  // Makes the counter read `milliseconds` with a frequency of 1000 counts a second.
  void SetMilliseconds(int64_t milliseconds) { SetCounter(1000, milliseconds); }
  void SetCounter(int64_t frequency, int64_t count) {
    frequency_ = frequency;
    count_ = count;
  }
  // Handles the backend gave out, as integers, for comparing with the logged arguments.
  static int64_t Id(const void* handle) {
    return static_cast<int64_t>(reinterpret_cast<uintptr_t>(handle));
  }

  BOOL IsWindow(HWND window) override;
  BOOL GetClientRect(HWND window, RECT* rect) override;
  HDC GetDC(HWND window) override;
  int ReleaseDC(HWND window, HDC dc) override;
  HBRUSH CreateSolidBrush(COLORREF color) override;
  HDC CreateCompatibleDC(HDC dc) override;
  HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) override;
  HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) override;
  int SetStretchBltMode(HDC dc, int mode) override;
  BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous) override;
  int FillRect(HDC dc, const RECT* rect, HBRUSH brush) override;
  int StretchDIBits(HDC dc, int destX, int destY, int destWidth, int destHeight, int srcX,
                    int srcY, int srcWidth, int srcHeight, const void* bits,
                    const BITMAPINFO* info, UINT usage, DWORD rop) override;
  BOOL BitBlt(HDC dest, int destX, int destY, int width, int height, HDC src, int srcX, int srcY,
              DWORD rop) override;
  BOOL DeleteBrush(HBRUSH brush) override;
  BOOL DeleteBitmap(HBITMAP bitmap) override;
  BOOL DeleteMemoryDC(HDC dc) override;
  BOOL QueryPerformanceFrequency(int64_t* frequency) override;
  BOOL QueryPerformanceCounter(int64_t* count) override;
#if defined(_WIN32)
  // Logged with the context, the header's width, height and bits a pixel; forwards to gdi32.
  HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                           HANDLE section, DWORD offset) override;
#endif

 private:
  bool Failing(const char* name) const { return failing_.count(name) != 0; }
  template <typename Result>
  Result Log(const char* name, std::vector<int64_t> args, Result result);

  drawing::DrawingLayer& inner_;
  std::vector<RecordedCall> calls_;
  std::set<std::string> failing_;
  std::optional<int64_t> frequency_;
  std::optional<int64_t> count_;
};

}  // namespace korvane::av::testing

#endif  // AVROOTVIEW_TESTS_SUPPORT_RECORDING_LAYER_H
