// What a provider's computation reaches other providers through.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/async/clock.h"
#include "platform/async/future.h"
#include "platform/state/element.h"
#include "platform/state/keep_alive_link.h"
#include "platform/state/provider_container.h"

namespace torvane::state {

// What one computation of a provider uses to reach others. It belongs to that computation:
// once the provider is recomputed or disposed, every use but mounted() is a StateError, so a
// stale coroutine stops at its next step.
class Ref {
 public:
  Ref(ProviderContainer& container, std::weak_ptr<detail::ElementBase> element,
      std::uint64_t generation);

  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;

  // False once this computation was replaced or its provider disposed.
  bool mounted() const;

  // The value of another provider; a change of it recomputes this one.
  template <class P>
  typename P::Value watch(const P& provider) {
    auto& dependency = dependOn(provider, detail::DependencyKind::value);
    return dependency.readValue();
  }

  // The settled result of a future provider; a new computation of it recomputes this one.
  template <class P>
  async::Future<typename P::Result> watchFuture(const P& provider) {
    auto& dependency = dependOn(provider, detail::DependencyKind::future);
    return dependency.futureValue();
  }

  // Without dependency.
  template <class P>
  typename P::Value read(const P& provider) {
    requireMounted();
    return container_.read(provider);
  }

  template <class P>
  async::Future<typename P::Result> readFuture(const P& provider) {
    requireMounted();
    return container_.readFuture(provider);
  }

  template <class P>
  async::Future<typename P::Result> readNextOutcome(const P& provider) {
    requireMounted();
    return container_.readNextOutcome(provider);
  }

  template <class P>
  typename P::NotifierType& notifier(const P& provider) {
    requireMounted();
    return container_.notifier(provider);
  }

  // A listener that ends with this computation.
  template <class P>
  void listen(const P& provider,
              std::function<void(const typename P::Value& previous, const typename P::Value& next)>
                  listener) {
    std::shared_ptr<detail::ElementBase> self = requireMounted();
    self->addComputationSubscription(container_.listen(provider, std::move(listener)));
  }

  void invalidate(const ProviderBase& provider);
  void invalidateSelf();
  // Runs when this computation is discarded: on invalidation, recompute or disposal.
  void onDispose(std::function<void()> disposer);
  // Keeps an auto-dispose provider alive while the link is open.
  KeepAliveLink keepAlive();
  async::Clock& clock() const;

 private:
  std::shared_ptr<detail::ElementBase> requireMounted() const;

  template <class P>
  typename P::Element& dependOn(const P& provider, detail::DependencyKind kind) {
    std::shared_ptr<detail::ElementBase> self = requireMounted();
    auto& dependency = container_.elementFor(provider);
    if (&dependency == self.get()) {
      throw async::StateError("Provider " + provider.name() + " depends on itself");
    }
    // Brought up to date before the link exists, so its own recompute does not count as a
    // change for the computation that is reading it.
    dependency.ensureFresh();
    self->addDependency(dependency, kind);
    return dependency;
  }

  ProviderContainer& container_;
  std::weak_ptr<detail::ElementBase> element_;
  std::uint64_t generation_;
};

}  // namespace torvane::state
