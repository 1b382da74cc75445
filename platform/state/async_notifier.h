// The base class of holders whose value is computed asynchronously.
#pragma once

#include "platform/async/future.h"
#include "platform/state/async_value.h"
#include "platform/state/notifier_base.h"

namespace torvane::state {

// A holder object whose value is an AsyncValue<S>: build() gives a future of the first value,
// and runs again, on the same object, after every invalidation. It may hold Ref and itself
// across its awaits: both stay alive until its future completes.
template <class S>
class AsyncNotifier : public detail::NotifierBase<AsyncValue<S>> {
 public:
  using StateType = S;

  virtual async::Future<S> build() = 0;
};

}  // namespace torvane::state
