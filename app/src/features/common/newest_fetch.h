// The state of a screen that fetches one kind of data again and again (on a button, a timer or a
// changed setting): the last data, whether a fetch runs, the last failure. Only the reply to the
// newest fetch counts, and none counts once the owner is gone.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "app/src/state/common/latest_request.h"
#include "platform/async/failure.h"
#include "platform/async/future.h"
#include "platform/ui/alive_token.h"

namespace torvane::app::features::common {

template <class T>
class NewestFetch {
 public:
  struct State {
    // The last data; a failure leaves it.
    std::optional<T> data;
    bool loading = false;
    // The printed form of the last failure; cleared when a fetch starts.
    std::optional<std::string> error;
  };

  // `changed` runs after every change, told whether new data arrived.
  explicit NewestFetch(std::function<void(bool newData)> changed) : changed_(std::move(changed)) {}

  NewestFetch(const NewestFetch&) = delete;
  NewestFetch& operator=(const NewestFetch&) = delete;

  const State& state() const { return state_; }

  // Marks the fetch as running at once, and applies `reply` when it arrives, unless a newer fetch
  // was started meanwhile.
  void start(async::Future<T> reply) {
    const std::uint64_t ticket = latest_.start();
    state_.loading = true;
    state_.error.reset();
    changed_(false);
    async::spawn(apply(alive_.token(), ticket, std::move(reply)), "fetch");
  }

  // Forgets the data first, when it was about another source (say, another port).
  void startAfresh(async::Future<T> reply) {
    state_.data.reset();
    start(std::move(reply));
  }

 private:
  async::Future<void> apply(ui::AliveToken alive, std::uint64_t ticket, async::Future<T> reply) {
    std::optional<T> data;
    std::string failure;
    try {
      data.emplace(co_await reply);
    } catch (...) {
      failure = async::printedForm(std::current_exception());
    }
    if (!ui::isAlive(alive) || !latest_.isNewest(ticket)) co_return;
    state_.loading = false;
    const bool arrived = data.has_value();
    if (arrived) {
      state_.data = std::move(data);
    } else {
      state_.error = std::move(failure);
    }
    changed_(arrived);
  }

  std::function<void(bool)> changed_;
  State state_;
  state::LatestRequest latest_;
  ui::AliveFlag alive_;
};

}  // namespace torvane::app::features::common
