/*
 * Handler entry points for signing in and out. Each change runs through changeSignIn, so the
 * cached sign-in reads are dropped afterwards. gcloudLogin registers its id both for publishing
 * and for cancellation: signInLink can wait for the link, and cancelGcloudLogin can stop the CLI
 * by that id.
 */
#include "native/generated/handlers.h"
#include "native/src/accounts/credential_revoke.h"
#include "native/src/accounts/interactive_sign_in.h"
#include "native/src/accounts/sign_in_cancellation.h"
#include "native/src/accounts/sign_in_links.h"
#include "native/src/accounts/sign_in_reads.h"

namespace torvane::native::ops {

bool gcloudLogin(uint32_t signInId) {
  // Declared first, so it is destroyed last: waiters hear of the end only after the cancellation
  // registration is gone.
  const accounts::PublishedSignIn published(signInId);
  const accounts::RunningSignIn running(signInId);
  bool signedIn = false;
  accounts::changeSignIn([&] {
    signedIn = accounts::signInInteractively(
        &running.stop(), [&published](std::string link) { published.found(std::move(link)); });
  });
  return signedIn;
}

void signInLink(uint32_t signInId, core::ProgressSink<std::string>& link) {
  if (std::optional<std::string> found =
          accounts::SignInLinks::shared().await(signInId, accounts::kSignInTimeout)) {
    link.add(*found);
  }
}

void cancelGcloudLogin(uint32_t signInId) {
  accounts::SignInCancellation::shared().cancel(signInId);
}

// The same browser sign-in without an id: it cannot be stopped, and its link is not published.
void addGcloudAccount() {
  accounts::changeSignIn([] { accounts::signInInteractively(); });
}

void gcloudLogout() {
  accounts::changeSignIn([] { accounts::revokeCredentials({"--all"}); });
}

}  // namespace torvane::native::ops
