// Checks and pieces of the paths the SFTP operations receive: remote paths are absolute POSIX
// paths on the VM, local paths absolute paths on this machine.
#pragma once

#include <string>

namespace torvane::native::sftp {

// The server's bytes of a remote path the application sent (see native/src/text/shown_names.h).
// Throws NativeErrorException unless it is absolute and holds no NUL.
std::string serverPath(const std::string& shown);
// Throws NativeErrorException unless `path` is absolute and holds no NUL or line break.
void requireLocalPath(const std::string& path);

// "/a/b" + "c" = "/a/b/c"; "/" + "c" = "/c".
std::string joinRemotePath(const std::string& directory, const std::string& name);
// The directory part ("/a" of "/a/b", "/" of "/b") and the last segment ("b").
std::string remoteDirectoryOf(const std::string& path);
std::string remoteNameOf(const std::string& path);

}  // namespace torvane::native::sftp
