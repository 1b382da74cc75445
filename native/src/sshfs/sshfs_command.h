// The sshfs command line of a mount, built only from checked values and fixed option names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "torvane/schema/records.h"

namespace torvane::native::sshfs {

struct SshfsCommand {
  std::string program;  // the sshfs executable
  std::string user;
  std::string address;  // the tunnel's numeric loopback address
  uint16_t port = 0;
  std::string remotePath;
  std::string localPath;
  SshfsMountOptions options;
  std::string identityFile;
  std::string knownHostsFile;
  std::string hostKeyAlias;
  // The name the mount is listed under (mount_source.h).
  std::string source;
};

// Throws NativeErrorException for a user or path that could be read as something else (an
// option, a second host, another mount option).
void requireSshfsValues(const SshfsCommand& command);

std::vector<std::string> sshfsArguments(const SshfsCommand& command);

}  // namespace torvane::native::sshfs
