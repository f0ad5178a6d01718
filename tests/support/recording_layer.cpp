/*
 * Stands between the code under test and a real drawing layer, logging the calls it receives. A
 * typical method asks Failing about its own name, then either makes up a failure result or
 * forwards to inner_, and passes arguments and result through Log, which appends to calls_ and
 * returns the result unchanged. Tests then read calls_ back as names or whole records, in the
 * order logged. The two performance counter calls can answer from preset values instead.
 */
#include "support/recording_layer.h"

#include <type_traits>
#include <utility>

namespace korvane::av::testing {
namespace {

// Brings handles, pointers and numbers to the one type a record holds. The branch must be if
// constexpr, because a static_cast from a pointer to int64_t does not compile.
template <typename T>
int64_t AsInt(T value) {
  if constexpr (std::is_pointer_v<T>) {
    return RecordingLayer::Id(value);
  } else {
    return static_cast<int64_t>(value);
  }
}

}  // namespace

// Without a layer given, calls go on to the platform's own, so the drawing really happens.
RecordingLayer::RecordingLayer() : RecordingLayer(drawing::PlatformDrawingLayer()) {}

// Keeps a reference only: the inner layer must outlive this one.
RecordingLayer::RecordingLayer(drawing::DrawingLayer& inner) : inner_(inner) {}

std::vector<std::string> RecordingLayer::CallNames() const {
  std::vector<std::string> names;
  for (const auto& call : calls_) names.push_back(call.name);
  return names;
}

// Keeps the order and the repeats of the calls; the set only selects names, so a name that was not
// called is simply absent.
std::vector<std::string> RecordingLayer::CallNames(const std::set<std::string>& only) const {
  std::vector<std::string> names;
  for (const auto& call : calls_) {
    if (only.count(call.name) != 0) names.push_back(call.name);
  }
  return names;
}

// Returns copies, which stay valid when the log is cleared or grows. The result is empty if the
// call was not made, so check that before indexing.
std::vector<RecordedCall> RecordingLayer::CallsOf(const std::string& name) const {
  std::vector<RecordedCall> found;
  for (const auto& call : calls_) {
    if (call.name == name) found.push_back(call);
  }
  return found;
}

// The result is an argument, so the inner call has finished before its record is appended.
template <typename Result>
Result RecordingLayer::Log(const char* name, std::vector<int64_t> args, Result result) {
  calls_.push_back(RecordedCall{name, std::move(args), AsInt(result)});
  return result;
}

BOOL RecordingLayer::IsWindow(HWND window) {
  // The name is spelled twice, for the log and for Failing; the two must agree, or a test would
  // fail one call and see another logged.
  return Log("IsWindow", {AsInt(window)},
             Failing("IsWindow") ? FALSE : inner_.IsWindow(window));
}

BOOL RecordingLayer::GetClientRect(HWND window, RECT* rect) {
  // Made before Log, since the record holds the rectangle the call filled in and the order in
  // which arguments are evaluated is not fixed. When made to fail, the record holds whatever the
  // caller had in rect.
  const BOOL ok = Failing("GetClientRect") ? FALSE : inner_.GetClientRect(window, rect);
  return Log("GetClientRect",
             {AsInt(window), rect->left, rect->top, rect->right, rect->bottom}, ok);
}

HDC RecordingLayer::GetDC(HWND window) {
  return Log("GetDC", {AsInt(window)},
             Failing("GetDC") ? static_cast<HDC>(nullptr) : inner_.GetDC(window));
}

// When this is made to fail, inner_ is not called, so the real DC stays unreleased.
int RecordingLayer::ReleaseDC(HWND window, HDC dc) {
  return Log("ReleaseDC", {AsInt(window), AsInt(dc)},
             Failing("ReleaseDC") ? 0 : inner_.ReleaseDC(window, dc));
}

HBRUSH RecordingLayer::CreateSolidBrush(COLORREF color) {
  return Log("CreateSolidBrush", {AsInt(color)},
             Failing("CreateSolidBrush") ? static_cast<HBRUSH>(nullptr)
                                         : inner_.CreateSolidBrush(color));
}

HDC RecordingLayer::CreateCompatibleDC(HDC dc) {
  return Log("CreateCompatibleDC", {AsInt(dc)},
             Failing("CreateCompatibleDC") ? static_cast<HDC>(nullptr)
                                           : inner_.CreateCompatibleDC(dc));
}

HBITMAP RecordingLayer::CreateCompatibleBitmap(HDC dc, int width, int height) {
  return Log("CreateCompatibleBitmap", {AsInt(dc), width, height},
             Failing("CreateCompatibleBitmap")
                 ? static_cast<HBITMAP>(nullptr)
                 : inner_.CreateCompatibleBitmap(dc, width, height));
}

// The failure result is null, and the object selected in the real DC stays as it was.
HGDIOBJ RecordingLayer::SelectObject(HDC dc, HGDIOBJ object) {
  return Log("SelectObject", {AsInt(dc), AsInt(object)},
             Failing("SelectObject") ? static_cast<HGDIOBJ>(nullptr)
                                     : inner_.SelectObject(dc, object));
}

int RecordingLayer::SetStretchBltMode(HDC dc, int mode) {
  return Log("SetStretchBltMode", {AsInt(dc), mode},
             Failing("SetStretchBltMode") ? 0 : inner_.SetStretchBltMode(dc, mode));
}

// Only the identity of previous is logged, not the point written through it.
BOOL RecordingLayer::SetBrushOrgEx(HDC dc, int x, int y, POINT* previous) {
  return Log("SetBrushOrgEx", {AsInt(dc), x, y, AsInt(previous)},
             Failing("SetBrushOrgEx") ? FALSE : inner_.SetBrushOrgEx(dc, x, y, previous));
}

// The rectangle is logged by its four edges at args 1 to 4, with the brush at 5; rect is read even
// when the call is made to fail, so it must not be null.
int RecordingLayer::FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  return Log("FillRect", {AsInt(dc), rect->left, rect->top, rect->right, rect->bottom,
                          AsInt(brush)},
             Failing("FillRect") ? 0 : inner_.FillRect(dc, rect, brush));
}

