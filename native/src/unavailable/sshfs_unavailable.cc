// Operations whose implementation has not landed yet: each answers that it is not available.
#include "native/generated/handlers.h"
#include "native/src/unavailable/not_available.h"

namespace torvane::native::ops {

// Discovery calls throw too instead of returning empty lists, so a caller cannot read the missing
// operation as no file managers being found.
wire::List<FileManagerInfo> getAvailableFileManagers() { notAvailable("getAvailableFileManagers"); }
std::string getDefaultSshfsMountPoint(const std::string&, const std::string&) { notAvailable("getDefaultSshfsMountPoint"); }
// Status queries fail with the exception rather than reporting an idle state.
SshfsStatus getSshfsStatus() { notAvailable("getSshfsStatus"); }
void openSshfsMountInFileManager(const std::string&, const std::optional<std::string>&) { notAvailable("openSshfsMountInFileManager"); }
wire::List<SshfsMount> refreshSshfsMountStatus() { notAvailable("refreshSshfsMountStatus"); }
MountResult sshfsMount(const std::string&, const std::string&, const std::string&, const std::string&, const std::string&, const std::string&, uint16_t, const SshfsMountOptions&) { notAvailable("sshfsMount"); }
UnmountResult sshfsUnmount(const std::string&) { notAvailable("sshfsUnmount"); }
// The throw comes before any unmount is tried, so no partial list of results is ever returned.
wire::List<UnmountResult> sshfsUnmountAll() { notAvailable("sshfsUnmountAll"); }

}  // namespace torvane::native::ops
