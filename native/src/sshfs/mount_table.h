// The SSHFS mounts this process made and still holds.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "torvane/schema/records.h"

namespace torvane::native::sshfs {

class MountTable {
 public:
  static MountTable& shared();

  // Records a mount under a new id; returns it as recorded.
  SshfsMount add(SshfsMount mount);
  // Records it like add() unless the table already holds a mount on its local path; returns
  // whether it did.
  bool addUnlessHeld(SshfsMount mount);
  std::optional<SshfsMount> findById(const std::string& id);
  std::optional<SshfsMount> findByLocalPath(const std::string& localPath);
  void removeByLocalPath(const std::string& localPath);
  std::vector<SshfsMount> all();

 private:
  MountTable() = default;

  std::mutex mutex_;
  std::vector<SshfsMount> mounts_;
  unsigned nextId_ = 1;
};

}  // namespace torvane::native::sshfs
