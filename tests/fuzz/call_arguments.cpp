/*
 * Turns fuzzer bytes into the keys, layouts and frames of view calls, mixing ordinary values with
 * extreme ones. The small readers first spend a byte choosing between a likely range, edge values
 * and a raw integer. ReadLayout and ReadFrame build on them; in one-to-one mode both derive the
 * picture size from the key, so a view and its frame agree without shared state. Values come off
 * the input in sequence, so reordering reads changes what a saved input means.
 */
#include "call_arguments.h"

#include <algorithm>
#include <limits>

#include "shown_colors.h"

namespace korvane::av::fuzzing {
namespace {

constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr uint32_t kUintMax = std::numeric_limits<uint32_t>::max();
// Larger frames add time, not paths.
constexpr size_t kMaxFrameBytes = size_t{1} << 15;
constexpr uint8_t kPoison = 0xEE;

template <typename T, size_t N>
T Pick(const T (&values)[N], uint8_t choice) {
  return values[choice % N];
}

// Near the window, at an end of the range, or anything.
int32_t ReadCoordinate(FuzzInput& input) {
  static const int32_t kEnds[] = {kIntMin, kIntMin + 1, -1, kIntMax - 1, kIntMax};
  const uint8_t choice = input.Byte();
  // Gives -16 to 47, so a view can also start left of or above the origin.
  if (choice < 0x80) return choice % 64 - 16;
  if (choice < 0xC0) return Pick(kEnds, choice);
  return input.I32();
}

uint32_t ReadExtent(FuzzInput& input) {
  static const uint32_t kEnds[] = {0, 0x7FFFFFFF, 0x80000000, kUintMax - 1, kUintMax};
  const uint8_t choice = input.Byte();
  if (choice < 0x80) return choice % 64;
  if (choice < 0xC0) return Pick(kEnds, choice);
  return input.U32();
}

uint32_t ReadZOrder(FuzzInput& input) {
  static const uint32_t kEnds[] = {0, 0x7FFFFFFF, 0x80000000, kUintMax};
  const uint8_t choice = input.Byte();
  // Only eight values, so that views often tie.
  if (choice < 0x80) return choice % 8;
  if (choice < 0xC0) return Pick(kEnds, choice);
  return input.U32();
}

int32_t ReadMode(FuzzInput& input) {
  const uint8_t choice = input.Byte() % 8;
  if (choice < 4) return VIEW_MODE_STRETCH;
  if (choice < 6) return VIEW_MODE_FIT;
  return choice == 6 ? 0 : input.I32();
}

int32_t ReadRotate(FuzzInput& input) {
  static const int32_t kOthers[] = {-1, 4, kIntMin, kIntMax};
  const uint8_t choice = input.Byte();
  if (choice < 0xE0) return choice % 4;
  return choice < 0xF0 ? Pick(kOthers, choice) : input.I32();
}

// A frame side: small, zero and negative included, or one whose byte count overflows.
int32_t ReadFrameSide(FuzzInput& input) {
  // 3 x 0x55555556 is 2^32 + 2, which wraps to 2 in 32 bits, and 65536 x 65536 wraps to 0.
  static const int32_t kEnds[] = {-1, kIntMin, kIntMax, 0x55555556, 65536};
  const uint8_t choice = input.Byte();
  if (choice < 0xA0) return choice % 48;
  if (choice < 0xE0) return Pick(kEnds, choice);
  return input.I32();
}

size_t WellFormedBytes(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return 0;
  // In 64 bits even two sides of kIntMax fit, being below 3 x 2^62. Past the cap a frame gets
  // fewer bytes than its size needs.
  return static_cast<size_t>(std::min<uint64_t>(
      3 * static_cast<uint64_t>(width) * static_cast<uint64_t>(height), kMaxFrameBytes));
}

}  // namespace

// Depends on the key alone: width 1 to 9, height 1 to 7, taken from different bits of the hash.
PictureSize OneToOneSize(const Key& key) {
  uint32_t hash = 2166136261u;
  for (const char byte : key.identifier) hash = (hash ^ static_cast<uint8_t>(byte)) * 16777619u;
  hash = (hash ^ static_cast<uint32_t>(key.videoSrcType)) * 16777619u;
  return {static_cast<int32_t>(1 + hash % 9), static_cast<int32_t>(1 + (hash >> 8) % 7)};
}

Key ReadKey(FuzzInput& input) {
  // The explicit lengths keep the embedded zeros, which a C-string comparison would stop at.
  static const std::string kIdentifiers[] = {
      "a", "b", "A", std::string("a\0", 2), std::string("a\0b", 3), "", "cam"};
  static const int32_t kTypes[] = {0, 1, -1, kIntMin, kIntMax};
  const uint8_t choice = input.Byte();
  if (choice < 0xC0) {
    // Dividing by the 7 identifiers makes all 35 pairs reachable: 37 gives "A" (37 % 7 = 2) and
    // type 0 (5 % 5 = 0).
    return {Pick(kIdentifiers, choice), Pick(kTypes, static_cast<uint8_t>(choice / 7))};
  }
  std::string identifier = input.Bytes(input.Byte() % 33);
  return {std::move(identifier), input.I32()};
}

ViewLayout ReadLayout(FuzzInput& input, const Key& key, bool oneToOne) {
  ViewLayout layout{};
  layout.mode = ReadMode(input);
  // One-to-one mode short-circuits here and leaves the byte unread.
  layout.fullscreen = !oneToOne && (input.Byte() & 7) == 0;
  layout.x = ReadCoordinate(input);
  layout.y = ReadCoordinate(input);
  if (oneToOne) {
    const PictureSize size = OneToOneSize(key);
    layout.width = static_cast<uint32_t>(size.width);
    layout.height = static_cast<uint32_t>(size.height);
  } else {
    layout.width = ReadExtent(input);
    layout.height = ReadExtent(input);
  }
  layout.zOrder = ReadZOrder(input);
  return layout;
}

void ReadFrame(FuzzInput& input, bool oneToOne, FuzzFrame& out) {
  const Key key = ReadKey(input);
  // The low four bits choose a free format, null data or a null frame; the next two, the size; the
  // top two, the bytes supplied.
  const uint8_t shape = input.Byte();
  VideoFrame& frame = out.frame;
  frame.identifier = key.identifier;
  frame.videoSrcType = key.videoSrcType;
  frame.colorFormat = (shape & 0x0F) == 0 ? input.I32() : FRAME_FORMAT_RGB24;
  frame.rotate = ReadRotate(input);
  if (oneToOne && (shape & 0x30) != 0) {
    const PictureSize size = OneToOneSize(key);
    const bool quarterTurn = frame.rotate == ROTATE_90 || frame.rotate == ROTATE_270;
    // Swapped so that the turned picture fits: a 9 x 2 key gets a 2 x 9 frame at ROTATE_90.
    frame.width = quarterTurn ? size.height : size.width;
    frame.height = quarterTurn ? size.width : size.height;
  } else {
    frame.width = ReadFrameSide(input);
    frame.height = ReadFrameSide(input);
  }

  size_t supplied = WellFormedBytes(frame.width, frame.height);
  switch (shape >> 6) {
    case 2:
      supplied = std::min(supplied + input.Byte() % 8, kMaxFrameBytes);
      break;
    case 3:
      supplied = input.U16() % (kMaxFrameBytes + 1);
      break;
    default:
      break;
  }
  // dataSize never claims more than is there: a host that lies about it is beyond help.
  const uint8_t shortBy = input.Byte();
  // With the high bit set, up to 7 bytes go undeclared, and never more than there are.
  const size_t declared = supplied - std::min<size_t>(supplied, shortBy & 0x80 ? shortBy & 7 : 0);
  out.firstColor = input.Byte();
  out.bytes = PalettePixels(declared, out.firstColor);
  out.bytes.resize(supplied, kPoison);
  frame.dataSize = static_cast<uint32_t>(declared);
  // Taken after the resize, which may move the storage; the pointer holds only while out.bytes is
  // left alone.
  frame.data = (shape & 0x0F) == 1 ? nullptr : out.bytes.data();
  out.passNull = (shape & 0x0F) == 2;
}

}  // namespace korvane::av::fuzzing
