// The one way into the module from its host: every exported entry point runs its body through
// GuardEntry, so that no C++ exception reaches the host, whose build may not even share ours.
// The bodies are written so that what throws (an allocation that fails, a container at its
// length limit) comes before any change: the operation is dropped whole, and the call returns
// its failure value.
#ifndef AVROOTVIEW_ENTRY_ENTRY_GUARD_H
#define AVROOTVIEW_ENTRY_ENTRY_GUARD_H

#include <cxxabi.h>

namespace korvane::av {

template <typename Result, typename Body>
Result GuardEntry(Result onFailure, Body&& body) {
  try {
    return body();
  } catch (abi::__forced_unwind&) {
    // A host thread cancelled inside a call must still unwind.
    throw;
  } catch (...) {
    return onFailure;
  }
}

template <typename Body>
void GuardEntry(Body&& body) {
  GuardEntry(false, [&] {
    body();
    return true;
  });
}

}  // namespace korvane::av

#endif  // AVROOTVIEW_ENTRY_ENTRY_GUARD_H
