// Runs each call on a worker thread. Calls may block for a long time (a sign-in, a transfer), so
// the pool grows whenever every worker is busy instead of queueing behind them.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace torvane::native::core {

class WorkerPool {
 public:
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Returns false once the pool has been closed.
  bool submit(std::function<void()> job);
  // Takes no call from here on and drops the queued ones; the running ones go on.
  void close();
  // Waits up to `limit` for the running calls to end (close() first) and joins the workers;
  // returns whether they all ended. Workers still busy then are left to end on their own.
  bool join(std::chrono::milliseconds limit);

  static WorkerPool& shared();

 private:
  WorkerPool() = default;
  void workerLoop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable ended_;
  std::deque<std::function<void()>> jobs_;
  size_t idle_ = 0;
  size_t running_ = 0;
  bool closed_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace torvane::native::core
