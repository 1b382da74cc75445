/*
 * Writes timestamped entries to a daily log file, or to stderr until initLogging has opened one. A
 * mutex guards logFd for both writes and reopening, so entries from several threads do not
 * interleave. logFiles lists only names in the daily "native-" plus eight digits plus ".log" form
 * that initLogging creates.
 */
#include "native/src/logging/native_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "native/src/core/native_errors.h"
#include "native/src/text/file_text.h"
#include "native/src/text/local_time.h"
#include "native/src/text/shown_names.h"

namespace torvane::native::logging {
namespace {

std::mutex logMutex;
// -1 means no file is open yet; writeLine then falls back to stderr.
int logFd = -1;

// A log line often quotes outside text (a server's names, a program's output): escaped, and its
// further lines indented, so that no entry can pass for another or move the terminal that shows it.
std::string entryText(std::string_view line) {
  std::string text;
  for (const char c : text::fileLines(line)) {
    text += c;
    // Each line break in the text is followed by two blanks, so a line that continues an entry is
    // indented and never starts like a new entry.
    if (c == '\n') text += "  ";
  }
  return text;
}

void writeLine(std::string_view level, std::string_view line) {
  std::string entry = text::localTimeNow("%Y-%m-%dT%H:%M:%S") + " " + std::string(level) + " " +
                      entryText(line) + "\n";
  // The entry is formatted before the lock is taken, so only the write itself is serialized.
  std::lock_guard lock(logMutex);
  if (logFd < 0) {
    std::fputs(entry.c_str(), stderr);
    return;
  }
  const char* p = entry.data();
  size_t left = entry.size();
  while (left > 0) {
    const ssize_t n = ::write(logFd, p, left);
    // On an error or a zero-byte write, the rest of the entry is dropped and nothing is reported.
    if (n <= 0) return;
    p += n;
    left -= static_cast<size_t>(n);
  }
}

bool isLogFileName(const std::string& name) {
  constexpr std::string_view prefix = "native-";
  constexpr std::string_view suffix = ".log";
  // Accepts exactly 19 characters: "native-", eight digits and ".log".
  if (name.size() != prefix.size() + 8 + suffix.size() || !name.starts_with(prefix) ||
      !name.ends_with(suffix)) {
    return false;
  }
  return std::all_of(name.begin() + prefix.size(), name.end() - suffix.size(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::filesystem::path logDirectory() {
  const char* state = std::getenv("XDG_STATE_HOME");
  std::filesystem::path base;
  if (state && *state == '/') {
    base = state;
  } else {
    const char* home = std::getenv("HOME");
    // A missing or empty HOME falls back to /tmp as the base.
    base = std::filesystem::path(home && *home ? home : "/tmp") / ".local" / "state";
  }
  return base / "torvane" / "logs";
}

void initLogging() {
  const auto dir = logDirectory();
  std::error_code ec;
  // create_directories uses the default modes; the chmod that follows narrows the last level to
  // 0700, even when the directory already existed.
  std::filesystem::create_directories(dir, ec);
  if (ec)
    throw core::NativeErrorException("Cannot create the log directory " +
                                     text::displayName(dir.string()) + ": " + ec.message());
  ::chmod(dir.c_str(), 0700);
  const auto file = dir / ("native-" + text::localTimeNow("%Y%m%d") + ".log");
  // The 0600 mode applies only when the file is created and is reduced by the umask, so fchmod
  // sets it again for a file that already exists. O_CLOEXEC keeps the descriptor from passing to
  // the programs this process starts.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0)
    throw core::NativeErrorException("Cannot open the log file " +
                                     text::displayName(file.string()));
  ::fchmod(fd, 0600);
  {
    std::lock_guard lock(logMutex);
    // A second call closes the earlier descriptor, so later writes go to the newly opened file.
    if (logFd >= 0) ::close(logFd);
    logFd = fd;
  }
  logInfo("Native logging started");
}

std::vector<std::filesystem::path> logFiles() {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(logDirectory(), ec)) {
    // Only the daily files: anything else there, such as an export written by an older version,
    // is not a log.
    if (entry.is_regular_file() && isLogFileName(entry.path().filename().string())) {
      files.push_back(entry.path());
    }
  }
  // Every name has the same fixed-width date digits, so sorting by name also sorts by day. A
  // directory that cannot be read leaves the vector empty.
  std::sort(files.begin(), files.end());
  return files;
}

void logInfo(std::string_view line) {
  writeLine("INFO", line);
}
void logWarning(std::string_view line) {
  writeLine("WARN", line);
}
void logError(std::string_view line) {
  writeLine("ERROR", line);
}

}  // namespace torvane::native::logging
