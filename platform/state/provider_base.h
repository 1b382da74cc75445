// What every provider shares: its name and lifetime.
#pragma once

#include <memory>
#include <string>

namespace torvane::state {

class ProviderContainer;

namespace detail {
class ElementBase;
}

// Whether a provider's state is dropped once nothing listens to it, watches it or keeps it alive.
enum class Lifetime { keepAlive, autoDispose };

// A provider is a recipe declared once; its state lives in each container that reads it, keyed
// by the provider's address, so providers are never copied.
class ProviderBase {
 public:
  ProviderBase(std::string name, Lifetime lifetime);
  virtual ~ProviderBase();

  ProviderBase(const ProviderBase&) = delete;
  ProviderBase& operator=(const ProviderBase&) = delete;
  // Only families move a freshly made member into place, before anyone has read it.
  ProviderBase(ProviderBase&&) = default;
  ProviderBase& operator=(ProviderBase&&) = delete;

  const std::string& name() const { return name_; }
  Lifetime lifetime() const { return lifetime_; }

  virtual std::shared_ptr<detail::ElementBase> createElement(
      ProviderContainer& container) const = 0;

 private:
  std::string name_;
  Lifetime lifetime_;
};

}  // namespace torvane::state
