#pragma once

#include <string>

namespace torvane::native {

// An OAuth access token of the CLI's active account (`gcloud auth print-access-token`). The
// token is a secret: it is never logged and never part of an error text.
std::string cliAccessToken();

}  // namespace torvane::native
