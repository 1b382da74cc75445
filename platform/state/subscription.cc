/*
 * Removes its listener from the element on close or destruction, holding the element only weakly
 * so an element already gone is skipped.
 */
#include "platform/state/subscription.h"

#include <utility>

#include "platform/state/element.h"

namespace torvane::state {

Subscription::Subscription(std::weak_ptr<detail::ElementBase> element, std::uint64_t listenerId)
    : element_(std::move(element)), listenerId_(listenerId) {}

Subscription::~Subscription() {
  close();
}

Subscription::Subscription(Subscription&& other) noexcept
    : element_(std::move(other.element_)), listenerId_(other.listenerId_) {
  // Emptying the source makes its destructor close nothing, so the listener is removed once.
  other.element_.reset();
}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    // The listener held before is removed before taking over the other one.
    close();
    element_ = std::move(other.element_);
    listenerId_ = other.listenerId_;
    other.element_.reset();
  }
  return *this;
}

void Subscription::close() {
  if (auto element = element_.lock()) element->removeListener(listenerId_);
  // Reset so a second close, or the destructor after close, does nothing.
  element_.reset();
}

}  // namespace torvane::state
