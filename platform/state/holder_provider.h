// What the providers of both kinds of holder object share: the one holder, made at the first build.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/async/failure.h"
#include "platform/state/notifier_base.h"
#include "platform/state/provider_base.h"
#include "platform/state/value_element.h"

namespace torvane::state::detail {

// The element of a holder N whose value is a V, built as `Base` builds: the same N object lives
// as long as the provider's state, attached to this element.
template <class N, class Base, class V>
class HolderElement : public Base {
 public:
  using Factory = std::function<std::shared_ptr<N>()>;

  HolderElement(ProviderContainer& container, const ProviderBase& provider, const Factory& factory)
      : Base(container, provider), factory_(factory) {}

  N& notifier() {
    this->ensureFresh();
    if (!notifier_) throw async::StateError("Notifier of " + this->name() + " was not created");
    return *notifier_;
  }

 protected:
  // The holder, made and attached at the first build.
  const std::shared_ptr<N>& holder() {
    if (!notifier_) {
      notifier_ = factory_();
      NotifierAttachment<V>::attach(
          *notifier_, std::static_pointer_cast<ValueElement<V>>(this->shared_from_this()));
    }
    return notifier_;
  }

 private:
  const Factory& factory_;
  std::shared_ptr<N> notifier_;
};

// Publishes the value V of a holder N through the element E.
template <class N, class E, class V>
class HolderProvider : public ProviderBase {
 public:
  using NotifierType = N;
  using Value = V;
  using Element = E;
  using Factory = std::function<std::shared_ptr<N>()>;

  explicit HolderProvider(std::string name, Lifetime lifetime = Lifetime::keepAlive)
      : HolderProvider(
            std::move(name), [] { return std::make_shared<N>(); }, lifetime) {}

  HolderProvider(std::string name, Factory factory, Lifetime lifetime = Lifetime::keepAlive)
      : ProviderBase(std::move(name), lifetime), factory_(std::move(factory)) {}

  std::shared_ptr<ElementBase> createElement(ProviderContainer& container) const override {
    return std::make_shared<Element>(container, *this, factory_);
  }

 private:
  Factory factory_;
};

}  // namespace torvane::state::detail
