// Unmounting a FUSE file system as its user, with the FUSE helper program.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace torvane::native::sshfs {

// fusermount3, or the older fusermount, on PATH.
std::optional<std::string> fuseUnmountProgram();

// How long a busy mount is given to come free. A desktop looks into every new mount (gvfs's trash
// looks for a trash folder there), which holds it busy for a moment.
struct UnmountRetry {
  // The waits before each new attempt, about 3 s in all.
  std::vector<std::chrono::milliseconds> waits{
      std::chrono::milliseconds(100), std::chrono::milliseconds(200),
      std::chrono::milliseconds(400), std::chrono::milliseconds(800),
      std::chrono::milliseconds(1500)};
  // Sleeps by default; tests count the waits instead.
  std::function<void(std::chrono::milliseconds)> wait;
};

// Unmounts; `lazy` detaches a busy mount now and releases it once unused. A mount that is busy is
// tried again after each of `retry`'s waits. Returns the helper's complaint when it failed (for a
// mount that stayed busy, with what holds it), empty on success.
std::string fuseUnmount(const std::string& mountPoint, bool lazy, const UnmountRetry& retry = {});

// The programs with a file or folder open in the mount, in words ("bash (pid 12) has its working
// folder open there; less (pid 13) has /m/a.txt open there"); empty when none of those this user
// may look into has.
std::string holdersOf(const std::string& mountPoint);

}  // namespace torvane::native::sshfs
