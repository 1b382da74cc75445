#include "native/src/sshfs/mount_point.h"

#include <filesystem>

#include "native/src/gcloud/cloud_names.h"
#include "native/src/ssh_keys/user_home.h"

namespace torvane::native {

std::string defaultMountPoint(const std::string& instanceName, const std::string& remotePath) {
  requireResourceName("instance name", instanceName);
  std::string segment = remotePath;
  while (!segment.empty() && segment.back() == '/') segment.pop_back();
  segment = segment.substr(segment.rfind('/') + 1);
  // Only characters that are harmless in a directory name.
  for (char& c : segment) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '_' || c == '-';
    if (!plain) c = '_';
  }
  if (segment == "." || segment == "..") segment.clear();
  std::string name = instanceName;
  if (!segment.empty()) name += "-" + segment;
  return (userHome() / "gcp-mounts" / name).string();
}

std::string normalMountPoint(const std::string& path) {
  std::string normal = std::filesystem::path(path).lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

}  // namespace torvane::native
