/*
 * Does the work behind the dispatch tables' deleting destructors, each of which passes in its
 * object size and destructor.
 */
#include "rootview/platform_abi/deleting_destructor.h"

namespace korvane::av::platform {

void* DeleteObjects(void* objects, unsigned flags, size_t objectSize, Destructor destroy) {
  void* storage = objects;
  if ((flags & kArray) != 0) {
    size_t* const count = static_cast<size_t*>(objects) - 1;
    char* const first = static_cast<char*>(objects);
    // Testing before decrementing makes a count of 3 visit 2, 1, 0 and a count of 0 visit nothing.
    for (size_t index = *count; index-- > 0;) destroy(first + index * objectSize);
    storage = count;
  } else {
    destroy(objects);
  }
  if ((flags & kFreeStorage) != 0) RuntimeFree(storage);
  return storage;
}

}  // namespace korvane::av::platform
