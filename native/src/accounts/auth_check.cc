#include <algorithm>

#include "native/generated/handlers.h"
#include "native/src/accounts/sign_in_reads.h"
#include "native/src/core/native_errors.h"
#include "native/src/logging/native_log.h"
#include "native/src/rest/access_token.h"

namespace torvane::native::ops {

// Signed in means an active credentialed account whose credentials still yield an access token
// (a revoked or expired sign-in is listed but cannot be used). Both reads are shared with the
// installed check before and the account list after, which ask moments apart.
bool checkGcloudAuth() {
  // The token is read while the accounts are listed: one CLI run's time, not two.
  accounts::readSignInAhead();
  try {
    const auto accounts = accounts::sharedCredentialedAccounts();
    const bool anyActive = std::ranges::any_of(
        accounts, [](const GcloudAccount& account) { return account.status == "ACTIVE"; });
    if (!anyActive) return false;
  } catch (const core::NativeErrorException& e) {
    logging::logWarning(std::string("Listing the CLI's accounts failed: ") + e.what());
    return false;
  }
  try {
    rest::cliAccessToken();
  } catch (const core::NativeErrorException& e) {
    logging::logWarning(std::string("The active account could not obtain an access token: ") +
                        e.what());
    return false;
  }
  return true;
}

}  // namespace torvane::native::ops
