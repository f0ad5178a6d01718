// Pictures that the module draws with the real GDI into real windows, read back pixel by pixel.
#include "host_check.h"
#include "host_support.h"

namespace {

PlatformString Text(const char* text) { return PlatformString(text, __builtin_strlen(text)); }

// A pattern in which every pixel of a small picture differs from every other.
uint8_t Channel(int32_t x, int32_t y, int channel) {
  return static_cast<uint8_t>(17 + 37 * x + 71 * y + 101 * channel);
}

void FillPattern(uint8_t* pixels, int32_t width, int32_t height) {
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      for (int channel = 0; channel < 3; ++channel) {
        pixels[3 * (y * width + x) + channel] = Channel(x, y, channel);
      }
    }
  }
}

COLORREF PatternColour(int32_t x, int32_t y) {
  // Bytes blue, green, red in the frame; 0x00BBGGRR read back.
  return Channel(x, y, 2) | Channel(x, y, 1) << 8 | static_cast<uint32_t>(Channel(x, y, 0)) << 16;
}

void Fill(uint8_t* pixels, uint32_t count, COLORREF colour) {
  for (uint32_t i = 0; i < count; ++i) {
    pixels[3 * i] = static_cast<uint8_t>(colour >> 16);
    pixels[3 * i + 1] = static_cast<uint8_t>(colour >> 8);
    pixels[3 * i + 2] = static_cast<uint8_t>(colour);
  }
}

void CheckOddWidthOneToOne() {
  Trace("a 7 x 5 frame in a 7 x 5 window");
  constexpr int32_t kWidth = 7;
  constexpr int32_t kHeight = 5;
  HostWindow window(kWidth, kHeight);
  HostRootView* view = Module().createInstance();
  HOST_CHECK(view->Init(window.Handle()));
  const HostViewLayout whole = Layout(kStretch, true, 0, 0, 0, 0, 0);
  view->SetView(Text("odd"), 1, &whole, false);
  uint8_t pixels[kWidth * kHeight * 3];
  FillPattern(pixels, kWidth, kHeight);
  const HostVideoFrame frame = Frame(Text("odd"), 1, kWidth, kHeight, 0, pixels);
  view->RenderFrame(&frame);
  view->SetView(Text("odd"), 1, &whole, true);
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) HOST_CHECK_EQ(window.Pixel(x, y), PatternColour(x, y));
  }
  view->Uninit();
  view->Release();
}

// The four turns of a 5 x 3 frame, each in a view of its picture's size: the pixel at row r,
// column c of each picture is the source pixel that the turn puts there.
void CheckRotations() {
  Trace("the four turns of a 5 x 3 frame");
  constexpr int32_t kWidth = 5;
  constexpr int32_t kHeight = 3;
  HostWindow window(40, 8);
  HostRootView* view = Module().createInstance();
  HOST_CHECK(view->Init(window.Handle()));
  view->SetBackgroundColor(0x00FF00FF);
  uint8_t pixels[kWidth * kHeight * 3];
  FillPattern(pixels, kWidth, kHeight);
  const char* const names[] = {"turn0", "turn90", "turn180", "turn270"};
  for (int32_t rotate = 0; rotate < 4; ++rotate) {
    const bool quarter = rotate % 2 == 1;
    const HostViewLayout own = Layout(kStretch, false, 10 * rotate, 0, quarter ? kHeight : kWidth,
                                      quarter ? kWidth : kHeight, 0);
    view->SetView(Text(names[rotate]), 1, &own, false);
    const HostVideoFrame frame = Frame(Text(names[rotate]), 1, kWidth, kHeight, rotate, pixels);
    view->RenderFrame(&frame);
  }
  view->RemoveView(Text("none"), 0, true);
  for (int32_t rotate = 0; rotate < 4; ++rotate) {
    Trace("the turn %d of a 5 x 3 frame", rotate);
    const bool quarter = rotate % 2 == 1;
    const int32_t width = quarter ? kHeight : kWidth;
    const int32_t height = quarter ? kWidth : kHeight;
    for (int32_t r = 0; r < height; ++r) {
      for (int32_t c = 0; c < width; ++c) {
        int32_t row = r;
        int32_t column = c;
        if (rotate == 1) row = kHeight - 1 - c, column = r;
        if (rotate == 2) row = kHeight - 1 - r, column = kWidth - 1 - c;
        if (rotate == 3) row = c, column = kWidth - 1 - r;
        HOST_CHECK_EQ(window.Pixel(10 * rotate + c, r), PatternColour(column, row));
      }
    }
  }
  view->Uninit();
  view->Release();
}

