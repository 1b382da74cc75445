// What both kinds of holder object share.
#pragma once

#include <exception>
#include <memory>
#include <utility>

#include "platform/async/failure.h"
#include "platform/state/ref.h"
#include "platform/state/value_element.h"

namespace torvane::state::detail {

// What both kinds of notifier share: the value they hold in their element, replaced whole.
template <class V>
class NotifierBase {
 public:
  virtual ~NotifierBase() = default;

  // The current value; rethrows the failure of the last build, and is a StateError before the
  // first build ended.
  V state() const { return *sharedState(); }

  // The current value as state() gives it, shared rather than copied: a holder of a large value
  // reads it in place. What it points to stays as it is when the value is replaced.
  std::shared_ptr<const V> sharedState() const {
    std::shared_ptr<ValueElement<V>> element = attached();
    bringUpToDate(*element);
    if (element->error()) std::rethrow_exception(element->error());
    if (!element->current())
      throw async::StateError("Notifier of " + element->name() + " has no state");
    return element->current();
  }

  // Listeners hear of it only when it differs from the current value. Ignored once the
  // provider is disposed: nobody is left to hear of it.
  void setState(V next) {
    if (std::shared_ptr<ValueElement<V>> element = element_.lock()) {
      if (element->isDisposed()) return;
      // A change made to a holder that is due for a rebuild would be lost by that rebuild.
      bringUpToDate(*element);
      element->assign(std::move(next));
    }
  }

 protected:
  // The Ref of the current computation; usable from the notifier's operations too.
  Ref& ref() const {
    std::shared_ptr<ValueElement<V>> element = attached();
    bringUpToDate(*element);
    return element->currentRef();
  }

 private:
  // After an invalidation the holder is rebuilt first, as a read would.
  static void bringUpToDate(ValueElement<V>& element) {
    if (!element.isBuilding()) element.ensureFresh();
  }

  std::shared_ptr<ValueElement<V>> attached() const {
    std::shared_ptr<ValueElement<V>> element = element_.lock();
    if (!element) throw async::StateError("Notifier is not attached to a provider");
    return element;
  }

  std::weak_ptr<ValueElement<V>> element_;

  template <class>
  friend class NotifierAttachment;
};

// Ties a notifier to the element that owns it.
template <class V>
class NotifierAttachment {
 public:
  static void attach(NotifierBase<V>& notifier, const std::shared_ptr<ValueElement<V>>& element) {
    notifier.element_ = element;
  }
};

}  // namespace torvane::state::detail
