// A link that keeps an auto-dispose provider's state alive.
#pragma once

#include <cstdint>
#include <memory>

namespace torvane::state {

namespace detail {
class ElementBase;
}

// Keeps an auto-dispose provider's current state alive until closed. A recompute closes every
// link of the computation it replaces. Copies share one link.
class KeepAliveLink {
 public:
  KeepAliveLink() = default;
  KeepAliveLink(std::weak_ptr<detail::ElementBase> element, std::uint64_t generation);

  // Closing twice is harmless.
  void close() const;

 private:
  struct State {
    std::weak_ptr<detail::ElementBase> element;
    std::uint64_t generation = 0;
    bool closed = false;
  };

  std::shared_ptr<State> state_;
};

}  // namespace torvane::state
