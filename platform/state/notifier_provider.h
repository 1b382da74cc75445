// The provider of a holder object whose value is replaced whole.
#pragma once

#include <exception>

#include "platform/state/holder_provider.h"
#include "platform/state/notifier.h"
#include "platform/state/ref.h"
#include "platform/state/value_element.h"

namespace torvane::state {

namespace detail {

template <class N>
class NotifierElement
    : public HolderElement<N, ValueElement<typename N::StateType>, typename N::StateType> {
 public:
  using HolderElement<N, ValueElement<typename N::StateType>, typename N::StateType>::HolderElement;

 protected:
  void performBuild(Ref&) override {
    try {
      this->setValue(this->holder()->build());
    } catch (...) {
      this->setError(std::current_exception());
    }
  }
};

}  // namespace detail

// Publishes the value of a Notifier N; the same N object lives as long as the provider's state.
template <class N>
class NotifierProvider
    : public detail::HolderProvider<N, detail::NotifierElement<N>, typename N::StateType> {
 public:
  using detail::HolderProvider<N, detail::NotifierElement<N>,
                               typename N::StateType>::HolderProvider;
};

}  // namespace torvane::state
