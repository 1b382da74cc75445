// When a new value of a provider counts as a change.
#pragma once

#include <concepts>
#include <memory>

namespace torvane::state::detail {

// Whether a new value counts as a change: by the value's own equality when it has one, and
// otherwise by identity of the held object.
template <class T>
bool sameValue(const std::shared_ptr<const T>& a, const std::shared_ptr<const T>& b) {
  if (a == b) return true;
  if (!a || !b) return false;
  if constexpr (std::equality_comparable<T>) {
    return *a == *b;
  } else {
    return false;
  }
}

}  // namespace torvane::state::detail
