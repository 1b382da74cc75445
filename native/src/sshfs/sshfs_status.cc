// Whether SSHFS can be used here: the program, the FUSE device and the unmount helper.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "native/generated/handlers.h"
#include "native/src/process/process_runner.h"
#include "native/src/sshfs/fuse_unmount.h"

namespace torvane::native::ops {
namespace {

// Why /dev/fuse cannot be used, or empty when it can.
std::string fuseDeviceProblem() {
  struct stat st {};
  // A failed stat and a path that is not a character device both count as the module not being
  // loaded.
  if (::stat("/dev/fuse", &st) != 0 || !S_ISCHR(st.st_mode)) {
    return "/dev/fuse is missing: the FUSE kernel module is not loaded (modprobe fuse)";
  }
  // Opening it read-write shows whether this user may use FUSE; O_CLOEXEC keeps the short-lived
  // descriptor out of programs started meanwhile, and it is closed at once.
  const int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    return std::string("/dev/fuse cannot be opened (") + std::strerror(errno) +
           "): this user may not use FUSE";
  }
  ::close(fd);
  return {};
}

}  // namespace

// Every check runs even after one fails, so messages lists each problem at once.
SshfsStatus getSshfsStatus() {
  SshfsStatus status;
  std::vector<std::string> messages;
  const auto sshfs = process::findOnPath("sshfs");
  if (!sshfs) messages.push_back("sshfs is not installed (install the sshfs package)");
  const std::string fuseProblem = fuseDeviceProblem();
  if (!fuseProblem.empty()) messages.push_back(fuseProblem);
  const auto unmounter = sshfs::fuseUnmountProgram();
  if (!unmounter) messages.push_back("fusermount3 is not installed (install the fuse3 package)");
  status.available = sshfs.has_value();
  // canMount does not depend on sshfs being found; available reports that alone.
  status.canMount() = fuseProblem.empty() && unmounter.has_value();
  if (sshfs) status.sshfsProgram() = *sshfs;
  if (unmounter) status.unmountProgram() = *unmounter;
  status.messages = wire::makeList(std::move(messages));
  return status;
}

}  // namespace torvane::native::ops
