// The provider of a holder object.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/async/failure.h"
#include "platform/state/notifier.h"
#include "platform/state/provider_base.h"
#include "platform/state/ref.h"
#include "platform/state/value_element.h"

namespace torvane::state {

template <class N>
class NotifierProvider;

namespace detail {

template <class N>
class NotifierElement : public ValueElement<typename N::StateType> {
 public:
  using State = typename N::StateType;

  NotifierElement(ProviderContainer& container, const NotifierProvider<N>& provider)
      : ValueElement<State>(container, provider), provider_(provider) {}

  N& notifier() {
    this->ensureFresh();
    if (!notifier_) throw async::StateError("Notifier of " + this->name() + " was not created");
    return *notifier_;
  }

 protected:
  void performBuild(Ref&) override {
    try {
      if (!notifier_) {
        notifier_ = provider_.create();
        NotifierAttachment<State>::attach(
            *notifier_, std::static_pointer_cast<ValueElement<State>>(this->shared_from_this()));
      }
      this->setValue(notifier_->build());
    } catch (...) {
      this->setError(std::current_exception());
    }
  }

 private:
  const NotifierProvider<N>& provider_;
  std::shared_ptr<N> notifier_;
};

}  // namespace detail

// Publishes the value of a Notifier N; the same N object lives as long as the provider's state.
template <class N>
class NotifierProvider : public ProviderBase {
 public:
  using NotifierType = N;
  using Value = typename N::StateType;
  using Element = detail::NotifierElement<N>;
  using Factory = std::function<std::shared_ptr<N>()>;

  explicit NotifierProvider(std::string name, Lifetime lifetime = Lifetime::keepAlive)
      : NotifierProvider(
            std::move(name), [] { return std::make_shared<N>(); }, lifetime) {}

  NotifierProvider(std::string name, Factory factory, Lifetime lifetime = Lifetime::keepAlive)
      : ProviderBase(std::move(name), lifetime), factory_(std::move(factory)) {}

  std::shared_ptr<N> create() const { return factory_(); }

  std::shared_ptr<detail::ElementBase> createElement(ProviderContainer& container) const override {
    return std::make_shared<Element>(container, *this);
  }

 private:
  Factory factory_;
};

}  // namespace torvane::state
