/*
 * Implements a string that keeps short text inline and longer text in a malloc block. The capacity
 * alone tells which layout is in use, so storage must be freed with the capacity it was allocated
 * for. Assign and Append grow through Reallocate, ShrinkToFit goes back, and Valid checks the
 * result against the heap.
 */
#include "host_string.h"

#include "host_check.h"
#include "host_system.h"

namespace {

constexpr size_t kBigBlock = 4096;
constexpr uintptr_t kBigAlignment = 32;
// Room for the block's address plus the worst alignment loss: 8 + 31 = 39 bytes on x64, 35 on x86.
constexpr size_t kBigExtra = sizeof(void*) + kBigAlignment - 1;

char* Allocate(size_t capacity) {
  const size_t bytes = capacity + 1;
  if (bytes < kBigBlock) return static_cast<char*>(malloc(bytes));
  const uintptr_t block = reinterpret_cast<uintptr_t>(malloc(bytes + kBigExtra));
  // Rounding down loses at most 31 bytes, so a pointer always fits in front. On x64 a block at
  // 0x1010 gives 0x1037, rounded to 0x1020, with the block's address stored at 0x1018.
  const uintptr_t characters = (block + kBigExtra) & ~(kBigAlignment - 1);
  reinterpret_cast<uintptr_t*>(characters)[-1] = block;
  return reinterpret_cast<char*>(characters);
}

// The block that malloc gave for characters of this capacity, or null when the layout breaks
// the big-block rule.
void* BlockOf(char* characters, size_t capacity) {
  if (capacity + 1 < kBigBlock) return characters;
  const uintptr_t address = reinterpret_cast<uintptr_t>(characters);
  const uintptr_t block = reinterpret_cast<uintptr_t*>(characters)[-1];
  const uintptr_t shift = address - block;
  if (address % kBigAlignment != 0 || shift < sizeof(void*) || shift > kBigExtra) return nullptr;
  return reinterpret_cast<void*>(block);
}

void Deallocate(char* characters, size_t capacity) {
  void* const block = BlockOf(characters, capacity);
  if (block == nullptr) {
    Fail(__FILE__, __LINE__, "string storage that the platform's library would refuse to free");
    return;
  }
  free(block);
}

}  // namespace

PlatformString::PlatformString(const char* bytes, size_t length) {
  storage_.characters[0] = '\0';
  Assign(bytes, length);
}

PlatformString::PlatformString(const PlatformString& other) : PlatformString() {
  Assign(other.Data(), other.Size());
}

PlatformString::~PlatformString() {
  if (OnHeap()) Deallocate(storage_.heap, capacity_);
}

bool PlatformString::Equals(const char* bytes, size_t length) const {
  return size_ == length && __builtin_memcmp(Data(), bytes, length) == 0;
}

void PlatformString::Reallocate(size_t capacity) {
  char* const fresh = Allocate(capacity);
  __builtin_memcpy(fresh, Data(), size_ + 1);
  // Freed only after the copy has read it, and before capacity_ changes, because the old capacity
  // selects the old block's layout.
  if (OnHeap()) Deallocate(storage_.heap, capacity_);
  storage_.heap = fresh;
  capacity_ = capacity;
}

void PlatformString::Assign(const char* bytes, size_t length) {
  if (length > capacity_) {
    const size_t grown = capacity_ + capacity_ / 2;
    // The old text is about to be replaced, so Reallocate copies just one byte.
    size_ = 0;
    Reallocate((length | kInlineCapacity) > grown ? (length | kInlineCapacity) : grown);
  }
  __builtin_memmove(Characters(), bytes, length);
  Characters()[length] = '\0';
  size_ = length;
}

void PlatformString::Append(char byte, size_t count) {
  const size_t length = size_ + count;
  if (length > capacity_) {
    const size_t grown = capacity_ + capacity_ / 2;
    Reallocate((length | kInlineCapacity) > grown ? (length | kInlineCapacity) : grown);
  }
  __builtin_memset(Characters() + size_, byte, count);
  Characters()[length] = '\0';
  size_ = length;
}

void PlatformString::ShrinkToFit() {
  if (!OnHeap()) return;
  if (size_ <= kInlineCapacity) {
    // Saved first, since the inline copy writes into storage_, which also holds this pointer.
    char* const heap = storage_.heap;
    const size_t capacity = capacity_;
    __builtin_memcpy(storage_.characters, heap, size_ + 1);
    Deallocate(heap, capacity);
    capacity_ = kInlineCapacity;
    return;
  }
  const size_t fitted = size_ | kInlineCapacity;
  if (fitted < capacity_) Reallocate(fitted);
}

bool PlatformString::Valid() const {
  if (capacity_ < kInlineCapacity || size_ > capacity_ || Data()[size_] != '\0') return false;
  if (!OnHeap()) return true;
  void* const block = BlockOf(storage_.heap, capacity_);
  if (block == nullptr) return false;
  // Capacity 4095 is the first big one: on x64 it needs 4096 + 39 = 4135 bytes.
  const size_t needed = capacity_ + 1 + (capacity_ + 1 >= kBigBlock ? kBigExtra : 0);
  return HeapValidate(_get_heap_handle(), 0, block) != 0 && _msize(block) >= needed;
}
