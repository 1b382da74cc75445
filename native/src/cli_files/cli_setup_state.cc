/*
 * Builds one text of the CLI's set-up for callers to compare between calls: gcloud::cliSetup()'s
 * text, then a line for active_config and for each file in configurations. Each line holds the
 * path, inode, size and modification time to the nanosecond. Any difference in the text means the
 * set-up may have changed.
 */
#include "native/src/cli_files/cli_setup_state.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "native/src/cli_files/cli_properties.h"
#include "native/src/gcloud/gcloud_cli.h"

namespace torvane::native::cli_files {
namespace {

namespace fs = std::filesystem;

void addFileState(const fs::path& path, std::string& print) {
  struct stat status {};
  // A file that cannot be stat'ed adds no line, so a file that disappears still changes the text
  // by dropping its line.
  if (::stat(path.c_str(), &status) != 0) return;
  print += path.string() + ' ' + std::to_string(status.st_ino) + ' ' +
           std::to_string(status.st_size) + ' ' + std::to_string(status.st_mtim.tv_sec) + '.' +
           std::to_string(status.st_mtim.tv_nsec) + '\n';
}

}  // namespace

std::string cliSetupState() {
  std::string print = gcloud::cliSetup();
  const fs::path directory = cliConfigDirectory();
  addFileState(directory / "active_config", print);
  std::vector<fs::path> configurations;
  std::error_code error;
  // With the error_code form, a missing configurations folder gives no entries instead of
  // throwing.
  for (const auto& entry : fs::directory_iterator(directory / "configurations", error)) {
    configurations.push_back(entry.path());
  }
  // Sorted because directory order is unspecified, and the same files must always give the same
  // text.
  std::sort(configurations.begin(), configurations.end());
  for (const auto& configuration : configurations) addFileState(configuration, print);
  return print;
}

}  // namespace torvane::native::cli_files
