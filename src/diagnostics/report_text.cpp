/*
 * Builds a sentence piece by piece in a fixed buffer, each append overwriting the previous
 * terminator and dropping what no longer fits.
 */
#include "diagnostics/report_text.h"

#include <cstdio>

namespace korvane::av::diagnostics {
namespace {

constexpr int kLongestIdentifier = 64;

}  // namespace

void ReportText::Append(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  AppendV(format, arguments);
  va_end(arguments);
}

void ReportText::AppendV(const char* format, va_list arguments) {
  // Room includes the terminator: at length 390, a 25-byte piece keeps 9 bytes, and at 399 later
  // appends do nothing.
  const size_t room = sizeof(text_) - length_;
  if (room <= 1) return;
  const int written = std::vsnprintf(text_ + length_, room, format, arguments);
  if (written < 0) return;
  // What did not fit is cut; the text stays terminated.
  length_ += static_cast<size_t>(written) < room ? static_cast<size_t>(written) : room - 1;
}

void ReportText::AppendIdentifier(std::string_view identifier) {
  const bool cut = identifier.size() > kLongestIdentifier;
  // The precision bounds the read, as a string_view need not be null-terminated.
  Append("\"%.*s%s\"", cut ? kLongestIdentifier : static_cast<int>(identifier.size()),
         identifier.data(), cut ? "..." : "");
}

}  // namespace korvane::av::diagnostics
