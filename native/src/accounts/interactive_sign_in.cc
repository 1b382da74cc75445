#include "native/src/accounts/interactive_sign_in.h"

#include <chrono>

#include "native/src/gcloud/gcloud_cli.h"

namespace torvane::native {

namespace {
// The user signs in in a browser window, which can take a while; the time-out only ends a sign-in
// that was abandoned.
constexpr auto kSignInTimeout = std::chrono::minutes(10);
}  // namespace

void signInInteractively() {
  gcloudText({"auth", "login"}, kSignInTimeout);
}

}  // namespace torvane::native
