#include "native/generated/handlers.h"
#include "native/src/accounts/credential_revoke.h"
#include "native/src/accounts/interactive_sign_in.h"
#include "native/src/accounts/sign_in_cancellation.h"
#include "native/src/accounts/sign_in_links.h"
#include "native/src/accounts/sign_in_reads.h"

namespace torvane::native::ops {

bool gcloudLogin(uint32_t signInId) {
  const PublishedSignIn published(signInId);
  const RunningSignIn running(signInId);
  bool signedIn = false;
  changeSignIn([&] {
    signedIn = signInInteractively(
        &running.stop(), [&published](std::string link) { published.found(std::move(link)); });
  });
  return signedIn;
}

void signInLink(uint32_t signInId, ProgressSink<std::string>& link) {
  if (std::optional<std::string> found = SignInLinks::shared().await(signInId, kSignInTimeout)) {
    link.add(*found);
  }
}

void cancelGcloudLogin(uint32_t signInId) {
  SignInCancellation::shared().cancel(signInId);
}

void addGcloudAccount() {
  changeSignIn([] { signInInteractively(); });
}

void gcloudLogout() {
  changeSignIn([] { revokeCredentials({"--all"}); });
}

}  // namespace torvane::native::ops
