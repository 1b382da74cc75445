// A listener of one provider, closed when destroyed.
#pragma once

#include <cstdint>
#include <memory>

namespace torvane::state {

namespace detail {
class ElementBase;
}

// One listener of one provider in one container. Destroying it or calling close() stops the
// listener; it does not keep the provider's state alive by itself beyond that.
class Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<detail::ElementBase> element, std::uint64_t listenerId);
  ~Subscription();

  Subscription(Subscription&& other) noexcept;
  Subscription& operator=(Subscription&& other) noexcept;
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;

  void close();

 private:
  std::weak_ptr<detail::ElementBase> element_;
  std::uint64_t listenerId_ = 0;
};

}  // namespace torvane::state
