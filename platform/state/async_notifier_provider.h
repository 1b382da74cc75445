// The provider of an asynchronous holder object.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/async/failure.h"
#include "platform/async/future.h"
#include "platform/state/async_element.h"
#include "platform/state/async_notifier.h"
#include "platform/state/async_value.h"
#include "platform/state/provider_base.h"
#include "platform/state/ref.h"

namespace torvane::state {

template <class N>
class AsyncNotifierProvider;

namespace detail {

template <class N>
class AsyncNotifierElement : public AsyncElement<typename N::StateType> {
 public:
  using State = typename N::StateType;

  AsyncNotifierElement(ProviderContainer& container, const AsyncNotifierProvider<N>& provider)
      : AsyncElement<State>(container, provider), provider_(provider) {}

  N& notifier() {
    this->ensureFresh();
    if (!notifier_) throw async::StateError("Notifier of " + this->name() + " was not created");
    return *notifier_;
  }

 protected:
  async::Future<State> startComputation(Ref&) override {
    if (!notifier_) {
      notifier_ = provider_.create();
      NotifierAttachment<AsyncValue<State>>::attach(
          *notifier_,
          std::static_pointer_cast<ValueElement<AsyncValue<State>>>(this->shared_from_this()));
    }
    async::Future<State> computation = notifier_->build();
    // A build still awaiting when the provider is disposed keeps its object until it ends.
    computation.then([notifier = notifier_](const async::Future<State>&) {});
    return computation;
  }

 private:
  const AsyncNotifierProvider<N>& provider_;
  std::shared_ptr<N> notifier_;
};

}  // namespace detail

// Publishes the AsyncValue of an AsyncNotifier N; the same N object lives as long as the
// provider's state.
template <class N>
class AsyncNotifierProvider : public ProviderBase {
 public:
  using NotifierType = N;
  using Result = typename N::StateType;
  using Value = AsyncValue<Result>;
  using Element = detail::AsyncNotifierElement<N>;
  using Factory = std::function<std::shared_ptr<N>()>;

  explicit AsyncNotifierProvider(std::string name, Lifetime lifetime = Lifetime::keepAlive)
      : AsyncNotifierProvider(
            std::move(name), [] { return std::make_shared<N>(); }, lifetime) {}

  AsyncNotifierProvider(std::string name, Factory factory, Lifetime lifetime = Lifetime::keepAlive)
      : ProviderBase(std::move(name), lifetime), factory_(std::move(factory)) {}

  std::shared_ptr<N> create() const { return factory_(); }

  std::shared_ptr<detail::ElementBase> createElement(ProviderContainer& container) const override {
    return std::make_shared<Element>(container, *this);
  }

 private:
  Factory factory_;
};

}  // namespace torvane::state
