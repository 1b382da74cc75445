/*
 * Creates a per-purpose directory under the user's cache and makes sure that it belongs only to
 * this user. Any failure to create it, to lstat it, a path that is not a directory, an owner other
 * than the real user, or a failed chmod to 0700 throws, naming the purpose.
 */
#include "native/src/ownership/private_cache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "native/src/core/native_errors.h"
#include "native/src/ssh_keys/user_home.h"
#include "native/src/text/shown_names.h"

namespace fs = std::filesystem;

namespace torvane::native::ownership {

fs::path privateCacheDirectory(const std::string& name, const std::string& purpose) {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const fs::path base = cache && *cache == '/' ? fs::path(cache) : ssh_keys::userHome() / ".cache";
  const fs::path dir = base / "torvane" / name;
  std::error_code ec;
  fs::create_directories(dir, ec);
  struct stat st {};
  // lstat does not follow symlinks, so a symlink placed at the path fails S_ISDIR. The chmod runs
  // on every call, so an existing directory is narrowed to 0700 as well.
  if (ec || ::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
      ::chmod(dir.c_str(), 0700) != 0) {
    throw core::NativeErrorException("Cannot use " + text::displayName(dir.string()) + " for " +
                                     purpose + (ec ? ": " + ec.message() : ""));
  }
  return dir;
}

}  // namespace torvane::native::ownership
