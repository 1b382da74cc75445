// Runs each call on a worker thread. Calls may block for a long time (a sign-in, a transfer), so the
// pool grows whenever every worker is busy instead of queueing behind them.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace torvane::native {

class WorkerPool {
 public:
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Returns false once the pool has been stopped.
  bool submit(std::function<void()> job);
  // Ends the pool: queued calls are dropped, idle workers end, busy ones end after their call.
  void stop();

  static WorkerPool& shared();

 private:
  WorkerPool() = default;
  void workerLoop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  size_t idle_ = 0;
  size_t running_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace torvane::native
