#include "system/allocator_tuning.hpp"

#include <malloc.h>

namespace orvelle {

namespace {

// A project of about 20 MB needs blocks of its own size (file text, output
// text) and a peak of about 100 MB for a load and a save. With glibc's
// defaults such blocks are mapped for each command and unmapped after it
// (or, once the sliding threshold has risen, trimmed off the heap top), and
// touching fresh pages again cost more than the parsing and writing did.
//
// Blocks up to 64 MiB come from the heap, where a freed one serves the next
// command; a larger one (a project over about 60 MB) is still mapped and
// returned as soon as it is freed, so one huge file leaves nothing behind.
// Setting the threshold also stops glibc's sliding threshold, which would
// otherwise change the behaviour after the first command.
constexpr int largest_heap_block = 64 << 20;
// After a command, up to 64 MiB of free memory stays at the heap top for the
// next one; whatever is free beyond that is given back. This bounds what an
// idle app holds (measured: about 25 MB more than with the defaults after a
// 20 MB project), instead of keeping the peak of the largest command ever.
constexpr int kept_free_memory = 64 << 20;

}  // namespace

void keep_large_blocks_between_commands() {
  ::mallopt(M_MMAP_THRESHOLD, largest_heap_block);
  // glibc trims once more than the threshold is free at the heap top, down
  // to the pad: so the top holds up to the bound, and no more. The pad also
  // makes the heap grow by that much address space at a time; pages nobody
  // touched cost no memory.
  ::mallopt(M_TRIM_THRESHOLD, kept_free_memory);
  ::mallopt(M_TOP_PAD, kept_free_memory);
}

}  // namespace orvelle
