#include "native/src/sftp/host_key_pins.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include "native/src/core/native_errors.h"
#include "native/src/logging/native_log.h"
#include "native/src/ssh_keys/user_home.h"

namespace fs = std::filesystem;

namespace torvane::native {
namespace {

std::mutex pinsMutex;

std::optional<PublicKey> findPin(const std::string& alias) {
  std::ifstream in(pinnedHostKeysFile());
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string name;
    if (!(words >> name) || name != alias) continue;
    std::string rest;
    std::getline(words, rest);
    if (auto key = parsePublicKeyLine(rest)) return key;
  }
  return std::nullopt;
}

// Appends through a new file renamed over the old one, so that a crash never leaves half a file.
void appendPin(const std::string& alias, const PublicKey& key) {
  const fs::path file = pinnedHostKeysFile();
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (ec)
    throw NativeErrorException("Cannot create " + file.parent_path().string() + ": " +
                               ec.message());
  ::chmod(file.parent_path().c_str(), 0700);
  std::string content;
  {
    std::ifstream in(file);
    std::stringstream existing;
    existing << in.rdbuf();
    content = existing.str();
  }
  if (!content.empty() && content.back() != '\n') content += '\n';
  content += alias + " " + key.type + " " + key.blob + "\n";
  const fs::path temporary = file.string() + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw NativeErrorException("Cannot write " + temporary.string());
  const bool written =
      ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  if (!written || !synced || ::rename(temporary.c_str(), file.c_str()) != 0) {
    ::unlink(temporary.c_str());
    throw NativeErrorException("Cannot write " + file.string());
  }
}

}  // namespace

fs::path pinnedHostKeysFile() {
  const char* data = std::getenv("XDG_DATA_HOME");
  const fs::path base = data && *data == '/' ? fs::path(data) : userHome() / ".local" / "share";
  return base / "com.torvane" / "sftp_known_hosts";
}

std::string hostKeyAlias(const std::string& projectId, const std::string& zone,
                         const std::string& instanceName) {
  return projectId + "/" + zone + "/" + instanceName;
}

std::optional<PublicKey> pinnedHostKey(const std::string& alias) {
  std::lock_guard lock(pinsMutex);
  return findPin(alias);
}

void verifyHostKey(const std::string& alias, const PublicKey& offered) {
  std::lock_guard lock(pinsMutex);
  const auto pinned = findPin(alias);
  if (!pinned) {
    appendPin(alias, offered);
    logInfo("Pinned the " + offered.type + " host key of " + alias);
    return;
  }
  if (*pinned != offered) {
    throw NativeErrorException(
        "The host key of " + alias + " has changed (it offered a different " + offered.type +
        " key than the one first seen). Someone may be intercepting the connection. If the VM was "
        "recreated, remove its line from " +
        pinnedHostKeysFile().string());
  }
}

}  // namespace torvane::native
