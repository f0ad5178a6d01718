#include "support/pixel_compare.h"

#include <sstream>

namespace korvane::av::testing {

::testing::AssertionResult SamePixels(const std::vector<COLORREF>& actual,
                                      const std::vector<COLORREF>& expected, int width) {
  if (actual.size() != expected.size()) {
    return ::testing::AssertionFailure()
           << "read " << actual.size() << " pixels, expected " << expected.size();
  }
  size_t differing = 0;
  size_t first = 0;
  for (size_t i = actual.size(); i-- > 0;) {
    if (actual[i] != expected[i]) {
      ++differing;
      first = i;
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  const auto rowLength = static_cast<size_t>(width);
  // One stream for the whole message: the result streams each item on its own, which would
  // drop the manipulator.
  std::ostringstream message;
  message << differing << " pixels differ; first at x " << first % rowLength << ", y "
          << first / rowLength << ": expected 0x" << std::hex << expected[first] << ", actual 0x"
          << actual[first];
  return ::testing::AssertionFailure() << message.str();
}

}  // namespace korvane::av::testing
