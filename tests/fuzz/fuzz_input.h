// A fuzzer's bytes read as numbers, little-endian; past the end every read gives zero, so any
// input, however short, is a complete sequence of calls.
#ifndef AVROOTVIEW_TESTS_FUZZ_FUZZ_INPUT_H
#define AVROOTVIEW_TESTS_FUZZ_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace korvane::av::fuzzing {

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool Empty() const { return offset_ >= size_; }

  uint8_t Byte() { return Empty() ? 0 : data_[offset_++]; }
  uint16_t U16() { return static_cast<uint16_t>(Read(2)); }
  uint32_t U32() { return static_cast<uint32_t>(Read(4)); }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  int64_t I64() { return static_cast<int64_t>(Read(8)); }

  // Up to `count` bytes, fewer when the input ends first; zero bytes included.
  std::string Bytes(size_t count) {
    const size_t taken = Empty() ? 0 : (count < size_ - offset_ ? count : size_ - offset_);
    std::string bytes(reinterpret_cast<const char*>(data_ + offset_), taken);
    offset_ += taken;
    return bytes;
  }

 private:
  uint64_t Read(int bytes) {
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= uint64_t{Byte()} << (8 * i);
    return value;
  }

  const uint8_t* data_;
  size_t size_;
  size_t offset_ = 0;
};

}  // namespace korvane::av::fuzzing

#endif  // AVROOTVIEW_TESTS_FUZZ_FUZZ_INPUT_H
