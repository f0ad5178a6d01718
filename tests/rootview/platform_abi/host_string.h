// The test host's std::string: what the platform's standard library does with a string on x86 (a
// release build), written out so that the host can hand strings to the module and take them back
// exactly as a host built the platform's way would.
//
// 24 bytes: the characters inline while the capacity is 15, else a pointer to heap storage of
// capacity + 1 bytes from ucrtbase.dll's malloc; from 4096 bytes on, a block 35 bytes larger, the
// characters on the first 32-byte boundary at least 4 bytes into it, malloc's pointer just before
// them. Freeing checks that rule as the library does, and fails the test where the library would
// end the process.
#ifndef AVROOTVIEW_TESTS_ROOTVIEW_PLATFORM_ABI_HOST_STRING_H
#define AVROOTVIEW_TESTS_ROOTVIEW_PLATFORM_ABI_HOST_STRING_H

#include <stdint.h>

class PlatformString {
 public:
  PlatformString() { storage_.characters[0] = '\0'; }
  PlatformString(const char* bytes, uint32_t length);
  PlatformString(const PlatformString& other);
  PlatformString& operator=(const PlatformString&) = delete;
  ~PlatformString();

  const char* Data() const { return OnHeap() ? storage_.heap : storage_.characters; }
  uint32_t Size() const { return size_; }
  uint32_t Capacity() const { return capacity_; }
  bool Equals(const char* bytes, uint32_t length) const;

  // What a host does with a string it got back: replace, lengthen, give back spare storage.
  void Assign(const char* bytes, uint32_t length);
  void Append(char byte, uint32_t count);
  void ShrinkToFit();

  // Whether the string keeps the library's rules: a terminated size within the capacity, and
  // heap storage that is a live block of ucrtbase.dll's heap, laid out by the big-block rule.
  bool Valid() const;

 private:
  static constexpr uint32_t kInlineCapacity = 15;
  bool OnHeap() const { return capacity_ > kInlineCapacity; }
  char* Characters() { return OnHeap() ? storage_.heap : storage_.characters; }
  void Reallocate(uint32_t capacity);

  union {
    char characters[kInlineCapacity + 1];
    char* heap;
  } storage_;
  uint32_t size_ = 0;
  uint32_t capacity_ = kInlineCapacity;
};

static_assert(sizeof(PlatformString) == 24, "the platform's std::string on x86");

#endif  // AVROOTVIEW_TESTS_ROOTVIEW_PLATFORM_ABI_HOST_STRING_H
