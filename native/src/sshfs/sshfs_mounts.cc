/*
 * Makes, adopts, lists and ends SSHFS mounts, keeping MountTable in step with the kernel's list. A
 * mount passes several steps in order: name checks, an SFTP login that authorises the key and pins
 * the host key, preparing the mount point, and running sshfs. It is recorded only when the kernel
 * lists it afterwards. Each public function first adopts the mounts that ended runs of this
 * program left, recognised by their source name and user id. The first mount or adoption registers
 * one shutdown hook that lazily unmounts everything the table holds.
 */
#include "native/src/sshfs/sshfs_mounts.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <mutex>

#include "native/src/core/native_errors.h"
#include "native/src/core/shutdown.h"
#include "native/src/gcloud/cloud_names.h"
#include "native/src/host_keys/host_key_pins.h"
#include "native/src/logging/native_log.h"
#include "native/src/ownership/run_identity.h"
#include "native/src/process/process_runner.h"
#include "native/src/sftp/sftp_connection_pool.h"
#include "native/src/ssh_keys/user_key.h"
#include "native/src/sshfs/fuse_unmount.h"
#include "native/src/sshfs/mount_info.h"
#include "native/src/sshfs/mount_point.h"
#include "native/src/sshfs/mount_source.h"
#include "native/src/sshfs/mount_table.h"
#include "native/src/sshfs/sshfs_command.h"
#include "native/src/text/shown_names.h"
#include "native/src/text/trimmed.h"
#include "native/src/tunnels/ssh_tunnel_of.h"

namespace fs = std::filesystem;

