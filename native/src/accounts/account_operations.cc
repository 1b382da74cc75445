#include "native/generated/handlers.h"
#include "native/src/accounts/active_account.h"
#include "native/src/accounts/credential_revoke.h"
#include "native/src/accounts/sign_in_reads.h"
#include "native/src/gcloud/cloud_names.h"
#include "native/src/gcloud/gcloud_cli.h"

namespace torvane::native::ops {

wire::List<GcloudAccount> listGcloudAccounts() {
  return wire::makeList(sharedCredentialedAccounts());
}

// The address goes on exactly as listed: the CLI matches accounts by their exact text.
void switchGcloudAccount(const std::string& account) {
  requireAccount(account);
  changeSignIn([&] { gcloudText({"config", "set", "account", account}); });
}

void removeGcloudAccount(const std::string& account) {
  requireAccount(account);
  changeSignIn([&] { revokeCredentials({account}); });
}

std::string getGcloudAccountEmail() {
  auto account = requireConfiguredAccount();
  requireAccount(account);
  return account;
}

}  // namespace torvane::native::ops
