#include "rootview/platform_abi/deleting_destructor.h"

namespace korvane::av::platform {

void* DeleteObjects(void* objects, unsigned flags, uint32_t objectSize, Destructor destroy) {
  void* storage = objects;
  if ((flags & kArray) != 0) {
    uint32_t* const count = static_cast<uint32_t*>(objects) - 1;
    char* const first = static_cast<char*>(objects);
    for (uint32_t index = *count; index-- > 0;) destroy(first + index * objectSize);
    storage = count;
  } else {
    destroy(objects);
  }
  if ((flags & kFreeStorage) != 0) RuntimeFree(storage);
  return storage;
}

}  // namespace korvane::av::platform
