#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "native/src/logging/export_directory.h"
#include "native/src/logging/native_log.h"
#include "native/src/text/local_time.h"

namespace torvane::native::ops {
namespace {

namespace fs = std::filesystem;

void writeAll(int fd, const std::string& text, const fs::path& file) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n <= 0) throw NativeErrorException("Cannot write " + file.string());
    p += n;
    left -= static_cast<size_t>(n);
  }
}

// A fresh file only: O_EXCL never follows a link someone placed under the chosen name.
int createPrivateFile(const fs::path& dir, fs::path& chosen) {
  const std::string stem = "torvane-logs-" + localTimeNow("%Y%m%d-%H%M%S");
  for (int attempt = 0; attempt < 100; ++attempt) {
    chosen = dir / (stem + (attempt == 0 ? "" : "-" + std::to_string(attempt)) + ".log");
    const int fd = ::open(chosen.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
  }
  throw NativeErrorException("Cannot create a log export file in " + dir.string());
}

}  // namespace

std::string exportLogsToFile() {
  const auto files = logFiles();
  fs::path target;
  const int fd = createPrivateFile(logExportDirectory(), target);
  try {
    writeAll(fd, "Torvane native core logs, exported " + localTimeNow("%Y-%m-%dT%H:%M:%S%z") + "\n",
             target);
    if (files.empty()) writeAll(fd, "(no log files in " + logDirectory().string() + ")\n", target);
    for (const auto& file : files) {
      std::ifstream in(file, std::ios::binary);
      std::ostringstream content;
      content << in.rdbuf();
      writeAll(fd, "\n===== " + file.filename().string() + " =====\n" + content.str(), target);
    }
  } catch (...) {
    ::close(fd);
    std::error_code ec;
    fs::remove(target, ec);
    throw;
  }
  if (::close(fd) != 0) throw NativeErrorException("Cannot write " + target.string());
  logInfo("Logs exported to " + target.string());
  return target.string();
}

}  // namespace torvane::native::ops
