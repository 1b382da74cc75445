// An action a screen started, in two parts: what it changes in state the program shares (the
// holders, the stores, the cloud's state read again) is done to its end whether or not the screen
// is still shown; only the screen's own drawing of the outcome waits for the screen.
#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/async/failure.h"
#include "platform/async/future.h"
#include "platform/ui/alive_token.h"

namespace torvane::app::features::common {

// How an action ended: its value when it succeeded, its failure otherwise.
template <class T>
struct ActionEnd {
  std::optional<T> value;
  std::exception_ptr failure;

  std::string printedFailure() const { return async::printedForm(failure); }
};

template <>
struct ActionEnd<void> {
  std::exception_ptr failure;

  std::string printedFailure() const { return async::printedForm(failure); }
};

// Whether the screen that started an action is still there to draw its outcome.
using ScreenShown = std::function<bool()>;

inline ScreenShown whileAlive(ui::AliveToken screen) {
  return [screen = std::move(screen)] {
    return ui::isAlive(screen);
  };
}

// Awaits `action`; then `onState` (may be empty) applies its effect on shared state whatever
// became of the screen, and `onScreen` (may be empty) draws it while `shown` still says so.
// `onState` must reach nothing of the screen. Never fails itself: both steps see the failure.
template <class T>
async::Future<void> settleAction(async::Future<T> action, ScreenShown shown,
                                 std::function<void(const ActionEnd<T>&)> onState,
                                 std::function<void(const ActionEnd<T>&)> onScreen) {
  ActionEnd<T> end;
  try {
    if constexpr (std::is_void_v<T>) {
      co_await action;
    } else {
      end.value.emplace(co_await action);
    }
  } catch (...) {
    end.failure = std::current_exception();
  }
  if (onState) onState(end);
  if (onScreen && shown()) onScreen(end);
}

}  // namespace torvane::app::features::common
