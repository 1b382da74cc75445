// The state of one provider in one container, and how dependants link to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/state/keep_alive_link.h"
#include "platform/state/provider_base.h"
#include "platform/state/subscription.h"

namespace torvane::state {

class ProviderContainer;
class Ref;

namespace detail {

// How a dependant depends on a provider: on its value (told of every change), or on the
// future of its result (told only when a new computation starts).
enum class DependencyKind { value, future };

// The state of one provider in one container: its dependency links, listeners count, disposal
// work and the bookkeeping of its computations. Every computation has its own generation; work
// that finishes for an older generation is dropped.
class ElementBase : public std::enable_shared_from_this<ElementBase> {
 public:
  ElementBase(ProviderContainer& container, const ProviderBase& provider);
  virtual ~ElementBase();

  ElementBase(const ElementBase&) = delete;
  ElementBase& operator=(const ElementBase&) = delete;

  const ProviderBase& provider() const { return provider_; }
  const std::string& name() const { return provider_.name(); }
  ProviderContainer& container() const { return container_; }

  // Computes on first use and after an invalidation, once the dependencies are up to date.
  void ensureFresh();
  // Discards the current computation (its disposal work runs now) and recomputes: at once in a
  // microtask while something listens, otherwise at the next read.
  void invalidate();
  // Discards the current computation and computes again now.
  void refresh();
  // The end of this state in its container.
  void dispose();

  bool isDisposed() const { return disposed_; }
  bool isDirty() const { return dirty_; }
  bool isBuilding() const { return building_; }
  bool isListened() const;
  bool mayBeDisposed() const;

  // The current computation, for Refs and notifiers.
  std::uint64_t generation() const { return generation_; }
  bool isCurrent(std::uint64_t generation) const;
  Ref& currentRef() const;
  std::shared_ptr<Ref> currentRefHandle() const { return ref_; }
  void addDependency(ElementBase& dependency, DependencyKind kind);
  void addDisposer(std::function<void()> disposer);
  void addComputationSubscription(Subscription subscription);
  KeepAliveLink openKeepAliveLink();
  void closeKeepAliveLink(std::uint64_t generation);

  virtual void removeListener(std::uint64_t listenerId) = 0;

 protected:
  // Runs the computation; failures are the subclass's to record, nothing escapes.
  virtual void performBuild(Ref& ref) = 0;
  virtual void onComputationDiscarded() {}
  virtual void onDisposed() {}

  void notifyDependents(DependencyKind kind);
  void listenerAdded();
  void listenerRemoved();
  bool hasListeners() const { return listenerCount_ > 0; }

 private:
  void build();
  void discardComputation();
  void removeDependent(ElementBase& dependent);
  void offerForDisposal();

  ProviderContainer& container_;
  const ProviderBase& provider_;
  std::uint64_t generation_ = 0;
  std::shared_ptr<Ref> ref_;
  bool dirty_ = true;
  bool building_ = false;
  bool disposed_ = false;
  std::size_t listenerCount_ = 0;
  std::size_t keepAliveLinks_ = 0;
  std::set<ElementBase*> dependencies_;
  std::set<ElementBase*> valueDependents_;
  std::set<ElementBase*> futureDependents_;
  std::vector<std::function<void()>> disposers_;
  std::vector<Subscription> computationSubscriptions_;
};

}  // namespace detail
}  // namespace torvane::state
