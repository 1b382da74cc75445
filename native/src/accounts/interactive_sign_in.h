#pragma once

namespace torvane::native {

// Runs the CLI's browser sign-in (`gcloud auth login`) and returns when it has finished; the
// signed-in account becomes the active one. Throws NativeErrorException with the CLI's text.
void signInInteractively();

}  // namespace torvane::native
