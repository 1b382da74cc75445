// Local directories that mounts are attached to.
#pragma once

#include <functional>
#include <string>

namespace torvane::native::sshfs {

// ~/gcp-mounts/<instance>, with "-<last segment of remotePath>" added when there is one.
std::string defaultMountPoint(const std::string& instanceName, const std::string& remotePath);

// `path` itself when it is not `taken`, else the first of path-2, path-3, ... that is not: VMs of
// one name in other projects or zones suggest their own folders while one of them is mounted.
std::string freeMountPoint(const std::string& path,
                           const std::function<bool(const std::string&)>& taken);

// The path in the form the kernel lists it: normal, without a trailing slash.
std::string normalMountPoint(const std::string& path);

// Why nothing may be mounted on `path` ("" when it may): a mount hides what the folder holds
// until the unmount, so only an empty folder of the user's own is taken, and not a link to one.
std::string unusableMountPoint(const std::string& path);

}  // namespace torvane::native::sshfs
