/*
 * Formats the test host's output with wvsprintfA and writes it to standard output through
 * WriteFile, without C stdio. Fail adds to a counter that the host turns into its exit code, and
 * names the case last set by Trace, so Trace must run before the checks it describes.
 */
#include "host_check.h"

#include <stdarg.h>

#include "host_system.h"

extern "C" HOST_IMPORT int HOST_WINAPI wvsprintfA(char* buffer, const char* format, va_list arguments);

namespace {

int failures = 0;
char trace[1024];

void WriteLine(const char* text) {
  uint32_t length = 0;
  while (text[length] != '\0') ++length;
  uint32_t written = 0;
  void* const out = GetStdHandle(static_cast<uint32_t>(-11));  // standard output
  WriteFile(out, text, length, &written, nullptr);
  WriteFile(out, "\n", 1, &written, nullptr);
}

}  // namespace

void Print(const char* format, ...) {
  char line[1024];
  va_list arguments;
  va_start(arguments, format);
  wvsprintfA(line, format, arguments);
  va_end(arguments);
  WriteLine(line);
}

void Format(char* buffer, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  wvsprintfA(buffer, format, arguments);
  va_end(arguments);
}

void Trace(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  wvsprintfA(trace, format, arguments);
  va_end(arguments);
}

void Fail(const char* file, int line, const char* what) {
  ++failures;
  Print("FAIL %s:%d: %s", file, line, what);
  // Nothing more is printed while the trace is empty, as it is before the first Trace or after
  // Trace("").
  if (trace[0] != '\0') Print("    in: %s", trace);
}

int Failures() { return failures; }
