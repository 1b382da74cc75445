// Files handed to client programs: connection settings in a private directory, and secrets that
// live only until the client has read them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace torvane::native::launches {

// $XDG_CACHE_HOME/torvane/rdp (XDG_CACHE_HOME defaulting to ~/.cache), created 0700.
// Throws NativeErrorException when it cannot be made private.
std::filesystem::path connectionFileDirectory();

// Writes a 0600 file there under a fresh name ending in `suffix`; it stays for the client, which
// may read it again, until a cleanup after this run has ended.
std::filesystem::path writeConnectionFile(const std::string& stem, const std::string& suffix,
                                          const std::string& content);

// Removes the connection files of runs that have ended (and files of no known run); those of
// this run and of other live runs, such as a second window, stay. Returns how many it removed.
uint32_t removeEarlierConnectionFiles();

// A 0600 file holding a secret for one client start. It is removed when this object ends,
// unless removeAfterRead() hands it over.
class SecretFile {
 public:
  explicit SecretFile(const std::string& content);
  ~SecretFile();
  SecretFile(const SecretFile&) = delete;
  SecretFile& operator=(const SecretFile&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Removes the file as soon as a program has opened and closed it, or after a bounded wait,
  // on a thread of its own.
  void removeAfterRead();

 private:
  std::filesystem::path path_;
  int watch_ = -1;  // inotify descriptor watching the file, set up before any client starts
};

}  // namespace torvane::native::launches
