// The CLI's browser sign-in, which a stop request can end.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "native/src/process/stop_request.h"

namespace torvane::native::accounts {

// The user signs in in a browser window, which can take a while; the time-out only ends a sign-in
// that was abandoned.
inline constexpr std::chrono::minutes kSignInTimeout{10};

// Runs the CLI's browser sign-in (`gcloud auth login`) and returns when it has finished; the
// signed-in account becomes the active one. `onLink` (may be empty) is told the link the CLI
// prints for the browser, as soon as it does. Returns false when `stop` (may be null) ended it
// first: the CLI and all it started are gone then. Throws NativeErrorException with the CLI's
// text.
bool signInInteractively(const process::StopRequest* stop = nullptr,
                         std::function<void(std::string)> onLink = nullptr);

}  // namespace torvane::native::accounts
