#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace orvelle::pdf_check {

// How much content a renderer goes through to draw each page, told page by
// page by the thread that reads the content to the thread that extracts the
// pages' text: that one draws a page only when the pages up to it stay
// within a limit, and never waits longer than the reading of those pages.
class ContentMeter {
 public:
  explicit ContentMeter(std::size_t limit) : limit_(limit) {}

  // The next page's content, in page order.
  void measured(std::size_t drawn_bytes);

  // No more pages will be told (all are, or the reading stopped).
  void finished();

  // Waits until page `index` (from 0) is told, or all are; true when the
  // pages up to it stay within the limit.
  bool may_draw(std::size_t index);

 private:
  std::mutex mutex_;
  std::condition_variable told_;
  const std::size_t limit_;
  std::size_t pages_ = 0;
  std::size_t drawn_ = 0;  // stops growing at the limit
  bool finished_ = false;
};

}  // namespace orvelle::pdf_check
