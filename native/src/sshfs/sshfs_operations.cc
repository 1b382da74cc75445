// The SSHFS operations of the native core.
#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "native/src/sshfs/file_managers.h"
#include "native/src/sshfs/mount_info.h"
#include "native/src/sshfs/mount_point.h"
#include "native/src/sshfs/mount_table.h"
#include "native/src/sshfs/sshfs_mounts.h"

namespace torvane::native::ops {

std::string getDefaultSshfsMountPoint(const std::string& instanceName,
                                      const std::string& remotePath) {
  // Adopting first makes leftover mounts count as taken. Then the default folder, or its first
  // free numbered variant, is chosen. A name counts as taken only if the table or the kernel lists
  // it there; a folder that merely exists does not.
  sshfs::adoptLeftoverMounts();
  return sshfs::freeMountPoint(
      sshfs::defaultMountPoint(instanceName, remotePath), [](const std::string& path) {
        return sshfs::MountTable::shared().findByLocalPath(path) || sshfs::anythingMountedAt(path);
      });
}

MountResult sshfsMount(const std::string& projectId, const std::string& zone,
                       const std::string& instanceName, const std::string& username,
                       const std::string& remotePath, const std::string& localPath,
                       uint16_t tunnelPort, const SshfsMountOptions& options) {
  // The braces fill SshfsMountRequest in its field order, so the tunnel port comes after the local
  // path here.
  return sshfs::mountSshfs(
      {projectId, zone, instanceName, username, remotePath, localPath, tunnelPort, options});
}

UnmountResult sshfsUnmount(const std::string& mountPoint) {
  // Not lazy: a busy mount is retried and then reported as a failure, unless its tunnel has ended,
  // in which case unmountSshfs goes lazy anyway.
  return sshfs::unmountSshfs(mountPoint, false);
}

wire::List<UnmountResult> sshfsUnmountAll() {
  sshfs::adoptLeftoverMounts();
  std::vector<UnmountResult> results;
  for (const auto& mount : sshfs::MountTable::shared().all()) {
    // What this run mounted: a mount an ended run left is ended only when asked for by itself.
    if (!mount.adopted) results.push_back(sshfs::unmountSshfs(mount.localPath, false));
  }
  return wire::makeList(std::move(results));
}

wire::List<SshfsMount> refreshSshfsMountStatus() {
  return wire::makeList(sshfs::refreshSshfsMounts());
}

wire::List<FileManagerInfo> getAvailableFileManagers() {
  std::vector<FileManagerInfo> managers;
  for (const auto& manager : sshfs::installedFileManagers()) {
    // Each installed file manager is copied field by field into the record sent back to the
    // caller.
    managers.push_back(FileManagerInfo{manager.program, manager.label, manager.systemDefault});
  }
  return wire::makeList(std::move(managers));
}

void openSshfsMountInFileManager(const std::string& mountId,
                                 const std::optional<std::string>& fileManager) {
  // Looks only in the table and adopts nothing, so the id must still be held from an earlier
  // listing.
  const auto mount = sshfs::MountTable::shared().findById(mountId);
  if (!mount) throw core::NativeErrorException("Unknown SSHFS mount '" + mountId + "'");
  sshfs::openDirectoryIn(mount->localPath, fileManager);
}

}  // namespace torvane::native::ops
