// Lets the user's key (~/.ssh/google_compute_engine) log in to a VM as a given user, the way the
// cloud CLI's ssh command does: through the OS Login profile when the VM uses OS Login, else
// through the VM's ssh-keys metadata.
#pragma once

#include <string>

namespace torvane::native::ssh_keys {

// Creates the key when missing and authorises it, once per VM and user in a run, and gives the
// name to log in with: `user`, or on an OS Login VM whose profile does not know `user` the
// profile's own POSIX user name (then also kept as the configured account's userLoginName).
// Reads the VM and its project through the Compute API with one access token. Throws
// NativeErrorException with the API's or the cloud CLI's text.
std::string ensureKeyAuthorized(const std::string& projectId, const std::string& zone,
                                const std::string& instanceName, const std::string& user);

}  // namespace torvane::native::ssh_keys
