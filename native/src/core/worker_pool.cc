#include "native/src/core/worker_pool.h"

namespace torvane::native {

WorkerPool& WorkerPool::shared() {
  // Never destroyed: workers may still run while the process exits.
  static auto* pool = new WorkerPool();
  return *pool;
}

bool WorkerPool::submit(std::function<void()> job) {
  std::lock_guard lock(mutex_);
  if (stopping_) return false;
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
    while (jobs_.empty() && !stopping_) {
      ++idle_;
      wake_.wait(lock);
      --idle_;
    }
    if (jobs_.empty()) break;
    auto job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    job();
    lock.lock();
  }
  --running_;
}

void WorkerPool::stop() {
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
    jobs_.clear();
    threads.swap(threads_);
  }
  wake_.notify_all();
  // Idle workers end at once; one busy in a long call finishes it, and its reply is no longer posted.
  for (auto& t : threads) t.detach();
}

}  // namespace torvane::native
