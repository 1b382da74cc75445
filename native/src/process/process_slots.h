// Bounds how many programs of one kind run at once: the rest wait for a free slot, in the order
// they came. Only the programs that go through it wait; nothing else does.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "native/src/process/process_runner.h"

namespace torvane::native::process {

class ProcessSlots {
 public:
  explicit ProcessSlots(size_t slots) : free_(slots) {}
  ProcessSlots(const ProcessSlots&) = delete;
  ProcessSlots& operator=(const ProcessSlots&) = delete;

  // runProcess once a slot is free; the time-out counts from the program's start.
  ProcessResult run(const std::vector<std::string>& argv, const ProcessOptions& options);

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  size_t free_;
  uint64_t nextTicket_ = 0;
  uint64_t nextServed_ = 0;
};

}  // namespace torvane::native::process
