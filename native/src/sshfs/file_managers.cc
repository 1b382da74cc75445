/*
 * Lists the file managers from a fixed set that are on PATH, and opens a directory in one of them
 * as a detached process. Only programs from that set are launched, with the directory as their
 * only argument.
 */
#include "native/src/sshfs/file_managers.h"

#include <algorithm>

#include "native/src/core/native_errors.h"
#include "native/src/launches/detached_launch.h"
#include "native/src/process/process_runner.h"

namespace torvane::native::sshfs {
namespace {

const std::vector<FileManager>& knownFileManagers() {
  // This order is the order of installedFileManagers, so xdg-open, the default, comes first when
  // it is installed.
  static const std::vector<FileManager> known{
      {"xdg-open", "System default", true}, {"nautilus", "Files", false},
      {"dolphin", "Dolphin", false},        {"nemo", "Nemo", false},
      {"thunar", "Thunar", false},          {"caja", "Caja", false},
      {"pcmanfm", "PCManFM", false},        {"pcmanfm-qt", "PCManFM-Qt", false},
      {"konqueror", "Konqueror", false},
  };
  return known;
}

}  // namespace

std::vector<FileManager> installedFileManagers() {
  std::vector<FileManager> installed;
  for (const auto& manager : knownFileManagers()) {
    if (process::findOnPath(manager.program)) installed.push_back(manager);
  }
  return installed;
}

void openDirectoryIn(const std::string& directory, const std::optional<std::string>& program) {
  const auto installed = installedFileManagers();
  if (program) {
    // A named program must belong to the set and be on PATH; anything else throws before a launch.
    const bool known = std::any_of(knownFileManagers().begin(), knownFileManagers().end(),
                                   [&](const auto& m) { return m.program == *program; });
    if (!known) throw core::NativeErrorException("Unknown file manager '" + *program + "'");
    if (!process::findOnPath(*program))
      throw core::NativeErrorException(*program + " is not installed");
    launches::launchDetached({*program, directory});
    return;
  }
  if (installed.empty())
    throw core::NativeErrorException("No file manager is installed (xdg-open is missing)");
  // With no name given, the first installed entry is used: xdg-open if it is present, else the
  // earliest in the list, such as nautilus.
  launches::launchDetached({installed.front().program, directory});
}

}  // namespace torvane::native::sshfs
