#include <algorithm>

#include "native/src/accounts/active_account.h"
#include "native/src/core/native_errors.h"
#include "native/src/doctor/doctor_checks.h"
#include "native/src/gcloud/gcloud_cli.h"

namespace torvane::native {
namespace {

constexpr auto kCategory = DoctorCheckCategory::authentication;

DoctorCheckResult needsSignIn(DoctorCheckResult result, std::string details) {
  result.details = std::move(details);
  result.suggestion = "Sign in to the Google Cloud CLI again";
  result.command = "gcloud auth login";
  result.fixAction = kFixReAuthenticate;
  return result;
}

DoctorCheckResult activeAccount(DoctorFindings& findings) {
  const char* name = "Active account";
  if (!findings.cliVersion) {
    return checkResult("active_account", name, kCategory, DoctorCheckStatus::skipped,
                       "Skipped: the Google Cloud CLI is not available");
  }
  std::vector<GcloudAccount> accounts;
  try {
    accounts = credentialedAccounts();
  } catch (const NativeErrorException& e) {
    return needsSignIn(checkResult("active_account", name, kCategory, DoctorCheckStatus::fail,
                                   "The CLI's accounts could not be listed"),
                       e.what());
  }
  const auto active = std::ranges::find_if(
      accounts, [](const GcloudAccount& account) { return account.status == "ACTIVE"; });
  if (active == accounts.end()) {
    return needsSignIn(checkResult("active_account", name, kCategory, DoctorCheckStatus::fail,
                                   "No account is signed in to the Google Cloud CLI"),
                       "gcloud auth list shows no active account.");
  }
  findings.account = active->account;
  return checkResult("active_account", name, kCategory, DoctorCheckStatus::pass,
                     "Signed in as " + active->account);
}

DoctorCheckResult accessToken(DoctorFindings& findings) {
  const char* name = "Credentials";
  if (!findings.account) {
    return checkResult("credentials", name, kCategory, DoctorCheckStatus::skipped,
                       "Skipped: no active account");
  }
  const std::vector<std::string> args{"auth", "print-access-token"};
  // The token is only proof that the credentials work; it is dropped unread.
  const auto result = runGcloud(args, std::chrono::seconds(60));
  if (!result.succeeded()) {
    return needsSignIn(checkResult("credentials", name, kCategory, DoctorCheckStatus::fail,
                                   "The account's credentials do not work"),
                       gcloudFailureText(args, result));
  }
  findings.credentialsValid = true;
  return checkResult("credentials", name, kCategory, DoctorCheckStatus::pass,
                     "The account's credentials are valid");
}

}  // namespace

void runAuthenticationChecks(DoctorFindings& findings, DoctorResults& results) {
  results.push_back(timedCheck([&] { return activeAccount(findings); }));
  results.push_back(timedCheck([&] { return accessToken(findings); }));
}

}  // namespace torvane::native
