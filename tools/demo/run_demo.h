// The demo program from its arguments to its exit status.
#ifndef AVROOTVIEW_TOOLS_DEMO_RUN_DEMO_H
#define AVROOTVIEW_TOOLS_DEMO_RUN_DEMO_H

#include <ostream>
#include <string>
#include <vector>

namespace korvane::av::demo {

// Exit statuses besides 0.
constexpr int kExitBadArguments = 2;
constexpr int kExitFailed = 1;

// Runs the demo with the arguments that follow the program name: the summary goes to out,
// progress lines and errors (one line each, prefixed with the program's name) to err.
int RunDemo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace korvane::av::demo

#endif  // AVROOTVIEW_TOOLS_DEMO_RUN_DEMO_H
