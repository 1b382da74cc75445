/*
 * Admits callers to runProcess in arrival order by tickets: each waits until its ticket is next
 * and a slot is free, then takes the slot.
 */
#include "native/src/process/process_slots.h"

namespace torvane::native::process {

ProcessResult ProcessSlots::run(const std::vector<std::string>& argv,
                                const ProcessOptions& options) {
  {
    std::unique_lock lock(mutex_);
    const uint64_t ticket = nextTicket_++;
    released_.wait(lock, [&] { return ticket == nextServed_ && free_ > 0; });
    --free_;
    ++nextServed_;
  }
  // The next in line may take another free slot at once.
  released_.notify_all();
  // Gives the slot back when runProcess returns or throws, and wakes the waiters.
  struct Release {
    ProcessSlots& slots;
    ~Release() {
      {
        std::lock_guard lock(slots.mutex_);
        ++slots.free_;
      }
      slots.released_.notify_all();
    }
  } release{*this};
  return runProcess(argv, options);
}

}  // namespace torvane::native::process
