/*
 * Checks the values of a mount and turns them into the argument vector of the sshfs program.
 * requireSshfsValues is meant to run first: sshfsArguments relies on a checked user and absolute
 * paths, and only escapes commas and backslashes in values placed inside -o options. The fixed
 * options tie ssh to the given key and known-hosts files, a host key alias, strict host key
 * checking and batch mode, and the mount's own choices are added last.
 */
#include "native/src/sshfs/sshfs_command.h"

#include "native/src/core/native_errors.h"
#include "native/src/ssh_keys/login_name.h"
#include "native/src/text/shown_names.h"

namespace torvane::native::sshfs {
namespace {

// Keepalive interval when the options carry none that makes sense.
constexpr uint32_t kDefaultAliveSeconds = 15;
// Keepalive values outside 1 to 3600 seconds fall back to the default, so 0 or 5000 both give 15.
constexpr uint32_t kMostAliveSeconds = 3600;

bool hasControlCharacter(const std::string& text) {
  for (unsigned char c : text) {
    // Bytes below 0x20 and DEL count as control characters. Iterating as unsigned char keeps bytes
    // above 0x7f positive, so they pass.
    if (c < 0x20 || c == 0x7f) return true;
  }
  return false;
}

void requirePath(const std::string& what, const std::string& path) {
  // Requiring a leading "/" means the path can never start with "-" and be read as an option.
  if (path.empty() || path.front() != '/' || hasControlCharacter(path)) {
    throw core::NativeErrorException("Invalid " + what + " '" + text::displayName(path) +
                                     "': an absolute path without control characters is needed");
  }
}

// sshfs splits -o values at commas; a backslash keeps one (and itself) in the value.
std::string optionValue(const std::string& value) {
  std::string escaped;
  for (char c : value) {
    // For example, "a,b\c" becomes "a\,b\\c".
    if (c == ',' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

std::string hostPart(const std::string& address) {
  // An address containing a colon is IPv6 and is bracketed, so its colons are not read as the
  // host:path separator. "::1" becomes "[::1]".
  return address.find(':') == std::string::npos ? address : "[" + address + "]";
}

}  // namespace

void requireSshfsValues(const SshfsCommand& command) {
  ssh_keys::requireLoginName(command.user);
  requirePath("remote path", command.remotePath);
  requirePath("local path", command.localPath);
  if (command.port == 0) throw core::NativeErrorException("Invalid tunnel port 0");
}

std::vector<std::string> sshfsArguments(const SshfsCommand& command) {
  const SshfsMountOptions& options = command.options;
  const uint32_t alive =
      options.keepAliveSeconds() >= 1 && options.keepAliveSeconds() <= kMostAliveSeconds
          ? options.keepAliveSeconds()
          : kDefaultAliveSeconds;
  std::vector<std::string> argv{
      command.program,
      command.user + "@" + hostPart(command.address) + ":" + command.remotePath,
      command.localPath,
      "-p",
      std::to_string(command.port),
      // Only these settings count, never a user's ssh configuration.
      "-F",
      "/dev/null",
      "-o",
      "IdentityFile=" + optionValue(command.identityFile),
      "-o",
      "UserKnownHostsFile=" + optionValue(command.knownHostsFile),
      "-o",
      "GlobalKnownHostsFile=/dev/null",
      "-o",
      "HostKeyAlias=" + optionValue(command.hostKeyAlias),
      "-o",
      "StrictHostKeyChecking=yes",
      "-o",
      "BatchMode=yes",
      "-o",
      "ConnectTimeout=30",
      "-o",
      "ServerAliveInterval=" + std::to_string(alive),
      "-o",
      "ServerAliveCountMax=3",
      "-o",
      "idmap=user",
      "-o",
      "fsname=" + optionValue(command.source),
      "-o",
      std::string("Compression=") + (options.compression ? "yes" : "no"),
      "-o",
      std::string("dir_cache=") + (options.cache ? "yes" : "no"),
  };
  // The optional flags are appended after the fixed ones, and only when they are set.
  if (options.autoReconnect) {
    argv.insert(argv.end(), {"-o", "reconnect"});
  }
  if (options.readOnly) {
    argv.insert(argv.end(), {"-o", "ro"});
  }
  return argv;
}

}  // namespace torvane::native::sshfs
