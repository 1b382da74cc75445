// File managers that can show a mount.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace torvane::native::sshfs {

struct FileManager {
  std::string program;
  std::string label;
  bool systemDefault = false;  // the desktop's own choice, through xdg-open
};

// Those found on PATH, the desktop's default first.
std::vector<FileManager> installedFileManagers();

// Opens `directory` with the named file manager, or with the desktop's default when none is
// named. Throws NativeErrorException for an unknown or missing one.
void openDirectoryIn(const std::string& directory, const std::optional<std::string>& program);

}  // namespace torvane::native::sshfs
