#include "native/src/accounts/interactive_sign_in.h"

#include <chrono>

#include "native/src/core/native_errors.h"
#include "native/src/gcloud/gcloud_cli.h"

namespace torvane::native {

namespace {
// The user signs in in a browser window, which can take a while; the time-out only ends a sign-in
// that was abandoned.
constexpr auto kSignInTimeout = std::chrono::minutes(10);
}  // namespace

bool signInInteractively(const StopRequest* stop) {
  const std::vector<std::string> args{"auth", "login"};
  const ProcessResult result = runGcloud(args, kSignInTimeout, stop);
  if (result.stoppedOnRequest) return false;
  if (!result.succeeded()) throw NativeErrorException(gcloudFailureText(args, result));
  return true;
}

}  // namespace torvane::native
