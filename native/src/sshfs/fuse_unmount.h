// Unmounting a FUSE file system as its user, with the FUSE helper program.
#pragma once

#include <optional>
#include <string>

namespace torvane::native {

// fusermount3, or the older fusermount, on PATH.
std::optional<std::string> fuseUnmountProgram();

// Unmounts; `lazy` detaches a busy mount now and releases it once unused. Returns the helper's
// complaint when it failed, empty on success.
std::string fuseUnmount(const std::string& mountPoint, bool lazy);

}  // namespace torvane::native
