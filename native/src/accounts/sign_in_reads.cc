#include "native/src/accounts/sign_in_reads.h"

#include "native/src/accounts/active_account.h"
#include "native/src/gcloud/shared_cli_read.h"
#include "native/src/rest/access_token.h"

namespace torvane::native::accounts {
namespace {

// Never destroyed: a read may still run in the background while the process exits.
gcloud::SharedCliRead<std::vector<GcloudAccount>>& accountsRead() {
  static auto* read = new gcloud::SharedCliRead<std::vector<GcloudAccount>>(credentialedAccounts);
  return *read;
}

}  // namespace

std::vector<GcloudAccount> sharedCredentialedAccounts() {
  return accountsRead().get();
}

void readSignInAhead() {
  accountsRead().readAhead();
  rest::readAccessTokenAhead();
}

namespace {

// After a command that changes the CLI's accounts: the next reads ask the CLI anew.
void forgetSignIn() {
  forgetConfiguredAccount();
  accountsRead().forget();
  rest::forgetAccessToken();
}

}  // namespace

void changeSignIn(const std::function<void()>& change) {
  try {
    change();
  } catch (...) {
    forgetSignIn();
    throw;
  }
  forgetSignIn();
}

}  // namespace torvane::native::accounts
