/*
 * Finds the home directory from HOME, and falls back to the password database entry of the real
 * user ID.
 */
#include "native/src/ssh_keys/user_home.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "native/src/core/native_errors.h"

namespace torvane::native::ssh_keys {

std::filesystem::path userHome() {
  const char* home = std::getenv("HOME");
  // A relative or empty HOME is not used, and the database's directory must be absolute too.
  if (home && *home == '/') return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && *found->pw_dir == '/') {
    return found->pw_dir;
  }
  throw core::NativeErrorException("The home directory is unknown: HOME is not set");
}

}  // namespace torvane::native::ssh_keys
