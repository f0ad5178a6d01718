// Working storage for the scaled transfers of a drawing layer that keeps none with its bitmaps:
// one store for each transfer running at the moment, taken and given back, so that a steady
// stream allocates nothing and threads never share one.
#ifndef AVROOTVIEW_COMPOSE_DRAWING_DIB_SCRATCH_POOL_H
#define AVROOTVIEW_COMPOSE_DRAWING_DIB_SCRATCH_POOL_H

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "compose/drawing/soft/dib/dib_scratch.h"

namespace korvane::av::drawing {

class DibScratchPool {
 public:
  // A store for the holder alone, back in the pool when the lease ends.
  class Lease {
   public:
    Lease(DibScratchPool& pool, std::unique_ptr<soft::DibScratch> scratch)
        : pool_(pool), scratch_(std::move(scratch)) {}
    ~Lease() { pool_.GiveBack(std::move(scratch_)); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    soft::DibScratch& operator*() const { return *scratch_; }

   private:
    DibScratchPool& pool_;
    std::unique_ptr<soft::DibScratch> scratch_;
  };

  // May throw when a new store is needed and memory runs out.
  Lease Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (idle_.empty()) {
      // Room for every store there is, so that giving one back never allocates.
      idle_.reserve(made_ + 1);
      auto scratch = std::make_unique<soft::DibScratch>();
      ++made_;
      return Lease(*this, std::move(scratch));
    }
    std::unique_ptr<soft::DibScratch> scratch = std::move(idle_.back());
    idle_.pop_back();
    return Lease(*this, std::move(scratch));
  }

 private:
  void GiveBack(std::unique_ptr<soft::DibScratch> scratch) {
    std::lock_guard<std::mutex> lock(mutex_);
    idle_.push_back(std::move(scratch));
  }

  std::mutex mutex_;
  std::vector<std::unique_ptr<soft::DibScratch>> idle_;
  size_t made_ = 0;
};

}  // namespace korvane::av::drawing

#endif  // AVROOTVIEW_COMPOSE_DRAWING_DIB_SCRATCH_POOL_H
