/*
 * Tracks one keep-alive hold on an element's current computation through a shared state that
 * records whether it was closed.
 */
#include "platform/state/keep_alive_link.h"

#include <utility>

#include "platform/state/element.h"

namespace torvane::state {

KeepAliveLink::KeepAliveLink(std::weak_ptr<detail::ElementBase> element, std::uint64_t generation)
    : state_(std::make_shared<State>(State{std::move(element), generation, false})) {}

void KeepAliveLink::close() const {
  if (!state_ || state_->closed) return;
  state_->closed = true;
  // After the element is gone, nothing more happens. The stored generation lets the element ignore
  // links from discarded computations.
  if (auto element = state_->element.lock()) element->closeKeepAliveLink(state_->generation);
}

}  // namespace torvane::state
