/*
 * Keeps the lifecycle of one provider's state. ensureFresh brings dependencies up to date and
 * rebuilds when dirty. build starts a new generation and a new Ref. invalidate, refresh and
 * dispose first discard the current computation: this bumps the generation, unlinks dependencies,
 * runs disposers and offers the element for disposal. Links go both ways, with the dependant
 * holding dependencies_ and the dependency holding value or future dependants. Losing a listener,
 * a dependant or a keep-alive link can make an autoDispose element a disposal candidate.
 */
#include "platform/state/element.h"

#include <exception>
#include <utility>

#include "platform/async/failure.h"
#include "platform/async/unhandled_error.h"
#include "platform/state/provider_container.h"
#include "platform/state/ref.h"

namespace torvane::state::detail {

ElementBase::ElementBase(ProviderContainer& container, const ProviderBase& provider)
    : container_(container), provider_(provider) {}

ElementBase::~ElementBase() = default;

void ElementBase::ensureFresh() {
  if (disposed_) throw async::StateError("Provider " + name() + " was disposed");
  // Reached when a computation reads its own provider, directly or through a chain of
  // dependencies.
  if (building_) throw async::StateError("Provider " + name() + " depends on itself");
  if (!dirty_) {
    // A dependency invalidated but not yet recomputed may still change this one's value.
    const std::vector<ElementBase*> dependencies(dependencies_.begin(), dependencies_.end());
    // Iterates a copy, because a dependency that rebuilds may invalidate this element, and
    // discarding its computation empties dependencies_. Once dirty, the loop stops, since this
    // element rebuilds anyway.
    for (ElementBase* dependency : dependencies) {
      dependency->ensureFresh();
      if (dirty_) break;
    }
  }
  if (dirty_) build();
}

void ElementBase::build() {
  // Cleared before computing, so reads made during the computation do not start another build.
  dirty_ = false;
  ++generation_;
  ref_ = std::make_shared<Ref>(container_, weak_from_this(), generation_);
  building_ = true;
  struct BuildingReset {
    bool& building;
    ~BuildingReset() { building = false; }
  } reset{building_};
  performBuild(*ref_);
}

void ElementBase::invalidate() {
  // An already dirty element already has a refresh scheduled, so repeated invalidations cost one
  // recompute.
  if (disposed_ || dirty_) return;
  discardComputation();
  dirty_ = true;
  container_.scheduleRefresh(*this);
}

void ElementBase::refresh() {
  if (disposed_) return;
  // When dirty, invalidate has already discarded the computation, so it is not discarded twice.
  if (!dirty_) discardComputation();
  dirty_ = true;
  build();
}

void ElementBase::dispose() {
  if (disposed_) return;
  discardComputation();
  disposed_ = true;
  onDisposed();
}

bool ElementBase::isListened() const {
  return listenerCount_ > 0 || !valueDependents_.empty() || !futureDependents_.empty();
}

bool ElementBase::mayBeDisposed() const {
  return provider_.lifetime() == Lifetime::autoDispose && !disposed_ && !isListened() &&
         keepAliveLinks_ == 0;
}

// Also false while dirty, so a result that arrives after an invalidation is dropped even before
// the next build.
bool ElementBase::isCurrent(std::uint64_t generation) const {
  return !disposed_ && !dirty_ && generation_ == generation;
}

Ref& ElementBase::currentRef() const {
  if (!ref_ || disposed_) throw async::StateError("Provider " + name() + " is not computed");
  return *ref_;
}

// Sets make repeated reads link once. A dependency read both by value and by future sits in both
// dependant sets.
void ElementBase::addDependency(ElementBase& dependency, DependencyKind kind) {
  dependencies_.insert(&dependency);
  if (kind == DependencyKind::value) {
    dependency.valueDependents_.insert(this);
  } else {
    dependency.futureDependents_.insert(this);
  }
}

void ElementBase::addDisposer(std::function<void()> disposer) {
  disposers_.push_back(std::move(disposer));
}

void ElementBase::addComputationSubscription(Subscription subscription) {
  computationSubscriptions_.push_back(std::move(subscription));
}

KeepAliveLink ElementBase::openKeepAliveLink() {
  ++keepAliveLinks_;
  return KeepAliveLink(weak_from_this(), generation_);
}

void ElementBase::closeKeepAliveLink(std::uint64_t generation) {
  // Links from a discarded computation carry an older generation. Their count was already zeroed,
  // so they are ignored here.
  if (generation != generation_ || keepAliveLinks_ == 0) return;
  --keepAliveLinks_;
  offerForDisposal();
}

void ElementBase::notifyDependents(DependencyKind kind) {
  const std::set<ElementBase*>& dependents =
      kind == DependencyKind::value ? valueDependents_ : futureDependents_;
  // Each invalidated dependant unlinks itself, so the set changes while this runs.
  const std::vector<ElementBase*> snapshot(dependents.begin(), dependents.end());
  for (ElementBase* dependent : snapshot) dependent->invalidate();
}

void ElementBase::listenerAdded() {
  ++listenerCount_;
}

void ElementBase::listenerRemoved() {
  --listenerCount_;
  offerForDisposal();
}

void ElementBase::discardComputation() {
  // Every Ref and pending result of the computation being discarded is stale from here on.
  ++generation_;
  // Pairs with the generation bump, which makes closes from older links ignored.
  keepAliveLinks_ = 0;
  computationSubscriptions_.clear();
  // Moved out before the loop, because removeDependent and the disposers may run code that touches
  // these containers.
  const std::set<ElementBase*> dependencies = std::move(dependencies_);
  dependencies_.clear();
  for (ElementBase* dependency : dependencies) dependency->removeDependent(*this);
  std::vector<std::function<void()>> disposers = std::move(disposers_);
  disposers_.clear();
  for (std::function<void()>& disposer : disposers) {
    try {
      disposer();
    } catch (...) {
      // Logged rather than rethrown, so one failing disposer does not stop the rest.
      async::logUnhandledError("onDispose of " + name(), std::current_exception());
    }
  }
  onComputationDiscarded();
  offerForDisposal();
}

void ElementBase::removeDependent(ElementBase& dependent) {
  // The link's kind is not known here, so both sets are cleared.
  valueDependents_.erase(&dependent);
  futureDependents_.erase(&dependent);
  offerForDisposal();
}

void ElementBase::offerForDisposal() {
  if (mayBeDisposed()) container_.scheduleDisposalCheck(*this);
}

}  // namespace torvane::state::detail
