#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/async/future.h"
#include "platform/state/future_provider.h"
#include "platform/state/ref.h"

namespace torvane::state::testing {

// A future provider whose every computation waits for the test to complete it.
template <class T>
struct ControlledComputation {
  explicit ControlledComputation(std::string name, Lifetime lifetime = Lifetime::keepAlive)
      : provider(
            std::move(name),
            [this](Ref&) {
              pending.emplace_back();
              return pending.back().future();
            },
            lifetime) {}

  std::vector<async::Completer<T>> pending;
  FutureProvider<T> provider;
};

}  // namespace torvane::state::testing