namespace torvane::native::sshfs {
namespace {

// Time the sshfs process may take. Beyond it the run counts as timed out and the mount fails.
constexpr auto kMountLimit = std::chrono::seconds(60);

// Mounts go with the tunnels they use: a mount left behind would hang whoever touches it.
void unmountAllAtShutdown() {
  static std::once_flag once;
  // call_once registers the hook only once, however many mounts are made. The hook reads the table
  // when it runs, so mounts recorded later are covered too.
  std::call_once(once, [] {
    core::onShutdown([] {
      // Lazy, so a mount still busy at shutdown is detached at once instead of blocking.
      for (const auto& mount : MountTable::shared().all()) unmountSshfs(mount.localPath, true);
    });
  });
}

std::string prepareMountPoint(const std::string& localPath) {
  const std::string mountPoint = normalMountPoint(localPath);
  // The table is checked first, which gives the clearer message for this process's own mounts. The
  // kernel's list is checked next, and only then is any folder created.
  if (MountTable::shared().findByLocalPath(mountPoint)) {
    throw core::NativeErrorException(text::displayName(mountPoint) + " is already mounted");
  }
  if (anythingMountedAt(mountPoint)) {
    throw core::NativeErrorException("Something else is already mounted on " +
                                     text::displayName(mountPoint));
  }
  std::error_code ec;
  // symlink_status counts a dangling link as existing, so no folder is created through it.
  // unusableMountPoint then rejects it as a link.
  if (!fs::exists(fs::symlink_status(mountPoint, ec))) {
    fs::create_directories(mountPoint, ec);
    if (ec) {
      throw core::NativeErrorException("Cannot create the mount point " +
                                       text::displayName(mountPoint) + ": " + ec.message());
    }
  }
  if (const std::string problem = unusableMountPoint(mountPoint); !problem.empty()) {
    throw core::NativeErrorException("Cannot mount on " + text::displayName(mountPoint) + ": " +
                                     problem);
  }
  return mountPoint;
}

// A mount answers only errors once its tunnel has ended: no tunnel of this process to its VM's
// port 22 listens on its port (a killed run's tunnels ended with it).
bool tunnelEnded(const SshfsMount& mount) {
  const auto tunnel = tunnels::tunnelOwnerOfLocalPort(mount.tunnelPort);
  return !tunnel || tunnel->projectId != mount.projectId || tunnel->zone != mount.zone ||
         tunnel->instanceName != mount.instanceName || tunnel->remotePort != 22;
}

bool hasOption(const std::string& options, const std::string& wanted) {
  size_t start = 0;
  while (start <= options.size()) {
    const size_t end = std::min(options.find(',', start), options.size());
    // Only whole comma-separated items match, because compare also checks the length. In
    // "rw,user_id=1000", "user_id=100" fails. The loop runs while start <= size, so an empty last
    // item is still examined.
    if (options.compare(start, end - start, wanted) == 0) return true;
    start = end + 1;
  }
  return false;
}

// A mount that a run of ours made, as the kernel lists it, when that run has ended.
std::optional<SshfsMount> leftoverMount(const MountInfoEntry& entry) {
  if (entry.fsType != "fuse.sshfs") return std::nullopt;
  const auto source = parseMountSource(entry.source);
  // Mounts of this run and of runs still alive are skipped; only a run that has ended leaves
  // something to adopt.
  if (!source || source->runTag == ownership::thisRunTag() || ownership::runIsAlive(source->runTag))
    return std::nullopt;
  // Another user's mount is not ours to release, whatever its name says.
  if (!hasOption(entry.superOptions, "user_id=" + std::to_string(::getuid()))) return std::nullopt;
  SshfsMount mount;
  mount.projectId = source->projectId;
  mount.zone = source->zone;
  mount.instanceName = source->instanceName;
  mount.remotePath = source->remotePath;
  mount.localPath = entry.mountPoint;
  mount.username = source->username;
  mount.tunnelPort = source->tunnelPort;
  // Read-only comes from the mount point's own options, as the source name does not carry it.
  mount.options.readOnly = hasOption(entry.options, "ro");
  mount.readOnly() = mount.options.readOnly;
  // Marked as adopted, so sshfsUnmountAll leaves it alone.
  mount.adopted = true;
  return mount;
}

SshfsMount mount(const SshfsMountRequest& request) {
  gcloud::requireProjectId(request.projectId);
  gcloud::requireZone(request.zone);
  gcloud::requireResourceName("instance name", request.instanceName);
  const auto sshfs = process::findOnPath("sshfs");
  if (!sshfs)
    throw core::NativeErrorException("sshfs is not installed (install the sshfs package)");
  // The address stays empty until the tunnel is known, and the source until the login reports its
  // user. requireSshfsValues does not check either field.
  SshfsCommand command{
      *sshfs,
      request.username,
      {},
      request.tunnelPort,
      request.remotePath,
      request.localPath,
      request.options,
      ssh_keys::userKeyFile().string(),
      host_keys::pinnedHostKeysFile().string(),
      host_keys::hostKeyAlias(request.projectId, request.zone, request.instanceName),
      // Named after the user the login takes, known once the key is authorised.
      {}};
  requireSshfsValues(command);
  const tunnels::TunnelOwner tunnel = tunnels::sshTunnelOf(
      request.projectId, request.zone, request.instanceName, request.tunnelPort);
  command.address = tunnel.loopbackAddress;
  // One SFTP connection first: it authorises the key, pins the host key on first use (sshfs then
  // checks against the pin) and reports a refused login or a changed host key clearly. sshfs logs
  // in as it did, under the name OS Login may know the account by instead.
  command.user = sftp::SftpConnectionPool::shared().acquire(tunnel, request.username).user();
  // The source records the user the login reported, so a later run that adopts this mount gets the
  // name sshfs actually used.
  command.source = formatMountSource({ownership::thisRunTag(), request.projectId, request.zone,
                                      request.instanceName, request.tunnelPort, command.user,
                                      request.remotePath});
  // The folder is prepared only after the login has succeeded, so a refused login creates no new
  // folder.
  command.localPath = prepareMountPoint(request.localPath);

  process::ProcessOptions options;
  options.timeout = kMountLimit;
  logging::logInfo("Mounting " + text::displayName(request.remotePath) + " of " +
                   request.instanceName + " on " + text::displayName(command.localPath));
  const auto result = process::runProcess(sshfsArguments(command), options);
  if (!result.succeeded()) {
    // A failed or timed-out sshfs may still have left a mount. Unmounting it lazily keeps the
    // folder from being hidden.
    if (sshfsMountedAt(command.localPath)) fuseUnmount(command.localPath, true);
    // Standard error is preferred; standard output is used only when standard error is empty.
    const std::string said =
        text::trimmed(result.errorOutput.empty() ? result.output : result.errorOutput);
    throw core::NativeErrorException("sshfs could not mount " +
                                     text::displayName(request.remotePath) + ": " +
                                     (result.timedOut ? "it did not finish in time"
                                      : said.empty()  ? "it " + result.endDescription()
                                                      : said));
  }
  // A successful exit is not taken as proof; the kernel's list has to show the mount.
  if (!sshfsMountedAt(command.localPath)) {
    throw core::NativeErrorException("sshfs ended without mounting " +
                                     text::displayName(request.remotePath) + " on " +
                                     text::displayName(command.localPath));
  }
  SshfsMount mounted;
  mounted.projectId = request.projectId;
  mounted.zone = request.zone;
  mounted.instanceName = request.instanceName;
  mounted.remotePath = request.remotePath;
  mounted.localPath = command.localPath;
  mounted.username = command.user;
  mounted.tunnelPort = request.tunnelPort;
  mounted.options = request.options;
  mounted.readOnly() = request.options.readOnly;
  mounted.mountedAt() = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
  // The shutdown hook is registered only once a mount has actually been made.
  unmountAllAtShutdown();
  return MountTable::shared().add(mounted);
}

}  // namespace

void adoptLeftoverMounts() {
  for (const auto& entry : currentMounts()) {
    const auto leftover = leftoverMount(entry);
    // addUnlessHeld skips mounts already in the table, so the log line and hook registration
    // happen only for newly adopted mounts.
    if (!leftover || !MountTable::shared().addUnlessHeld(*leftover)) continue;
    logging::logInfo("Took over the SSHFS mount on " + leftover->localPath +
                     " that an ended run left");
    unmountAllAtShutdown();
  }
}

MountResult mountSshfs(const SshfsMountRequest& request) {
  // Adopting first puts a leftover mount on the requested folder into the table, so
  // prepareMountPoint reports it as already mounted.
  adoptLeftoverMounts();
  try {
    const SshfsMount mounted = mount(request);
    return MountResult{true, mounted, std::nullopt, mounted.localPath};
  } catch (const std::exception& e) {
    logging::logWarning(std::string("SSHFS mount failed: ") + e.what());
    return MountResult{false, std::nullopt, std::string(e.what()), request.localPath};
  }
}

UnmountResult unmountSshfs(const std::string& mountPoint, bool lazy) {
  adoptLeftoverMounts();
  const std::string normal = normalMountPoint(mountPoint);
  const auto held = MountTable::shared().findByLocalPath(normal);
  if (!held) {
    return UnmountResult{false, "No SSHFS mount of this application is at " + normal, mountPoint};
  }
  if (sshfsMountedAt(normal)) {
    // Nothing works on a stale mount: it goes also while a program still has it open.
    const std::string problem = fuseUnmount(normal, lazy || tunnelEnded(*held));
    // A complaint counts as failure only while the kernel still lists the mount. A mount that went
    // away meanwhile is treated as unmounted.
    if (!problem.empty() && sshfsMountedAt(normal)) {
      return UnmountResult{false, "Could not unmount " + normal + ": " + problem, mountPoint};
    }
  }
  // Also reached when the kernel no longer lists the mount, so entries that vanished on their own
  // are dropped from the table.
  MountTable::shared().removeByLocalPath(normal);
  logging::logInfo("Unmounted " + normal);
  return UnmountResult{true, std::nullopt, mountPoint};
}

std::vector<SshfsMount> refreshSshfsMounts() {
  adoptLeftoverMounts();
  std::vector<SshfsMount> current;
  for (auto mount : MountTable::shared().all()) {
    // Mounts that are still listed are kept and given a fresh stale flag. Mounts that are gone are
    // removed from the table and left out of the result.
    if (sshfsMountedAt(mount.localPath)) {
      mount.stale = tunnelEnded(mount);
      current.push_back(mount);
    } else {
      logging::logInfo("The SSHFS mount on " + mount.localPath + " is gone");
      MountTable::shared().removeByLocalPath(mount.localPath);
    }
  }
  return current;
}

}  // namespace torvane::native::sshfs
