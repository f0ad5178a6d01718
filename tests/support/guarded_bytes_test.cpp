// The guard pages themselves: every byte of a guarded buffer can be used, and the first byte
// past it faults, at exactly that address. Were the guard lost, the overrun checks of the pixel
// tests would pass silently.
#include "support/guarded_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "support/guard_pages.h"

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <signal.h>
#endif

namespace korvane::av::testing {
namespace {

// How the child process of a death test ends on a fault: at the address it was told to expect,
// or anywhere else.
constexpr int kFaultAtGuard = 71;
constexpr int kFaultElsewhere = 72;

const void* expectedFault = nullptr;

#if defined(_WIN32)
LONG WINAPI ExitOnFault(EXCEPTION_POINTERS* exception) {
  const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
  const bool atGuard = record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION &&
                       record.NumberParameters >= 2 &&
                       reinterpret_cast<const void*>(record.ExceptionInformation[1]) ==
                           expectedFault;
  // Ending the process here keeps Wine from starting its debugger on the unhandled fault.
  TerminateProcess(GetCurrentProcess(), atGuard ? kFaultAtGuard : kFaultElsewhere);
  return EXCEPTION_CONTINUE_SEARCH;
}

void ExitOnFaultAt(const void* address) {
  expectedFault = address;
  SetUnhandledExceptionFilter(ExitOnFault);
}
#else
void ExitOnFault(int, siginfo_t* info, void*) {
  std::_Exit(info->si_addr == expectedFault ? kFaultAtGuard : kFaultElsewhere);
}

// Installed after a sanitizer's own handler, which it replaces for this process.
void ExitOnFaultAt(const void* address) {
  expectedFault = address;
  struct sigaction action {};
  action.sa_sigaction = ExitOnFault;
  action.sa_flags = SA_SIGINFO;
  sigaction(SIGSEGV, &action, nullptr);
  sigaction(SIGBUS, &action, nullptr);
}
#endif

uint8_t Read(const uint8_t* byte) { return *static_cast<const volatile uint8_t*>(byte); }
void Write(uint8_t* byte) { *static_cast<volatile uint8_t*>(byte) = 0x5A; }

class GuardedBytesTest : public ::testing::TestWithParam<size_t> {
 protected:
  GuardedBytesTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(GuardedBytesTest, EveryByteCanBeUsedAndTheBuffersEndAtAPageBoundary) {
  GuardedBytes bytes(GetParam(), 0xC3);
  for (const uint8_t byte : bytes) ASSERT_EQ(byte, 0xC3);
  for (uint8_t& byte : bytes) byte = 0x3C;
  EXPECT_EQ(reinterpret_cast<uintptr_t>(bytes.data() + bytes.size()) % PageSize(), 0u);

  const GuardedBytes copy(bytes);
  EXPECT_NE(copy.data(), bytes.data());
  EXPECT_TRUE(copy == bytes);
}

TEST_P(GuardedBytesTest, TheFirstByteAfterTheEndFaultsForReadsAndWrites) {
  GuardedBytes bytes(GetParam());
  uint8_t* past = bytes.data() + bytes.size();
  EXPECT_EXIT((ExitOnFaultAt(past), Read(past)), ::testing::ExitedWithCode(kFaultAtGuard), "");
  EXPECT_EXIT((ExitOnFaultAt(past), Write(past)), ::testing::ExitedWithCode(kFaultAtGuard), "");
  // The same child unharmed by the last byte: the fault above comes from the guard.
  if (bytes.size() > 0) {
    uint8_t* last = past - 1;
    EXPECT_EXIT((ExitOnFaultAt(last), Write(last), Read(last), std::_Exit(0)),
                ::testing::ExitedWithCode(0), "");
  }
}

// Empty, shorter than a page, a whole page and just past one.
INSTANTIATE_TEST_SUITE_P(Sizes, GuardedBytesTest, ::testing::Values(0, 1, 4095, 4096, 4097));

}  // namespace
}  // namespace korvane::av::testing
