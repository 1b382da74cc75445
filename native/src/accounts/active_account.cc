#include "native/src/accounts/active_account.h"

#include "native/src/core/native_errors.h"
#include "native/src/gcloud/gcloud_cli.h"
#include "native/src/gcloud/json_fields.h"

namespace torvane::native {

std::vector<GcloudAccount> credentialedAccounts() {
  const auto listed = gcloudJson({"auth", "list"});
  std::vector<GcloudAccount> accounts;
  if (!listed.is_array()) return accounts;
  for (const auto& entry : listed) {
    auto account = textOr(entry, "account");
    if (account.empty()) continue;
    const bool active = textOr(entry, "status") == "ACTIVE";
    accounts.push_back(GcloudAccount{std::move(account), active ? "ACTIVE" : ""});
  }
  return accounts;
}

std::optional<std::string> configuredAccount() {
  // An unset property prints "[]" (and "(unset)" on stderr), a set one a JSON string.
  const auto value = gcloudJson({"config", "get-value", "account"});
  if (!value.is_string() || value.get<std::string>().empty()) return std::nullopt;
  return value.get<std::string>();
}

std::string requireConfiguredAccount() {
  auto account = configuredAccount();
  if (!account) {
    throw NativeErrorException(
        "UNAUTHENTICATED: no active account in the Google Cloud CLI; sign in first");
  }
  return *account;
}

}  // namespace torvane::native
