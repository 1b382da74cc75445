/*
 * Each operation first checks that the Ref's computation is still current, comparing the
 * generation it was made with against the element's, and throws otherwise; mounted and
 * invalidateSelf instead treat a stale Ref quietly.
 */
#include "platform/state/ref.h"

#include <utility>

#include "platform/async/failure.h"

namespace torvane::state {

Ref::Ref(ProviderContainer& container, std::weak_ptr<detail::ElementBase> element,
         std::uint64_t generation)
    : container_(container), element_(std::move(element)), generation_(generation) {}

bool Ref::mounted() const {
  const std::shared_ptr<detail::ElementBase> element = element_.lock();
  return element && element->isCurrent(generation_);
}

std::shared_ptr<detail::ElementBase> Ref::requireMounted() const {
  std::shared_ptr<detail::ElementBase> element = element_.lock();
  if (!element || !element->isCurrent(generation_)) {
    throw async::StateError("Ref used after its computation was discarded");
  }
  return element;
}

void Ref::invalidate(const ProviderBase& provider) {
  // Called only for its check; the container ignores a provider it has not computed.
  requireMounted();
  container_.invalidate(provider);
}

void Ref::invalidateSelf() {
  // A stale Ref does nothing here rather than throwing.
  if (mounted()) requireMounted()->invalidate();
}

void Ref::onDispose(std::function<void()> disposer) {
  requireMounted()->addDisposer(std::move(disposer));
}

KeepAliveLink Ref::keepAlive() {
  return requireMounted()->openKeepAliveLink();
}

async::Clock& Ref::clock() const {
  return requireMounted()->container().clock();
}

}  // namespace torvane::state
