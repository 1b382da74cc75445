#include "native/src/core/worker_pool.h"

namespace torvane::native::core {

WorkerPool& WorkerPool::shared() {
  // Never destroyed: a worker left running at shutdown may still use it while the process exits.
  static auto* pool = new WorkerPool();
  return *pool;
}

bool WorkerPool::submit(std::function<void()> job) {
  std::lock_guard lock(mutex_);
  if (closed_) return false;
  jobs_.push_back(std::move(job));
  if (idle_ >= jobs_.size()) {
    wake_.notify_one();
  } else {
    ++running_;
    threads_.emplace_back([this] { workerLoop(); });
  }
  return true;
}

void WorkerPool::workerLoop() {
  std::unique_lock lock(mutex_);
  while (true) {
    while (jobs_.empty() && !closed_) {
      ++idle_;
      wake_.wait(lock);
      --idle_;
    }
    if (jobs_.empty()) break;
    auto job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    job();
    // The job's captures go before the worker counts as ended.
    job = nullptr;
    lock.lock();
  }
  --running_;
  ended_.notify_all();
}

void WorkerPool::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
}

bool WorkerPool::join(std::chrono::milliseconds limit) {
  std::vector<std::thread> threads;
  bool allEnded;
  {
    std::unique_lock lock(mutex_);
    allEnded = ended_.wait_for(lock, limit, [&] { return running_ == 0; });
    threads.swap(threads_);
  }
  for (auto& thread : threads) {
    if (allEnded) {
      thread.join();
    } else {
      thread.detach();
    }
  }
  return allEnded;
}

}  // namespace torvane::native::core
