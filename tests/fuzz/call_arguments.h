// The arguments of host calls, read from a fuzzer's bytes: keys, layouts and frames, leaning
// towards the values where faults hide (zero, one, the ends of 32-bit ranges, embedded zero
// bytes) while any value stays reachable.
#ifndef AVROOTVIEW_TESTS_FUZZ_CALL_ARGUMENTS_H
#define AVROOTVIEW_TESTS_FUZZ_CALL_ARGUMENTS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "korvane/av/av_interfaces.h"

namespace korvane::av::fuzzing {

struct Key {
  std::string identifier;
  int32_t videoSrcType;
};

// The size that a key's pictures and its view's rectangle share in inputs whose views are all
// drawn one to one: 1 to 9 pixels wide, 1 to 7 tall.
struct PictureSize {
  int32_t width;
  int32_t height;
};
PictureSize OneToOneSize(const Key& key);

// Mostly one of a few short identifiers that collide, sometimes up to 32 arbitrary bytes.
Key ReadKey(FuzzInput& input);

// Any layout; with `oneToOne`, never fullscreen and exactly OneToOneSize(key) in size.
ViewLayout ReadLayout(FuzzInput& input, const Key& key, bool oneToOne);

// A frame over bytes of its own, which hold exactly what is handed in: the data it declares,
// palette pixels starting at colour `firstColor`, then poison bytes that it must not read.
struct FuzzFrame {
  VideoFrame frame{};
  std::vector<uint8_t> bytes;
  uint8_t firstColor = 0;
  bool passNull = false;  // RenderFrame is given a null pointer instead
};
// With `oneToOne`, frames that are not plainly malformed have the key's size once turned.
void ReadFrame(FuzzInput& input, bool oneToOne, FuzzFrame& out);

}  // namespace korvane::av::fuzzing

#endif  // AVROOTVIEW_TESTS_FUZZ_CALL_ARGUMENTS_H
