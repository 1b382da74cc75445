// A read of the CLI's state that several calls ask for in a row. At start the installed check,
// the sign-in check, the account list and the first instance lists each need the accounts or an
// access token, and every CLI run costs about a second. One run answers every call made while it
// runs and for a few seconds after it ended, as long as the CLI is set up the same way
// (cliSetup()); commands that change the CLI's accounts forget the answer.
#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "native/src/core/native_errors.h"
#include "native/src/core/worker_pool.h"
#include "native/src/gcloud/gcloud_cli.h"

namespace torvane::native::gcloud {

template <class T>
class SharedCliRead {
 public:
  // Long enough for the reads of one start or of one account change, short enough that a change
  // made outside the application shows at the next look.
  static constexpr std::chrono::seconds kReusedFor{10};
  // A read made ahead serves the call it was made for even when the work before that call took
  // long (a large instance list on a slow network), but not for ever.
  static constexpr std::chrono::seconds kReadAheadKeptFor{120};

  using Clock = std::chrono::steady_clock;

  // `now` tells the time (tests pass their own).
  explicit SharedCliRead(std::function<T()> read,
                         std::function<Clock::time_point()> now = Clock::now)
      : read_(std::move(read)), now_(std::move(now)) {}
  SharedCliRead(const SharedCliRead&) = delete;
  SharedCliRead& operator=(const SharedCliRead&) = delete;

  // The answer of a read that runs or ended moments ago, else of a read made here and now. A
  // failed read throws its failure to every call it answers.
  T get() {
    const std::string setup = cliSetup();
    std::shared_ptr<std::promise<T>> reading;
    std::shared_future<T> answer;
    std::uint64_t generation = 0;
    {
      std::lock_guard lock(mutex_);
      if (const auto recent = recentLocked(setup)) {
        answer = *recent;
        entry_->unclaimedAhead = false;
      } else {
        reading = beginLocked(setup);
        answer = entry_->answer;
        generation = entry_->generation;
      }
    }
    if (reading) run(*reading, generation);
    return answer.get();
  }

  // Starts a read in the background, unless one runs or ended moments ago, for a call that comes
  // soon after.
  void readAhead() {
    const std::string setup = cliSetup();
    std::shared_ptr<std::promise<T>> reading;
    std::uint64_t generation = 0;
    {
      std::lock_guard lock(mutex_);
      if (recentLocked(setup)) return;
      reading = beginLocked(setup);
      entry_->unclaimedAhead = true;
      generation = entry_->generation;
    }
    const bool started = core::WorkerPool::shared().submit(
        [this, reading, generation] { run(*reading, generation); });
    if (!started) {
      reading->set_exception(
          std::make_exception_ptr(core::NativeErrorException("The native core is shutting down")));
      forget();
    }
  }

  // The next call reads anew; a read still running answers only the calls that joined it.
  void forget() {
    std::lock_guard lock(mutex_);
    entry_.reset();
  }

 private:
  struct Entry {
    std::shared_future<T> answer;
    std::string setup;
    std::uint64_t generation = 0;
    std::optional<Clock::time_point> endedAt;  // none while the read runs
    bool unclaimedAhead = false;               // made by readAhead() and no call took it yet
  };

  std::optional<std::shared_future<T>> recentLocked(const std::string& setup) const {
    if (!entry_ || entry_->setup != setup) return std::nullopt;
    const auto keptFor = entry_->unclaimedAhead ? kReadAheadKeptFor : kReusedFor;
    if (entry_->endedAt && now_() - *entry_->endedAt > keptFor) return std::nullopt;
    return entry_->answer;
  }

  std::shared_ptr<std::promise<T>> beginLocked(const std::string& setup) {
    auto promise = std::make_shared<std::promise<T>>();
    entry_ = Entry{promise->get_future().share(), setup, ++generations_, std::nullopt};
    return promise;
  }

  void run(std::promise<T>& promise, std::uint64_t generation) {
    try {
      promise.set_value(read_());
    } catch (...) {
      promise.set_exception(std::current_exception());
    }
    std::lock_guard lock(mutex_);
    if (entry_ && entry_->generation == generation) entry_->endedAt = now_();
  }

  const std::function<T()> read_;
  const std::function<Clock::time_point()> now_;
  std::mutex mutex_;
  std::optional<Entry> entry_;
  std::uint64_t generations_ = 0;
};

}  // namespace torvane::native::gcloud
