// Providers of a value computed from other providers.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/state/provider_base.h"
#include "platform/state/ref.h"
#include "platform/state/value_element.h"

namespace torvane::state {

template <class T>
class Provider;

namespace detail {

// Each build runs the provider's compute with this computation's Ref and stores either its result
// or the exception it threw, so a failing compute becomes the element's error instead of escaping
// the build.
template <class T>
class ProviderElement : public ValueElement<T> {
 public:
  ProviderElement(ProviderContainer& container, const Provider<T>& provider)
      : ValueElement<T>(container, provider), provider_(provider) {}

 protected:
  void performBuild(Ref& ref) override {
    try {
      this->setValue(provider_.compute(ref));
    } catch (...) {
      this->setError(std::current_exception());
    }
  }

 private:
  // A reference: the provider must outlive this element, whose container finds it by the
  // provider's address.
  const Provider<T>& provider_;
};

}  // namespace detail

// A value computed from other providers.
template <class T>
class Provider : public ProviderBase {
 public:
  using Value = T;
  using Element = detail::ProviderElement<T>;
  using Compute = std::function<T(Ref&)>;

  // Defaults to keepAlive, so the state stays after its last listener unless autoDispose is given.
  Provider(std::string name, Compute compute, Lifetime lifetime = Lifetime::keepAlive)
      : ProviderBase(std::move(name), lifetime), compute_(std::move(compute)) {}

  T compute(Ref& ref) const { return compute_(ref); }

  // Called by a container on the first read of this provider through it; the element refers back
  // to this provider.
  std::shared_ptr<detail::ElementBase> createElement(ProviderContainer& container) const override {
    return std::make_shared<Element>(container, *this);
  }

 private:
  Compute compute_;
};

}  // namespace torvane::state
