// The test host's std::string: what the platform's standard library does with a string (a release
// build), written out so that the host can hand strings to the module and take them back exactly
// as a host built the platform's way would.
//
// The characters inline while the capacity is 15, else a pointer to heap storage of capacity + 1
// bytes from ucrtbase.dll's malloc; then the size and the capacity, each as wide as a pointer:
// 24 bytes on x86, 32 on x64. From 4096 bytes on, the block is a pointer and 31 bytes larger (35
// on x86, 39 on x64), the characters on the first 32-byte boundary at least a pointer into it,
// malloc's pointer just before them. Freeing checks that rule as the library does, and fails the
// test where the library would end the process.
#ifndef AVROOTVIEW_TESTS_ROOTVIEW_PLATFORM_ABI_HOST_STRING_H
#define AVROOTVIEW_TESTS_ROOTVIEW_PLATFORM_ABI_HOST_STRING_H

#include <stddef.h>
#include <stdint.h>

class PlatformString {
 public:
  PlatformString() { storage_.characters[0] = '\0'; }
  PlatformString(const char* bytes, size_t length);
  PlatformString(const PlatformString& other);
  PlatformString& operator=(const PlatformString&) = delete;
  ~PlatformString();

  const char* Data() const { return OnHeap() ? storage_.heap : storage_.characters; }
  size_t Size() const { return size_; }
  size_t Capacity() const { return capacity_; }
  bool Equals(const char* bytes, size_t length) const;

  // What a host does with a string it got back: replace, lengthen, give back spare storage.
  void Assign(const char* bytes, size_t length);
  void Append(char byte, size_t count);
  void ShrinkToFit();

  // Whether the string keeps the library's rules: a terminated size within the capacity, and
  // heap storage that is a live block of ucrtbase.dll's heap, laid out by the big-block rule.
  bool Valid() const;

 private:
  static constexpr size_t kInlineCapacity = 15;
  bool OnHeap() const { return capacity_ > kInlineCapacity; }
  char* Characters() { return OnHeap() ? storage_.heap : storage_.characters; }
  void Reallocate(size_t capacity);

  union {
    char characters[kInlineCapacity + 1];
    char* heap;
  } storage_;
  size_t size_ = 0;
  size_t capacity_ = kInlineCapacity;
};

static_assert(sizeof(PlatformString) == (sizeof(void*) == 8 ? 32 : 24),
              "the platform's std::string");

#endif  // AVROOTVIEW_TESTS_ROOTVIEW_PLATFORM_ABI_HOST_STRING_H
