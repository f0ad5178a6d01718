/*
 * Places each buffer at the end of its accessible pages, so that the byte after it is the guard
 * page's first.
 */
#include "support/guarded_bytes.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "support/guard_pages.h"

namespace korvane::av::testing {

GuardedBytes::GuardedBytes(size_t size, uint8_t fill)
    : pages_((size + PageSize() - 1) / PageSize()), size_(size) {
  block_ = MapGuardedPages(pages_);
  // With 4096-byte pages, 4097 bytes take 2 pages and start at offset 4095; size 0 takes none, and
  // data_ is the guard page itself.
  data_ = block_ + pages_ * PageSize() - size_;
  std::memset(data_, fill, size_);
}

GuardedBytes::GuardedBytes(const GuardedBytes& other) : GuardedBytes(other.size_) {
  std::copy(other.begin(), other.end(), data_);
}

GuardedBytes::GuardedBytes(GuardedBytes&& other) noexcept
    : block_(std::exchange(other.block_, nullptr)),
      pages_(std::exchange(other.pages_, 0)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

// The by-value parameter is already a copy or a moved buffer; after the swaps its destructor
// unmaps the old pages.
GuardedBytes& GuardedBytes::operator=(GuardedBytes other) noexcept {
  std::swap(block_, other.block_);
  std::swap(pages_, other.pages_);
  std::swap(data_, other.data_);
  std::swap(size_, other.size_);
  return *this;
}

GuardedBytes::~GuardedBytes() {
  if (block_ != nullptr) UnmapGuardedPages(block_, pages_);
}

bool GuardedBytes::operator==(const GuardedBytes& other) const {
  return std::equal(begin(), end(), other.begin(), other.end());
}

}  // namespace korvane::av::testing
