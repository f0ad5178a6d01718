// A fuzzer's bytes replayed as host calls on one root view over off-screen windows, with the
// rules that must hold after every call, whatever the calls were. The libFuzzer target and the
// replay of stored inputs in the unit tests both run inputs through here.
#ifndef AVROOTVIEW_TESTS_FUZZ_HOST_CALLS_H
#define AVROOTVIEW_TESTS_FUZZ_HOST_CALLS_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace korvane::av::fuzzing {

// Replays the input; what broke first, with the number of the call, or none when every check
// held. Leaves no window, root view or drawing object behind.
std::optional<std::string> ReplayHostCalls(const uint8_t* data, size_t size);

}  // namespace korvane::av::fuzzing

#endif  // AVROOTVIEW_TESTS_FUZZ_HOST_CALLS_H
