// The base class of holders whose value is replaced whole.
#pragma once

#include "platform/state/notifier_base.h"

namespace torvane::state {

// A holder object whose value S is replaced whole through setState. build() gives the value
// at first use and again, on the same object, after every invalidation.
template <class S>
class Notifier : public detail::NotifierBase<S> {
 public:
  using StateType = S;

  virtual S build() = 0;
};

}  // namespace torvane::state
