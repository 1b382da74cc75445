// The CLI's browser sign-in, which a stop request can end.
#pragma once

#include "native/src/process/stop_request.h"

namespace torvane::native {

// Runs the CLI's browser sign-in (`gcloud auth login`) and returns when it has finished; the
// signed-in account becomes the active one. Returns false when `stop` (may be null) ended it
// first: the CLI and all it started are gone then. Throws NativeErrorException with the CLI's
// text.
bool signInInteractively(const StopRequest* stop = nullptr);

}  // namespace torvane::native
