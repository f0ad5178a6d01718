// One report's sentence, formatted into a fixed buffer: reporting never allocates, so it works
// when memory is what ran out.
#ifndef AVROOTVIEW_DIAGNOSTICS_REPORT_TEXT_H
#define AVROOTVIEW_DIAGNOSTICS_REPORT_TEXT_H

#include <cstdarg>
#include <cstddef>
#include <string_view>

namespace korvane::av::diagnostics {

class ReportText {
 public:
  void Append(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void AppendV(const char* format, va_list arguments);
  // An identifier in quotes, cut short when long: a sentence must stay readable.
  void AppendIdentifier(std::string_view identifier);
  const char* Get() const { return text_; }

 private:
  char text_[400] = {};
  size_t length_ = 0;
};

}  // namespace korvane::av::diagnostics

#endif  // AVROOTVIEW_DIAGNOSTICS_REPORT_TEXT_H
