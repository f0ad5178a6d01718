// Test buffers whose last byte is followed by a page the process may not touch, as fence
// allocations have it: a read or a write one byte past the end faults at once, in every build
// and under Wine, with or without a sanitizer watching.
#ifndef AVROOTVIEW_TESTS_SUPPORT_GUARDED_BYTES_H
#define AVROOTVIEW_TESTS_SUPPORT_GUARDED_BYTES_H

#include <cstddef>
#include <cstdint>

namespace korvane::av::testing {

class GuardedBytes {
 public:
  // `size` bytes, each set to `fill`.
  explicit GuardedBytes(size_t size, uint8_t fill = 0);
  // A guarded buffer of its own, holding the same bytes.
  GuardedBytes(const GuardedBytes& other);
  GuardedBytes(GuardedBytes&& other) noexcept;
  GuardedBytes& operator=(GuardedBytes other) noexcept;
  ~GuardedBytes();

  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  uint8_t* begin() { return data_; }
  uint8_t* end() { return data_ + size_; }
  const uint8_t* begin() const { return data_; }
  const uint8_t* end() const { return data_ + size_; }
  uint8_t& operator[](size_t i) { return data_[i]; }
  const uint8_t& operator[](size_t i) const { return data_[i]; }

  bool operator==(const GuardedBytes& other) const;
  bool operator!=(const GuardedBytes& other) const { return !(*this == other); }

 private:
  uint8_t* block_ = nullptr;  // the pages mapped, the guard page last
  size_t pages_ = 0;          // readable and writable pages before the guard
  uint8_t* data_ = nullptr;   // the bytes, ending where the guard page begins
  size_t size_ = 0;
};

}  // namespace korvane::av::testing

#endif  // AVROOTVIEW_TESTS_SUPPORT_GUARDED_BYTES_H
