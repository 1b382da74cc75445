/*
 * Applies a Change to a copy of the state, moving the given list and error into it instead of
 * copying them.
 */
#include "app/src/state/windows_credentials/windows_credentials_state.h"

#include <utility>

namespace torvane::app::state {

WindowsCredentialsState WindowsCredentialsState::copyWith(Change change) const {
  WindowsCredentialsState next = *this;
  if (change.credentials) next.credentials = std::move(*change.credentials);
  if (change.isLoading) next.isLoading = *change.isLoading;
  next.error = std::move(change.error);
  return next;
}

}  // namespace torvane::app::state
