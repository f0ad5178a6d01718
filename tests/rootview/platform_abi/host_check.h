// The test host's checks: each failed one prints where it is and what it found, and makes the
// program's exit code non-zero.
#ifndef AVROOTVIEW_TESTS_ROOTVIEW_PLATFORM_ABI_HOST_CHECK_H
#define AVROOTVIEW_TESTS_ROOTVIEW_PLATFORM_ABI_HOST_CHECK_H

#include <stdint.h>

// Prints a line formatted as wsprintfA formats (%d, %u, %x, %s; at most 1000 characters).
void Print(const char* format, ...);
// Formats the same way into `buffer`, which holds at least 1024 characters.
void Format(char* buffer, const char* format, ...);

// Counts a failure of `what` at `file`:`line` and prints it.
void Fail(const char* file, int line, const char* what);
int Failures();

// Names the case that the next failures belong to (a printf-like line), until the next one.
void Trace(const char* format, ...);

#define HOST_CHECK(condition)                                     \
  do {                                                            \
    if (!(condition)) Fail(__FILE__, __LINE__, #condition);       \
  } while (0)

#define HOST_CHECK_EQ(actual, expected)                                                     \
  do {                                                                                      \
    const auto hostActual = (actual);                                                       \
    const auto hostExpected = (expected);                                                   \
    if (!(hostActual == hostExpected)) {                                                    \
      Fail(__FILE__, __LINE__, #actual " == " #expected);                                   \
      Print("    found 0x%08x, expected 0x%08x", static_cast<uint32_t>(hostActual),        \
            static_cast<uint32_t>(hostExpected));                                           \
    }                                                                                       \
  } while (0)

#endif  // AVROOTVIEW_TESTS_ROOTVIEW_PLATFORM_ABI_HOST_CHECK_H
