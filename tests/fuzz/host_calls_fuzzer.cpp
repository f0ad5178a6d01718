// The libFuzzer target: every input is a sequence of host calls (host_calls.h); a broken rule
// ends the run, so libFuzzer keeps the input that broke it.
#include <cstdio>
#include <cstdlib>

#include "host_calls.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (const auto failure = korvane::av::fuzzing::ReplayHostCalls(data, size)) {
    std::fprintf(stderr, "host calls: %s\n", failure->c_str());
    std::abort();
  }
  return 0;
}
