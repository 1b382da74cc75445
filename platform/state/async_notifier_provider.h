// The provider of a holder object whose value is computed asynchronously.
#pragma once

#include <memory>

#include "platform/async/future.h"
#include "platform/state/async_element.h"
#include "platform/state/async_notifier.h"
#include "platform/state/async_value.h"
#include "platform/state/holder_provider.h"
#include "platform/state/ref.h"

namespace torvane::state {

namespace detail {

template <class N>
class AsyncNotifierElement : public HolderElement<N, AsyncElement<typename N::StateType>,
                                                  AsyncValue<typename N::StateType>> {
 public:
  using State = typename N::StateType;
  using HolderElement<N, AsyncElement<State>, AsyncValue<State>>::HolderElement;

 protected:
  async::Future<State> startComputation(Ref&) override {
    const std::shared_ptr<N>& notifier = this->holder();
    async::Future<State> computation = notifier->build();
    // A build still awaiting when the provider is disposed keeps its object until it ends.
    computation.then([notifier](const async::Future<State>&) {});
    return computation;
  }
};

}  // namespace detail

// Publishes the AsyncValue of an AsyncNotifier N; the same N object lives as long as the
// provider's state.
template <class N>
class AsyncNotifierProvider : public detail::HolderProvider<N, detail::AsyncNotifierElement<N>,
                                                            AsyncValue<typename N::StateType>> {
 public:
  using Result = typename N::StateType;
  using detail::HolderProvider<N, detail::AsyncNotifierElement<N>,
                               AsyncValue<Result>>::HolderProvider;
};

}  // namespace torvane::state