int RecordingLayer::StretchDIBits(HDC dc, int destX, int destY, int destWidth, int destHeight,
                                  int srcX, int srcY, int srcWidth, int srcHeight,
                                  const void* bits, const BITMAPINFO* info, UINT usage,
                                  DWORD rop) {
  // The destination rectangle is args 1 to 4 and the source rectangle 5 to 8. The pixels and the
  // header are logged by identity, not content, so a record cannot show what they held.
  return Log("StretchDIBits",
             {AsInt(dc), destX, destY, destWidth, destHeight, srcX, srcY, srcWidth, srcHeight,
              AsInt(bits), AsInt(info), usage, rop},
             Failing("StretchDIBits")
                 ? 0
                 : inner_.StretchDIBits(dc, destX, destY, destWidth, destHeight, srcX, srcY,
                                        srcWidth, srcHeight, bits, info, usage, rop));
}

BOOL RecordingLayer::BitBlt(HDC dest, int destX, int destY, int width, int height, HDC src,
                            int srcX, int srcY, DWORD rop) {
  // Width and height are args 3 and 4, and the source DC is 5; tests pick arguments by these
  // positions, so reordering the list breaks them.
  return Log("BitBlt",
             {AsInt(dest), destX, destY, width, height, AsInt(src), srcX, srcY, rop},
             Failing("BitBlt") ? FALSE
                               : inner_.BitBlt(dest, destX, destY, width, height, src, srcX,
                                               srcY, rop));
}

// As with the other deletions, a forced failure leaves the real object undeleted.
BOOL RecordingLayer::DeleteBrush(HBRUSH brush) {
  return Log("DeleteBrush", {AsInt(brush)},
             Failing("DeleteBrush") ? FALSE : inner_.DeleteBrush(brush));
}

BOOL RecordingLayer::DeleteBitmap(HBITMAP bitmap) {
  return Log("DeleteBitmap", {AsInt(bitmap)},
             Failing("DeleteBitmap") ? FALSE : inner_.DeleteBitmap(bitmap));
}

BOOL RecordingLayer::DeleteMemoryDC(HDC dc) {
  return Log("DeleteMemoryDC", {AsInt(dc)},
             Failing("DeleteMemoryDC") ? FALSE : inner_.DeleteMemoryDC(dc));
}

// Failing is not consulted here: a preset frequency_ always succeeds, and otherwise the inner
// layer's own result is passed on. The value is written before Log reads it into the record.
BOOL RecordingLayer::QueryPerformanceFrequency(int64_t* frequency) {
  BOOL ok = TRUE;
  if (frequency_) {
    *frequency = *frequency_;
  } else {
    ok = inner_.QueryPerformanceFrequency(frequency);
  }
  return Log("QueryPerformanceFrequency", {*frequency}, ok);
}

BOOL RecordingLayer::QueryPerformanceCounter(int64_t* count) {
  BOOL ok = TRUE;
  // A preset count_ gives the same reading on repeated calls until it is changed, so a test
  // decides when time moves.
  if (count_) {
    *count = *count_;
  } else {
    ok = inner_.QueryPerformanceCounter(count);
  }
  return Log("QueryPerformanceCounter", {*count}, ok);
}

#if defined(_WIN32)
HBITMAP RecordingLayer::CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                                         HANDLE section, DWORD offset) {
  const BITMAPINFOHEADER& header = info->bmiHeader;
  // This call goes to GdiDibSectionCalls rather than inner_, so a layer given to the constructor
  // does not see it. Only the DC, the size and the bit depth are logged, and a bottom-up or
  // top-down height keeps its sign.
  return Log("CreateDIBSection", {AsInt(dc), header.biWidth, header.biHeight, header.biBitCount},
             Failing("CreateDIBSection")
                 ? static_cast<HBITMAP>(nullptr)
                 : drawing::GdiDibSectionCalls().CreateDIBSection(dc, info, usage, bits, section,
                                                                  offset));
}
#endif

}  // namespace korvane::av::testing
