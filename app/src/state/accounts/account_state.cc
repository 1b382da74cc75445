/*
 * copyWith copies the whole state, then replaces the loading flag only when a value is given,
 * while the error and its class are always replaced. Example: copyWith(std::nullopt, true) keeps
 * the accounts and the active account, sets loading, and clears any error.
 */
#include "app/src/state/accounts/account_state.h"

#include <utility>

namespace torvane::app::state {

AccountState AccountState::copyWith(std::optional<std::string> newError,
                                    std::optional<bool> loading,
                                    std::optional<GcpErrorType> newErrorType) const {
  AccountState copy = *this;
  copy.isLoading = loading.value_or(isLoading);
  copy.error = std::move(newError);
  copy.errorType = newErrorType;
  return copy;
}

}  // namespace torvane::app::state
