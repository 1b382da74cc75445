#include "native/generated/handlers.h"
#include "native/src/accounts/interactive_sign_in.h"
#include "native/src/accounts/sign_in_reads.h"
#include "native/src/gcloud/gcloud_cli.h"

namespace torvane::native::ops {

void gcloudLogin() {
  changeSignIn(signInInteractively);
}

void addGcloudAccount() {
  changeSignIn(signInInteractively);
}

void gcloudLogout() {
  changeSignIn([] { gcloudText({"auth", "revoke", "--all"}); });
}

}  // namespace torvane::native::ops
