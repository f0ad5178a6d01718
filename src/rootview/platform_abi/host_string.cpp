#include "rootview/platform_abi/host_string.h"

#include <stddef.h>
#include <stdint.h>

#include "rootview/platform_abi/runtime.h"

namespace korvane::av::platform {
namespace {

// The library's max_size(): the largest difference of two pointers, less one.
constexpr size_t kMaxSize = static_cast<size_t>(PTRDIFF_MAX) - 1;
constexpr size_t kBigAllocation = 4096;
constexpr uintptr_t kBigAlignment = 32;
constexpr size_t kBigAllocationExtra = sizeof(void*) + kBigAlignment - 1;

// The capacity that the platform's library chooses for a string growing from `old` to hold
// `requested` characters: whole multiples of 16 bytes, and at least half again as much.
size_t GrownCapacity(size_t requested, size_t old) {
  const size_t masked = requested | 15;
  if (masked > kMaxSize || old > kMaxSize - old / 2) return kMaxSize;
  return masked > old + old / 2 ? masked : old + old / 2;
}

char* AllocateCharacters(size_t capacity) {
  const size_t bytes = capacity + 1;
  if (bytes < kBigAllocation) return static_cast<char*>(RuntimeMalloc(bytes));
  void* const block = RuntimeMalloc(bytes + kBigAllocationExtra);
  if (block == nullptr) return nullptr;
  const uintptr_t start =
      (reinterpret_cast<uintptr_t>(block) + kBigAllocationExtra) & ~(kBigAlignment - 1);
  reinterpret_cast<void**>(start)[-1] = block;
  return reinterpret_cast<char*>(start);
}

void FreeCharacters(char* characters, size_t capacity) {
  void* block = characters;
  if (capacity + 1 >= kBigAllocation) {
    block = reinterpret_cast<void**>(characters)[-1];
  }
  RuntimeFree(block);
}

}  // namespace

HostString::~HostString() {
  if (IsOnHeap()) FreeCharacters(storage_.heap, capacity_);
}

bool HostString::Assign(const char* bytes, size_t length) {
  if (length <= capacity_) {
    char* characters = Characters();
    __builtin_memmove(characters, bytes, length);
    characters[length] = '\0';
    size_ = length;
    return true;
  }
  if (length > kMaxSize) return false;
  const size_t capacity = GrownCapacity(length, capacity_);
  char* const fresh = AllocateCharacters(capacity);
  if (fresh == nullptr) return false;
  __builtin_memcpy(fresh, bytes, length);
  fresh[length] = '\0';
  if (IsOnHeap()) FreeCharacters(storage_.heap, capacity_);
  storage_.heap = fresh;
  size_ = length;
  capacity_ = capacity;
  return true;
}

}  // namespace korvane::av::platform
