/*
 * Shared by a reading thread, which calls measured for each page and finished at the end, and a
 * drawing thread that blocks in may_draw. All state is under one mutex, and each change wakes
 * every waiter.
 */
#include "pdf_check/content_meter.hpp"

namespace orvelle::pdf_check {

void ContentMeter::measured(std::size_t drawn_bytes) {
  {
    std::lock_guard lock(mutex_);
    ++pages_;
    // The total stops at limit_ + 1 without overflow, and nothing is added once it is past the
    // limit.
    if (drawn_ <= limit_) drawn_ = drawn_bytes > limit_ - drawn_ ? limit_ + 1 : drawn_ + drawn_bytes;
  }
  told_.notify_all();
}

void ContentMeter::finished() {
  {
    std::lock_guard lock(mutex_);
    finished_ = true;
  }
  told_.notify_all();
}

bool ContentMeter::may_draw(std::size_t index) {
  std::unique_lock lock(mutex_);
  told_.wait(lock, [&] { return finished_ || pages_ > index || drawn_ > limit_; });
  return drawn_ <= limit_ && (pages_ > index || finished_);
}

}  // namespace orvelle::pdf_check
