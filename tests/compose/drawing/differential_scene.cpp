/*
 * Turns the scene text into calls with ready-made pictures, and works out how strictly each window
 * pixel is compared. ParseScene reads line by line and hands fills and transfers to their own
 * parsers, which build pictures from a kind, a size and two colours. The parsers leave failed
 * number reads in the stream's state, and ParseScene checks it once after each line. PixelRules
 * then replays the calls in order over the clipped destinations, so the last call to cover a pixel
 * decides its rule.
 */
#include "compose/drawing/differential_scene.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <sstream>
#include <stdexcept>

#include "support/bgr24_bitmap.h"

namespace korvane::av::testing {
namespace {

// Channels are int because reading from a stream into a byte type would take one character, not a
// number.
struct Rgb {
  int red, green, blue;
};

// Gives `from` at step 0 and `to` at step `steps`, rounding halves away from zero: from 0 to 255,
// step 1 of 2 is 127.5 and gives 128. A picture one pixel wide or high has steps 0, which must not
// reach the division.
int Lerp(int from, int to, int step, int steps) {
  if (steps == 0) return from;
  return static_cast<int>(std::lround(from + (to - from) * static_cast<double>(step) / steps));
}

ScenePicture MakePicture(const std::string& kind, int width, int height, bool topDown, Rgb first,
                         Rgb second) {
  if (width <= 0 || height <= 0) throw std::runtime_error("picture size must be positive");
  if (kind != "checker" && kind != "gradient") throw std::runtime_error("unknown kind " + kind);
  ScenePicture picture{};
  picture.info = topDown ? TopDownBgr24Info(width, height) : BottomUpBgr24Info(width, height);
  const size_t stride = Bgr24Stride(width);
  // Padding bytes hold a colour of their own, so a transfer that reads them shows.
  picture.bits.assign(stride * static_cast<size_t>(height), 0xEE);
  for (int y = 0; y < height; ++y) {
    // y counts from the top of the picture; bottom-up storage puts the top row last, so with
    // height 3, y 0 goes to row 2.
    const size_t row = static_cast<size_t>(topDown ? y : height - 1 - y);
    for (int x = 0; x < width; ++x) {
      Rgb color = first;
      if (kind == "checker") {
        if ((x + y) % 2 != 0) color = second;
      } else {
        // Red changes across, green down and blue along the diagonal, so swapped channels or
        // flipped rows change the result. The last x + y is width + height - 2, where blue reaches
        // the second colour.
        color = Rgb{Lerp(first.red, second.red, x, width - 1),
                    Lerp(first.green, second.green, y, height - 1),
                    Lerp(first.blue, second.blue, x + y, width + height - 2)};
      }
      // Rows are `stride` bytes apart, not 3 * width: a row of 5 pixels has 15 bytes padded to 16,
      // so x 4 in row 1 starts at 16 + 12 = 28. Bytes lie in the order blue, green, red.
      uint8_t* pixel = picture.bits.data() + row * stride + 3 * static_cast<size_t>(x);
      pixel[0] = static_cast<uint8_t>(color.blue);
      pixel[1] = static_cast<uint8_t>(color.green);
      pixel[2] = static_cast<uint8_t>(color.red);
    }
  }
  return picture;
}

Rgb ReadRgb(std::istream& in) {
  Rgb color{};
  in >> color.red >> color.green >> color.blue;
  return color;
}

SceneCall ParseFill(std::istream& in) {
  SceneCall call{};
  call.isFill = true;
  in >> call.fill.rect.left >> call.fill.rect.top >> call.fill.rect.right >> call.fill.rect.bottom;
  const Rgb color = ReadRgb(in);
  call.fill.color = RGB(color.red, color.green, color.blue);
  return call;
}

SceneCall ParseTransfer(std::istream& in) {
  std::string kind;
  std::string rows;
  int width = 0;
  int height = 0;
  in >> kind >> width >> height >> rows;
  if (rows != "top" && rows != "bottom") throw std::runtime_error("rows must be top or bottom");
  const Rgb first = ReadRgb(in);
  const Rgb second = ReadRgb(in);
  SceneCall call{};
  call.isFill = false;
  SceneTransfer& transfer = call.transfer;
  in >> transfer.destX >> transfer.destY >> transfer.destWidth >> transfer.destHeight >>
      transfer.srcX >> transfer.srcY >> transfer.srcWidth >> transfer.srcHeight;
  // The comparison rules know only destinations that are not mirrored.
  if (in && (transfer.destWidth <= 0 || transfer.destHeight <= 0)) {
    throw std::runtime_error("destination size must be positive");
  }
  // After a failed read the picture stays empty, so that ParseScene reports the bad numbers
  // instead of MakePicture complaining about values that came from them.
  if (in) transfer.picture = MakePicture(kind, width, height, rows == "top", first, second);
  return call;
}

// The part of a call's destination that lies in the window, or an empty rectangle.
RECT ClippedDestination(const Scene& scene, const SceneCall& call) {
  RECT rect = call.fill.rect;
  if (!call.isFill) {
    const SceneTransfer& transfer = call.transfer;
    rect = RECT{transfer.destX, transfer.destY, transfer.destX + transfer.destWidth,
                transfer.destY + transfer.destHeight};
  }
  // Outside the window the edges cross rather than meet: columns 120 to 150 in a window 100 wide
  // give left 120 and right 100, and a loop from left to right runs zero times. LONG is spelled
  // out because the arguments may differ in type.
  return RECT{std::max<LONG>(rect.left, 0), std::max<LONG>(rect.top, 0),
              std::min<LONG>(rect.right, scene.width), std::min<LONG>(rect.bottom, scene.height)};
}

}  // namespace

Scene ParseScene(const std::string& text) {
  Scene scene;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    // Blank lines and # comments count too, so the number in a message matches the line in the
    // text.
    ++number;
    std::istringstream in(line);
    std::string word;
    if (!(in >> word) || word[0] == '#') continue;
    try {
      if (word == "client") {
        in >> scene.width >> scene.height;
      } else if (word == "fill" || word == "dib") {
        SceneCall call = word == "fill" ? ParseFill(in) : ParseTransfer(in);
        call.line = "line " + std::to_string(number) + ": " + line;
        scene.calls.push_back(std::move(call));
      } else {
        throw std::runtime_error("unknown call " + word);
      }
      if (!in) throw std::runtime_error("missing or bad numbers");
    } catch (const std::runtime_error& error) {
      // Adds the line number to errors from the parsers and from MakePicture, which do not know
      // it.
      throw std::runtime_error("scene line " + std::to_string(number) + ": " + error.what());
    }
  }
  if (scene.width <= 0 || scene.height <= 0) throw std::runtime_error("scene has no client size");
  return scene;
}

std::vector<PixelRule> PixelRules(const Scene& scene, int scaledTolerance) {
  // Pixels that no call covers keep call -1 and tolerance 0, so they too must match exactly.
  std::vector<PixelRule> rules(static_cast<size_t>(scene.width) * scene.height, PixelRule{-1, 0});
  for (size_t index = 0; index < scene.calls.size(); ++index) {
    const SceneCall& call = scene.calls[index];
    const bool scaled = !call.isFill && !call.transfer.OneToOne();
    const RECT clipped = ClippedDestination(scene, call);
    for (LONG y = clipped.top; y < clipped.bottom; ++y) {
      for (LONG x = clipped.left; x < clipped.right; ++x) {
        // Overwrites the earlier rule: a fill over a scaled transfer brings the tolerance back to
        // 0, because nothing of the scaled pixel is left to see.
        rules[static_cast<size_t>(y) * scene.width + x] =
            PixelRule{static_cast<int>(index), scaled ? scaledTolerance : 0};
      }
    }
  }
  return rules;
}

}  // namespace korvane::av::testing
