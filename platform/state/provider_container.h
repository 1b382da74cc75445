// The container that holds the state of every provider read through it.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/async/clock.h"
#include "platform/async/future.h"
#include "platform/state/element.h"
#include "platform/state/provider_base.h"
#include "platform/state/subscription.h"

namespace torvane::state {

// Holds the state of every provider read through it: one per application, one per test.
// Recomputations that follow invalidations and disposals of unused auto-dispose providers run
// together in a microtask. UI thread only.
class ProviderContainer {
 public:
  explicit ProviderContainer(async::Clock& clock);
  // Disposes every provider's state, running its disposal work.
  ~ProviderContainer();

  ProviderContainer(const ProviderContainer&) = delete;
  ProviderContainer& operator=(const ProviderContainer&) = delete;

  async::Clock& clock() const { return clock_; }

  // The current value, computed if needed; rethrows a failure of a value or notifier provider.
  template <class P>
  typename P::Value read(const P& provider) {
    return elementFor(provider).readValue();
  }

  // Tells the listener of every change until the subscription ends.
  template <class P>
  Subscription listen(
      const P& provider,
      std::function<void(const typename P::Value& previous, const typename P::Value& next)>
          listener) {
    return elementFor(provider).addListener(std::move(listener));
  }

  // Tells the listener of every new value until the subscription ends.
  template <class P>
  Subscription watch(const P& provider,
                     std::function<void(const typename P::Value& next)> listener) {
    return listen(provider,
                  [listener = std::move(listener)](
                      const typename P::Value&, const typename P::Value& next) { listener(next); });
  }

  // The holder object of a notifier provider, built if needed.
  template <class P>
  typename P::NotifierType& notifier(const P& provider) {
    return elementFor(provider).notifier();
  }

  // The result of a future or async notifier provider, once it is settled.
  template <class P>
  async::Future<typename P::Result> readFuture(const P& provider) {
    return elementFor(provider).futureValue();
  }

  // The outcome of the provider's next attempt: its result, or the failure of that attempt even
  // when the provider retries it.
  template <class P>
  async::Future<typename P::Result> readNextOutcome(const P& provider) {
    return elementFor(provider).nextOutcome();
  }

  // Does nothing for a provider this container has not computed.
  void invalidate(const ProviderBase& provider);

  bool contains(const ProviderBase& provider) const;

 private:
  friend class Ref;
  friend class detail::ElementBase;

  template <class P>
  typename P::Element& elementFor(const P& provider) {
    return static_cast<typename P::Element&>(element(provider));
  }

  void scheduleRefresh(detail::ElementBase& element);
  void scheduleDisposalCheck(detail::ElementBase& element);
  detail::ElementBase& element(const ProviderBase& provider);
  void scheduleFlush();
  void flush();
  void refreshListened();
  void disposeUnused();

  async::Clock& clock_;
  std::unordered_map<const ProviderBase*, std::shared_ptr<detail::ElementBase>> elements_;
  std::vector<std::weak_ptr<detail::ElementBase>> refreshQueue_;
  std::vector<std::weak_ptr<detail::ElementBase>> disposalQueue_;
  bool flushPosted_ = false;
  bool disposing_ = false;
  // Lets a posted flush tell that the container is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace torvane::state
