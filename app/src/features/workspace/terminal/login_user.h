// The user name under which the workspace's SSH and SFTP sessions log in to a VM.
#pragma once

#include <string>

#include "platform/async/future.h"
#include "torvane/schema/records_gcloud.h"

namespace torvane::app {

// A VM with OS Login takes the account's OS Login name, which the native core looks up in the
// account's profile (once per account). A VM without it takes the name derived from the account's
// address, under which the key goes into the VM's metadata: it needs no look-up, so an OS Login
// service that does not answer never holds up a VM that does not use it.
async::Future<std::string> loginUserFor(const GcpInstance& vm);

// The name derived from an account's address, as the native core derives it: the part before the
// first "@", lower-cased, every character outside [a-z0-9_] made "_".
std::string loginNameOfAccount(const std::string& email);

}  // namespace torvane::app
