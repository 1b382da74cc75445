// The name the SSH, SFTP and SSHFS tools log in to a VM with, so that all of them log in alike.
#pragma once

#include <string>

#include "platform/async/future.h"

namespace torvane::app::features::common {

// The native core's user name for the CLI's account: the one OS Login or the VM's metadata knows,
// which is the one the key's authorisation learned once it has run.
async::Future<std::string> loginUserName();

}  // namespace torvane::app::features::common
