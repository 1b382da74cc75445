/*
 * Maps each provider's address to its element, made on first read, and batches follow-up work:
 * refreshes of invalidated elements and disposal checks of auto-dispose ones are queued as weak
 * pointers and run by one posted microtask. flush repeats both passes until neither queue has
 * entries, so work queued during a pass also runs. The destructor disposes every element and makes
 * an already posted flush do nothing.
 */
#include "platform/state/provider_container.h"

#include <exception>
#include <utility>

#include "platform/async/failure.h"
#include "platform/async/microtask.h"
#include "platform/async/unhandled_error.h"

namespace torvane::state {

ProviderContainer::ProviderContainer(async::Clock& clock) : clock_(clock) {}

ProviderContainer::~ProviderContainer() {
  // Set first, so reads during disposal work throw and scheduling is ignored.
  disposing_ = true;
  // Expiring the shared flag turns an already posted flush into a no-op.
  alive_.reset();
  for (auto& [provider, element] : elements_) element->dispose();
  elements_.clear();
}

void ProviderContainer::invalidate(const ProviderBase& provider) {
  const auto found = elements_.find(&provider);
  if (found != elements_.end()) found->second->invalidate();
}

bool ProviderContainer::contains(const ProviderBase& provider) const {
  return elements_.count(&provider) > 0;
}

detail::ElementBase& ProviderContainer::element(const ProviderBase& provider) {
  if (disposing_) throw async::StateError("Provider " + provider.name() + " read while disposing");
  const auto found = elements_.find(&provider);
  if (found != elements_.end()) return *found->second;
  std::shared_ptr<detail::ElementBase> created = provider.createElement(*this);
  detail::ElementBase& element = *created;
  elements_.emplace(&provider, std::move(created));
  // Read once and never listened, an auto-dispose provider goes again.
  if (provider.lifetime() == Lifetime::autoDispose) scheduleDisposalCheck(element);
  return element;
}

void ProviderContainer::scheduleRefresh(detail::ElementBase& element) {
  if (disposing_) return;
  refreshQueue_.push_back(element.weak_from_this());
  scheduleFlush();
}

void ProviderContainer::scheduleDisposalCheck(detail::ElementBase& element) {
  if (disposing_) return;
  disposalQueue_.push_back(element.weak_from_this());
  scheduleFlush();
}

void ProviderContainer::scheduleFlush() {
  if (flushPosted_) return;
  flushPosted_ = true;
  async::postMicrotask([this, alive = std::weak_ptr<bool>(alive_)] {
    if (alive.lock()) flush();
  });
}

void ProviderContainer::flush() {
  // Cleared first, so work queued while flushing posts another microtask.
  flushPosted_ = false;
  while (!refreshQueue_.empty() || !disposalQueue_.empty()) {
    refreshListened();
    disposeUnused();
  }
}

void ProviderContainer::refreshListened() {
  while (!refreshQueue_.empty()) {
    // Moved out before running, so elements queued by a recompute land in the emptied queue and
    // the outer loop picks them up.
    const std::vector<std::weak_ptr<detail::ElementBase>> due = std::move(refreshQueue_);
    refreshQueue_.clear();
    for (const std::weak_ptr<detail::ElementBase>& weak : due) {
      const std::shared_ptr<detail::ElementBase> element = weak.lock();
      // Skips elements gone, disposed, already fresh or no longer listened; a skipped dirty
      // element is recomputed on its next read.
      if (!element || element->isDisposed() || !element->isDirty() || !element->isListened()) {
        continue;
      }
      try {
        element->ensureFresh();
      } catch (...) {
        // A failing recompute is logged and the rest still run.
        async::logUnhandledError("recompute of " + element->name(), std::current_exception());
      }
    }
  }
}

void ProviderContainer::disposeUnused() {
  while (!disposalQueue_.empty()) {
    const std::vector<std::weak_ptr<detail::ElementBase>> candidates = std::move(disposalQueue_);
    disposalQueue_.clear();
    for (const std::weak_ptr<detail::ElementBase>& weak : candidates) {
      const std::shared_ptr<detail::ElementBase> element = weak.lock();
      // Checked at flush time, so a provider listened to after being queued stays.
      if (!element || !element->mayBeDisposed()) continue;
      element->dispose();
      // Dropping the entry lets the next read create a fresh element.
      elements_.erase(&element->provider());
    }
  }
}

}  // namespace torvane::state
