/*
 * Makes sure the key pair for VMs exists and reads its public half, one call at a time under
 * keyMutex. A missing private key is generated with ssh-keygen. A missing public file is rebuilt
 * from the private key through ssh-keygen -y and is either written whole or removed. The first
 * line of the public file is then parsed into the key that is returned.
 */
#include "native/src/ssh_keys/user_key.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <mutex>
#include <sstream>

#include "native/src/core/native_errors.h"
#include "native/src/files/whole_write.h"
#include "native/src/logging/native_log.h"
#include "native/src/process/process_runner.h"
#include "native/src/ssh_keys/user_home.h"

namespace fs = std::filesystem;

namespace torvane::native::ssh_keys {
namespace {

std::mutex keyMutex;

void runKeygen(const std::vector<std::string>& argv, const std::string& purpose) {
  const auto result = process::runProcess(argv);
  if (!result.succeeded()) {
    // The message prefers ssh-keygen's error output, then its standard output, then how the
    // process ended.
    const std::string said = result.errorOutput.empty() ? result.output : result.errorOutput;
    throw core::NativeErrorException("Could not " + purpose + " with ssh-keygen: " +
                                     (said.empty() ? "it " + result.endDescription() : said));
  }
}

void writePublicKeyFile(const fs::path& file, const std::string& line) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw core::NativeErrorException(files::writeFailure(file.string(), errno));
  // Half a key would pass for the key itself at the next look.
  const auto discard = [&](const std::string& failure) {
    ::unlink(file.c_str());
    throw core::NativeErrorException(failure);
  };
  try {
    files::writeWhole(fd, line, file.string());
  } catch (const core::NativeErrorException& e) {
    ::close(fd);
    discard(e.what());
  }
  // A failed close also discards the file, as a failed write does.
  if (::close(fd) != 0) discard(files::writeFailure(file.string(), errno));
}

}  // namespace

fs::path userKeyFile() {
  return userHome() / ".ssh" / "google_compute_engine";
}

UserKey ensureUserKey(const std::string& comment) {
  std::lock_guard lock(keyMutex);
  // Both paths are built from the home directory on each call; the public one is the private path
  // plus ".pub".
  UserKey key{userKeyFile(), fs::path(userKeyFile().string() + ".pub"), {}};
  const fs::path sshDir = key.privateKeyFile.parent_path();
  std::error_code ec;
  if (!fs::exists(sshDir)) {
    fs::create_directories(sshDir, ec);
    if (ec)
      throw core::NativeErrorException("Cannot create " + sshDir.string() + ": " + ec.message());
    ::chmod(sshDir.c_str(), 0700);
  }
  if (!fs::exists(key.privateKeyFile)) {
    logging::logInfo("Creating the SSH key " + key.privateKeyFile.string());
    // The old public file is dropped before generation, so no public half of an earlier key stays
    // beside the new private one.
    fs::remove(key.publicKeyFile, ec);
    runKeygen({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-C", comment, "-f",
               key.privateKeyFile.string()},
              "create the SSH key " + key.privateKeyFile.string());
  } else if (!fs::exists(key.publicKeyFile)) {
    const auto result =
        process::runProcess({"ssh-keygen", "-y", "-f", key.privateKeyFile.string()});
    if (!result.succeeded()) {
      throw core::NativeErrorException("Could not read the public half of " +
                                       key.privateKeyFile.string() + ": " + result.errorOutput);
    }
    writePublicKeyFile(key.publicKeyFile, result.output);
  }
  std::ifstream in(key.publicKeyFile);
  std::string line;
  // Only the first line counts. A file that cannot be read leaves it empty, and the parse below
  // then fails.
  std::getline(in, line);
  const auto parsed = parsePublicKeyLine(line);
  if (!parsed)
    throw core::NativeErrorException(key.publicKeyFile.string() + " holds no public key");
  key.publicKey = *parsed;
  return key;
}

}  // namespace torvane::native::ssh_keys
