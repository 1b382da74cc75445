// The CLI's access token for the REST calls.
#pragma once

#include <string>

namespace torvane::native::rest {

// An OAuth access token of the CLI's active account (`gcloud auth print-access-token`), shared
// with the calls that ask for one moments apart (SharedCliRead). The token is a secret: it is
// never logged and never part of an error text; it stays in memory only.
std::string cliAccessToken();
// Starts getting a token in the background for a call that will need one soon.
void readAccessTokenAhead();
// The next cliAccessToken() asks the CLI anew: the active account has changed.
void forgetAccessToken();

}  // namespace torvane::native::rest
