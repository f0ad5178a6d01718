// avrootview-demo: a host that shows what the module does. See DemoUsage() for its options.
#include <iostream>
#include <string>
#include <vector>

#include "run_demo.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return korvane::av::demo::RunDemo(args, std::cout, std::cerr);
}
