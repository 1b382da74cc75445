#include "native/src/accounts/credential_revoke.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "native/src/accounts/active_account.h"
#include "native/src/gcloud/gcloud_cli.h"
#include "native/src/logging/native_log.h"

namespace torvane::native::accounts {
namespace {

std::optional<std::string> activeBefore() {
  try {
    return configuredAccount();
  } catch (const std::exception& e) {
    logging::logWarning(
        std::string("accounts: the active account could not be read before revoking: ") + e.what());
    return std::nullopt;
  }
}

// Only an account that is still held and an unset configuration: whatever else the user or the
// CLI chose meanwhile stays.
void makeActiveAgain(const std::string& account) {
  try {
    if (configuredAccount()) return;
    const auto held = credentialedAccounts();
    if (std::none_of(held.begin(), held.end(),
                     [&](const GcloudAccount& each) { return each.account == account; })) {
      return;
    }
    gcloud::gcloudText({"config", "set", "account", account});
  } catch (const std::exception& e) {
    // The revoke's own failure is the one the caller hears of.
    logging::logWarning(std::string("accounts: the account could not be made active again: ") +
                        e.what());
  }
}

}  // namespace

void revokeCredentials(const std::vector<std::string>& args) {
  const std::optional<std::string> active = activeBefore();
  std::vector<std::string> command{"auth", "revoke"};
  command.insert(command.end(), args.begin(), args.end());
  try {
    gcloud::gcloudText(command);
  } catch (...) {
    // The CLI may have unset the account before it failed.
    forgetConfiguredAccount();
    if (active) makeActiveAgain(*active);
    throw;
  }
}

}  // namespace torvane::native::accounts
