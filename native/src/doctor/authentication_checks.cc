/*
 * Runs the doctor's two authentication checks in order: the active account, then the credentials.
 * Each is timed by the read it was given. The first writes findings.account and the second is
 * skipped without it, so the order of the two calls in runAuthenticationChecks matters. Both
 * failing verdicts go through needsSignIn, which attaches the sign-in suggestion, the `gcloud auth
 * login` command and the re-authenticate identifier.
 */
#include "native/src/core/native_errors.h"
#include "native/src/doctor/doctor_checks.h"

namespace torvane::native::doctor {
namespace {

constexpr auto kCategory = DoctorCheckCategory::authentication;

// Takes the result by value and returns it with details, suggestion, command and fix identifier
// added. The verdict and message stay as the caller set them.
DoctorCheckResult needsSignIn(DoctorCheckResult result, std::string details) {
  result.details = std::move(details);
  result.suggestion = "Sign in to the Google Cloud CLI again";
  result.command = "gcloud auth login";
  result.fixAction = kFixReAuthenticate;
  return result;
}

DoctorCheckResult activeAccount(const DoctorRead& accounts, DoctorFindings& findings) {
  const char* name = "Active account";
  // Without a CLI version recorded by the local checks, the account read is not meaningful, so the
  // check is skipped rather than failed.
  if (!findings.cliVersion) {
    return checkResult("active_account", name, kCategory, DoctorCheckStatus::skipped,
                       "Skipped: the Google Cloud CLI is not available");
  }
  if (accounts.unanswered) return unansweredCheck(accounts, "active_account", name, kCategory);
  try {
    // Called only to rethrow the read's failure text, if there is one, so that a failed listing
    // becomes a fail with that text as its details. The answer itself is read by activeAccountIn
    // below.
    accounts.json();
  } catch (const core::NativeErrorException& e) {
    return needsSignIn(checkResult("active_account", name, kCategory, DoctorCheckStatus::fail,
                                   "The CLI's accounts could not be listed"),
                       e.what());
  }
  findings.account = activeAccountIn(accounts);
  if (!findings.account) {
    return needsSignIn(checkResult("active_account", name, kCategory, DoctorCheckStatus::fail,
                                   "No account is signed in to the Google Cloud CLI"),
                       "gcloud auth list shows no active account.");
  }
  return checkResult("active_account", name, kCategory, DoctorCheckStatus::pass,
                     "Signed in as " + *findings.account);
}

// The token is only proof that the credentials work; the read drops it unread.
DoctorCheckResult accessToken(const DoctorRead& token, DoctorFindings& findings) {
  const char* name = "Credentials";
  if (!findings.account) {
    return checkResult("credentials", name, kCategory, DoctorCheckStatus::skipped,
                       "Skipped: no active account");
  }
  if (token.unanswered) return unansweredCheck(token, "credentials", name, kCategory);
  if (token.failure) {
    return needsSignIn(checkResult("credentials", name, kCategory, DoctorCheckStatus::fail,
                                   "The account's credentials do not work"),
                       *token.failure);
  }
  // credentialsValid is set only on a pass. It stays false after a skip, an unanswered read or a
  // failure.
  findings.credentialsValid = true;
  return checkResult("credentials", name, kCategory, DoctorCheckStatus::pass,
                     "The account's credentials are valid");
}

}  // namespace

void runAuthenticationChecks(const DoctorReads& reads, DoctorFindings& findings,
                             DoctorResults& results) {
  results.push_back(timedByRead(activeAccount(reads.accounts, findings), reads.accounts));
  results.push_back(timedByRead(accessToken(reads.token, findings), reads.token));
}

}  // namespace torvane::native::doctor
