#include <algorithm>
#include <chrono>

#include "native/generated/handlers.h"
#include "native/src/accounts/active_account.h"
#include "native/src/core/native_errors.h"
#include "native/src/gcloud/gcloud_cli.h"
#include "native/src/logging/native_log.h"

namespace torvane::native::ops {

// Signed in means an active credentialed account whose credentials still yield an access token
// (a revoked or expired sign-in is listed but cannot be used). The token itself is dropped unread.
bool checkGcloudAuth() {
  try {
    const auto accounts = credentialedAccounts();
    const bool anyActive = std::ranges::any_of(
        accounts, [](const GcloudAccount& account) { return account.status == "ACTIVE"; });
    if (!anyActive) return false;
  } catch (const NativeErrorException& e) {
    logWarning(std::string("Listing the CLI's accounts failed: ") + e.what());
    return false;
  }
  const auto token = runGcloud({"auth", "print-access-token"}, std::chrono::seconds(60));
  if (!token.succeeded()) {
    logWarning("The active account could not obtain an access token: " +
               gcloudFailureText({"auth", "print-access-token"}, token));
    return false;
  }
  return true;
}

}  // namespace torvane::native::ops