void CheckFitLetterbox() {
  Trace("a 640 x 480 frame fitted into 1000 x 500");
  constexpr COLORREF kBackground = 0x00302010;
  constexpr COLORREF kPicture = 0x0040C0E0;
  HostWindow window(1000, 500);
  HostRootView* view = Module().createInstance();
  HOST_CHECK(view->Init(window.Handle()));
  view->SetBackgroundColor(kBackground);
  const HostViewLayout fit = Layout(kFit, true, 0, 0, 0, 0, 0);
  view->SetView(Text("remote"), 1, &fit, false);
  uint8_t* pixels = static_cast<uint8_t*>(malloc(640 * 480 * 3));
  Fill(pixels, 640 * 480, kPicture);
  const HostVideoFrame frame = Frame(Text("remote"), 1, 640, 480, 0, pixels);
  view->RenderFrame(&frame);
  view->SetView(Text("remote"), 1, &fit, true);
  // 666 columns of picture, from x 167 to 832, over the whole height.
  for (int32_t x = 160; x < 840; ++x) {
    HOST_CHECK_EQ(window.Pixel(x, 250), x >= 167 && x <= 832 ? kPicture : kBackground);
  }
  HOST_CHECK_EQ(window.Pixel(500, 0), kPicture);
  HOST_CHECK_EQ(window.Pixel(500, 499), kPicture);
  free(pixels);
  view->Uninit();
  view->Release();
}

// Frames compose at most every 33 ms; a redraw composes at once; a frame that cannot be stored
// leaves the picture that was there.
void CheckThrottleRedrawAndBadFrames() {
  Trace("throttle, redraw and bad frames");
  constexpr int32_t kSize = 8;
  HostWindow window(kSize, kSize);
  HostRootView* view = Module().createInstance();
  HOST_CHECK(view->Init(window.Handle()));
  const HostViewLayout whole = Layout(kStretch, true, 0, 0, 0, 0, 0);
  view->SetView(Text("cam"), 1, &whole, false);
  uint8_t first[kSize * kSize * 3];
  uint8_t second[kSize * kSize * 3];
  uint8_t third[kSize * kSize * 3];
  Fill(first, kSize * kSize, 0x00112233);
  Fill(second, kSize * kSize, 0x00445566);
  Fill(third, kSize * kSize, 0x00778899);
  const HostVideoFrame firstFrame = Frame(Text("cam"), 1, kSize, kSize, 0, first);
  const HostVideoFrame secondFrame = Frame(Text("cam"), 1, kSize, kSize, 0, second);
  const HostVideoFrame thirdFrame = Frame(Text("cam"), 1, kSize, kSize, 0, third);

  // Whether the second frame came within 33 ms of the first is up to the machine: only a pair
  // that did is held to the throttle.
  bool throttled = false;
  for (int attempt = 0; attempt < 5 && !throttled; ++attempt) {
    Sleep(40);
    const int64_t start = ReadCounter();
    view->RenderFrame(&firstFrame);
    view->RenderFrame(&secondFrame);
    if (!LessThanMillisecondsSince(start, 30)) continue;
    throttled = true;
    HOST_CHECK_EQ(window.Pixel(4, 4), 0x00112233u);
  }
  HOST_CHECK(throttled);
  view->SetView(Text("cam"), 1, &whole, true);
  HOST_CHECK_EQ(window.Pixel(4, 4), 0x00445566u);
  Sleep(40);
  view->RenderFrame(&thirdFrame);
  HOST_CHECK_EQ(window.Pixel(4, 4), 0x00778899u);

  // Fewer bytes than its pixels take, and no frame at all, leave the last picture.
  HostVideoFrame shortFrame = Frame(Text("cam"), 1, kSize, kSize, 0, first);
  shortFrame.dataSize -= 1;
  const HostVideoFrame* const badFrames[] = {&shortFrame, nullptr};
  for (const HostVideoFrame* bad : badFrames) {
    Sleep(40);
    view->RenderFrame(bad);
    view->SetView(Text("cam"), 1, &whole, true);
    HOST_CHECK_EQ(window.Pixel(4, 4), 0x00778899u);
  }
  // A turn the module does not know, whatever byte count it claims, leaves the view without a
  // picture, allocating nothing: the background shows.
  HostVideoFrame hugeFrame = Frame(Text("cam"), 1, kSize, kSize, 7, first);
  hugeFrame.dataSize = 0xFFFFFFFF;
  Sleep(40);
  view->RenderFrame(&hugeFrame);
  view->SetView(Text("cam"), 1, &whole, true);
  HOST_CHECK_EQ(window.Pixel(4, 4), 0x00000000u);
  view->Uninit();
  view->Release();
}

}  // namespace

void TestPixels() {
  CheckOddWidthOneToOne();
  CheckRotations();
  CheckFitLetterbox();
  CheckThrottleRedrawAndBadFrames();
}
