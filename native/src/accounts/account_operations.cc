/*
 * Account operations offered to the handlers. Listing uses the shared read of credentialed
 * accounts. Switching and removing run their CLI command inside changeSignIn, so the configured
 * account, the account list and the access token are read anew afterwards, whether the command
 * succeeded or threw.
 */
#include "native/generated/handlers.h"
#include "native/src/accounts/active_account.h"
#include "native/src/accounts/credential_revoke.h"
#include "native/src/accounts/sign_in_reads.h"
#include "native/src/gcloud/cloud_names.h"
#include "native/src/gcloud/gcloud_cli.h"

namespace torvane::native::ops {

wire::List<GcloudAccount> listGcloudAccounts() {
  return wire::makeList(accounts::sharedCredentialedAccounts());
}

// The address goes on exactly as listed: the CLI matches accounts by their exact text.
void switchGcloudAccount(const std::string& account) {
  gcloud::requireAccount(account);
  accounts::changeSignIn([&] { gcloud::gcloudText({"config", "set", "account", account}); });
}

void removeGcloudAccount(const std::string& account) {
  gcloud::requireAccount(account);
  accounts::changeSignIn([&] { accounts::revokeCredentials({account}); });
}

std::string getGcloudAccountEmail() {
  // Throws the UNAUTHENTICATED NativeError when the CLI's configuration names no account, before
  // the account is checked.
  auto account = accounts::requireConfiguredAccount();
  gcloud::requireAccount(account);
  return account;
}

}  // namespace torvane::native::ops
