// The accounts the cloud CLI holds, the active one, and the outcome of the last account operation.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/src/state/accounts/gcp_error_type.h"
#include "torvane/schema/records_gcloud.h"

namespace torvane::app::state {

struct AccountState {
  std::vector<GcloudAccount> accounts;
  std::optional<std::string> activeAccount;
  bool isLoading = false;
  std::optional<std::string> error;
  std::optional<GcpErrorType> errorType;

  bool isMultiAccount() const { return accounts.size() >= 2; }
  size_t accountCount() const { return accounts.size(); }

  // Keeps the accounts and the active account, and the loading flag unless given; the error and
  // its class become what is given, so any copy clears an earlier error unless it sets one.
  AccountState copyWith(std::optional<std::string> newError = std::nullopt,
                        std::optional<bool> loading = std::nullopt,
                        std::optional<GcpErrorType> newErrorType = std::nullopt) const;

  bool operator==(const AccountState&) const = default;
};

}  // namespace torvane::app::state
