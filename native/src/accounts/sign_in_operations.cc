#include "native/generated/handlers.h"
#include "native/src/accounts/interactive_sign_in.h"
#include "native/src/gcloud/gcloud_cli.h"

namespace torvane::native::ops {

void gcloudLogin() {
  signInInteractively();
}

void addGcloudAccount() {
  signInInteractively();
}

void gcloudLogout() {
  gcloudText({"auth", "revoke", "--all"});
}

}  // namespace torvane::native::ops
