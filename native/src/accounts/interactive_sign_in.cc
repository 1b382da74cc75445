/*
 * Runs the CLI's browser sign-in and feeds each piece it prints to a SignInLinkReader, so the link
 * reaches onLink as soon as its line is complete.
 */
#include "native/src/accounts/interactive_sign_in.h"

#include <optional>
#include <string_view>
#include <utility>

#include "native/src/accounts/sign_in_link.h"
#include "native/src/core/native_errors.h"
#include "native/src/gcloud/gcloud_cli.h"

namespace torvane::native::accounts {

bool signInInteractively(const process::StopRequest* stop,
                         std::function<void(std::string)> onLink) {
  const std::vector<std::string> args{"auth", "login"};
  SignInLinkReader reader;
  const auto watch = [&reader, &onLink](std::string_view piece) {
    // read yields the link at most once, so onLink is called at most once; an empty onLink is
    // skipped.
    if (std::optional<std::string> link = reader.read(piece); link && onLink) {
      onLink(std::move(*link));
    }
  };
  const process::ProcessResult result = gcloud::runGcloud(args, kSignInTimeout, stop, watch);
  // A stop request ends with false, not an error, so a cancelled sign-in stays apart from a failed
  // one.
  if (result.stoppedOnRequest) return false;
  if (!result.succeeded())
    throw core::NativeErrorException(gcloud::gcloudFailureText(args, result));
  return true;
}

}  // namespace torvane::native::accounts
