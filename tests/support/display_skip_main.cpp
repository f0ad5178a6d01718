// The main of the test programs with cases that need an X server: when such cases were skipped
// because DISPLAY names none, and nothing failed, the program ends with the status that CTest
// takes for a skip (SKIP_RETURN_CODE) rather than a pass.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kSkippedForLackOfDisplay = 77;

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  if (result == 0 && std::getenv("DISPLAY") == nullptr && unit.skipped_test_count() > 0) {
    std::printf("%d of %d tests skipped: DISPLAY names no X server\n", unit.skipped_test_count(),
                unit.total_test_count());
    return kSkippedForLackOfDisplay;
  }
  return result;
}
