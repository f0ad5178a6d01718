// std::string as the platform's standard library lays it out (a release build), so that the
// boundary can take the host's strings by value, read them in place and assign into them.
//
// 16 bytes holding either the characters themselves (while the capacity is 15 or less) or a
// pointer to heap storage, then the size, then the capacity, both of the pointer's width: 24 bytes
// on x86, 32 on x64. Heap storage of capacity c is c + 1 bytes from the runtime's malloc; a block
// of 4096 bytes or more follows the library's "big allocation" rule (over-allocated by a pointer
// and 31 bytes, 35 on x86 and 39 on x64; the characters start on a 32-byte boundary and the
// pointer malloc gave sits just before them), so that the host's library can free and regrow what
// the boundary made, and the other way round.
#ifndef AVROOTVIEW_ROOTVIEW_PLATFORM_ABI_HOST_STRING_H
#define AVROOTVIEW_ROOTVIEW_PLATFORM_ABI_HOST_STRING_H

#include <stddef.h>

#include "rootview/platform_abi/by_width.h"

namespace korvane::av::platform {

class HostString {
 public:
  HostString() { storage_.characters[0] = '\0'; }
  // Frees heap storage. Being non-trivial, it makes the string travel in the argument area when
  // passed by value, to be destroyed by the called function, as the platform's ABI has it.
  ~HostString();
  HostString(const HostString&) = delete;
  HostString& operator=(const HostString&) = delete;

  const char* Data() const { return IsOnHeap() ? storage_.heap : storage_.characters; }
  size_t Size() const { return size_; }

  // Replaces the characters by `length` bytes from `bytes`, in the storage that the new length
  // needs: the storage held when it is large enough, otherwise new storage from the runtime's
  // heap (the old storage is freed). False, and the string unchanged, when none could be had.
  bool Assign(const char* bytes, size_t length);

 private:
  static constexpr size_t kInlineCapacity = 15;

  bool IsOnHeap() const { return capacity_ > kInlineCapacity; }
  char* Characters() { return IsOnHeap() ? storage_.heap : storage_.characters; }

  union {
    char characters[kInlineCapacity + 1];
    char* heap;
  } storage_;
  size_t size_ = 0;
  size_t capacity_ = kInlineCapacity;
};

static_assert(sizeof(HostString) == ByWidth(24, 32) && alignof(HostString) == ByWidth(4, 8),
              "the platform's std::string");

}  // namespace korvane::av::platform

#endif  // AVROOTVIEW_ROOTVIEW_PLATFORM_ABI_HOST_STRING_H
