/*
 * Gathers the native log files into one new file in the export directory and returns its path.
 * createPrivateFile picks a name stamped with the local time and creates it exclusively with mode
 * 0600. exportLogsToFile then writes a header, followed by each log under a banner with its file
 * name, and removes the partial export when any write throws.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "native/src/files/whole_write.h"
#include "native/src/logging/export_directory.h"
#include "native/src/logging/native_log.h"
#include "native/src/text/local_time.h"
#include "native/src/text/shown_names.h"

namespace torvane::native::ops {
namespace {

namespace fs = std::filesystem;

// A fresh file only: O_EXCL never follows a link someone placed under the chosen name.
int createPrivateFile(const fs::path& dir, fs::path& chosen) {
  const std::string stem = "torvane-logs-" + text::localTimeNow("%Y%m%d-%H%M%S");
  // The bare stem is tried first, then stem-1 up to stem-99. Only a name that already exists moves
  // on to the next; any other open error gives up at once.
  for (int attempt = 0; attempt < 100; ++attempt) {
    chosen = dir / (stem + (attempt == 0 ? "" : "-" + std::to_string(attempt)) + ".log");
    const int fd = ::open(chosen.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
  }
  throw core::NativeErrorException("Cannot create a log export file in " +
                                   text::displayName(dir.string()));
}

}  // namespace

std::string exportLogsToFile() {
  const auto files = logging::logFiles();
  fs::path target;
  const int fd = createPrivateFile(logging::logExportDirectory(), target);
  try {
    files::writeWhole(
        fd,
        "Torvane native core logs, exported " + text::localTimeNow("%Y-%m-%dT%H:%M:%S%z") + "\n",
        target.string());
    // An empty list still yields a file: the header and a note naming the log directory.
    if (files.empty())
      files::writeWhole(fd, "(no log files in " + logging::logDirectory().string() + ")\n",
                        target.string());
    for (const auto& file : files) {
      std::ifstream in(file, std::ios::binary);
      std::ostringstream content;
      content << in.rdbuf();
      files::writeWhole(fd, "\n===== " + file.filename().string() + " =====\n" + content.str(),
                        target.string());
    }
  } catch (...) {
    ::close(fd);
    // The error_code form of remove cannot throw, so a failed removal never replaces the exception
    // being rethrown.
    std::error_code ec;
    fs::remove(target, ec);
    throw;
  }
  // close can report a write error that was deferred, so it is checked and reported as a failure
  // to write the target.
  if (::close(fd) != 0)
    throw core::NativeErrorException(files::writeFailure(target.string(), errno));
  logging::logInfo("Logs exported to " + text::displayName(target.string()));
  return target.string();
}

}  // namespace torvane::native::ops
