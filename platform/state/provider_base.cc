/*
 * Keeps a provider's name and lifetime as given, with the virtual destructor defined out of line.
 */
#include "platform/state/provider_base.h"

#include <utility>

namespace torvane::state {

ProviderBase::ProviderBase(std::string name, Lifetime lifetime)
    : name_(std::move(name)), lifetime_(lifetime) {}

ProviderBase::~ProviderBase() = default;

}  // namespace torvane::state
