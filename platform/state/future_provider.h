// Providers whose value comes from a future.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/async/future.h"
#include "platform/state/async_element.h"
#include "platform/state/async_value.h"
#include "platform/state/provider_base.h"
#include "platform/state/ref.h"

namespace torvane::state {

template <class T>
class FutureProvider;

namespace detail {

template <class T>
class FutureProviderElement : public AsyncElement<T> {
 public:
  FutureProviderElement(ProviderContainer& container, const FutureProvider<T>& provider)
      : AsyncElement<T>(container, provider), provider_(provider) {}

 protected:
  async::Future<T> startComputation(Ref& ref) override { return provider_.compute(ref); }

 private:
  const FutureProvider<T>& provider_;
};

}  // namespace detail

// A value computed asynchronously; read as an AsyncValue<T>. The Ref given to the computation
// stays valid until the returned future completes, so a coroutine may hold it by reference.
template <class T>
class FutureProvider : public ProviderBase {
 public:
  using Result = T;
  using Value = AsyncValue<T>;
  using Element = detail::FutureProviderElement<T>;
  using Compute = std::function<async::Future<T>(Ref&)>;

  FutureProvider(std::string name, Compute compute, Lifetime lifetime = Lifetime::keepAlive)
      : ProviderBase(std::move(name), lifetime), compute_(std::move(compute)) {}

  async::Future<T> compute(Ref& ref) const { return compute_(ref); }

  std::shared_ptr<detail::ElementBase> createElement(ProviderContainer& container) const override {
    return std::make_shared<Element>(container, *this);
  }

 private:
  Compute compute_;
};

}  // namespace torvane::state
