// What a mount request must look like before it goes to sshfs, so that no field can be read as an
// option, a second host or another mount option there.
#pragma once

#include <optional>
#include <string>

namespace torvane::app::state {

// Why the values cannot be mounted, or none when they can: the mount point must be absolute, the
// user name must not start with "-" nor hold "@", ":" or white space, and the remote path must not
// start with "-".
std::optional<std::string> mountInputProblem(const std::string& username,
                                             const std::string& remotePath,
                                             const std::string& localPath);

}  // namespace torvane::app::state
