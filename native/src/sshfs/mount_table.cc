/*
 * Keeps one process-wide list of mounts behind a single mutex. Every method takes the lock, and
 * the lookups and all() return copies, so no caller holds a reference into the vector. Ids come
 * from a counter that only grows, so an id is never given again after its mount is removed.
 */
#include "native/src/sshfs/mount_table.h"

#include <algorithm>

namespace torvane::native::sshfs {

MountTable& MountTable::shared() {
  // The table is allocated once and never deleted. It stays usable however late it is reached,
  // including from shutdown hooks.
  static auto* table = new MountTable();
  return *table;
}

SshfsMount MountTable::add(SshfsMount mount) {
  std::lock_guard lock(mutex_);
  mount.id = "sshfs-" + std::to_string(nextId_++);
  mounts_.push_back(mount);
  return mount;
}

bool MountTable::addUnlessHeld(SshfsMount mount) {
  std::lock_guard lock(mutex_);
  for (const auto& held : mounts_) {
    // Paths are compared as exact text, so both sides need the same normalised form.
    if (held.localPath == mount.localPath) return false;
  }
  mount.id = "sshfs-" + std::to_string(nextId_++);
  mounts_.push_back(std::move(mount));
  return true;
}

std::optional<SshfsMount> MountTable::findById(const std::string& id) {
  std::lock_guard lock(mutex_);
  const auto it =
      std::find_if(mounts_.begin(), mounts_.end(), [&](const auto& m) { return m.id == id; });
  if (it == mounts_.end()) return std::nullopt;
  return *it;
}

std::optional<SshfsMount> MountTable::findByLocalPath(const std::string& localPath) {
  std::lock_guard lock(mutex_);
  const auto it = std::find_if(mounts_.begin(), mounts_.end(),
                               [&](const auto& m) { return m.localPath == localPath; });
  if (it == mounts_.end()) return std::nullopt;
  return *it;
}

void MountTable::removeByLocalPath(const std::string& localPath) {
  std::lock_guard lock(mutex_);
  // Removes every entry on that path, since add() does not refuse a second mount on one path.
  std::erase_if(mounts_, [&](const auto& m) { return m.localPath == localPath; });
}

std::vector<SshfsMount> MountTable::all() {
  std::lock_guard lock(mutex_);
  return mounts_;
}

}  // namespace torvane::native::sshfs
