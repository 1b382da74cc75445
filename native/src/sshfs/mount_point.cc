/*
 * Chooses, normalises and checks the local folders that SSHFS mounts are attached to.
 * defaultMountPoint builds a name under the home folder from the instance and the remote path's
 * last segment. freeMountPoint adds a number until the caller's test says the name is free.
 * normalMountPoint gives a path the form used for comparison with the kernel's list, and
 * unusableMountPoint gives the reason a folder may not take a mount. None of these functions keeps
 * state.
 */
#include "native/src/sshfs/mount_point.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "native/src/gcloud/cloud_names.h"
#include "native/src/ssh_keys/user_home.h"

namespace torvane::native::sshfs {

std::string defaultMountPoint(const std::string& instanceName, const std::string& remotePath) {
  gcloud::requireResourceName("instance name", instanceName);
  std::string segment = remotePath;
  while (!segment.empty() && segment.back() == '/') segment.pop_back();
  // When there is no slash, rfind gives npos, and npos + 1 wraps to 0, so the whole text is kept.
  // "/home/u/data/" is trimmed to "/home/u/data" and yields "data". "/" is trimmed to nothing and
  // leaves the segment empty.
  segment = segment.substr(segment.rfind('/') + 1);
  // Only characters that are harmless in a directory name.
  for (char& c : segment) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '_' || c == '-';
    if (!plain) c = '_';
  }
  // A segment of dots alone would name this folder or its parent. Dropping it makes "/." give
  // plain ~/gcp-mounts/<instance>.
  if (segment == "." || segment == "..") segment.clear();
  std::string name = instanceName;
  if (!segment.empty()) name += "-" + segment;
  return (ssh_keys::userHome() / "gcp-mounts" / name).string();
}

std::string freeMountPoint(const std::string& path,
                           const std::function<bool(const std::string&)>& taken) {
  std::string candidate = path;
  // Each number is appended to the original path, not to the last candidate. If "/h/m/vm" is taken
  // and "/h/m/vm-2" is not, the result is "/h/m/vm-2".
  for (int number = 2; taken(candidate); ++number) candidate = path + "-" + std::to_string(number);
  return candidate;
}

std::string normalMountPoint(const std::string& path) {
  std::string normal = std::filesystem::path(path).lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

std::string unusableMountPoint(const std::string& path) {
  struct stat st {};
  // lstat, not stat, so a symbolic link is seen as itself and is not followed to its target.
  if (::lstat(path.c_str(), &st) != 0) return std::strerror(errno);
  if (S_ISLNK(st.st_mode)) return "it is a symbolic link, not a folder";
  if (!S_ISDIR(st.st_mode)) return "it is not a folder";
  if (st.st_uid != ::getuid()) return "the folder is not yours";
  struct Closer {
    void operator()(DIR* dir) const { ::closedir(dir); }
  };
  const std::unique_ptr<DIR, Closer> dir(::opendir(path.c_str()));
  if (!dir) return std::strerror(errno);
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") {
      return "the folder is not empty, and the mount would hide what it holds until the unmount";
    }
  }
  return "";
}

}  // namespace torvane::native::sshfs
