/*
 * Unmounts a FUSE mount with fusermount3, or with fusermount when only that is on PATH, and
 * explains a failure. fuseUnmount makes one attempt and repeats it after each wait of retry.waits
 * while the attempt fails as busy. If it is still busy, holdersOf and heldBy scan /proc for
 * processes whose working folder, root or open files lie within the mount. An empty result means
 * the unmount succeeded; any other text is the reason it did not.
 */
#include "native/src/sshfs/fuse_unmount.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <thread>

#include "native/src/logging/native_log.h"
#include "native/src/process/process_runner.h"

namespace torvane::native::sshfs {
namespace {

namespace fs = std::filesystem;

// At most this many programs are named; the rest are counted.
constexpr size_t kHoldersNamed = 5;

// done means the run succeeded, busy means its output contained "busy" in any case, and said is
// the trimmed output.
struct Attempt {
  bool done = false;
  bool busy = false;
  std::string said;
};

Attempt unmountOnce(const std::string& program, const std::string& mountPoint, bool lazy) {
  std::vector<std::string> argv{program, "-u"};
  if (lazy) argv.push_back("-z");
  argv.push_back(mountPoint);
  process::ProcessOptions options;
  options.timeout = std::chrono::seconds(30);
  const auto result = process::runProcess(argv, options);
  if (result.succeeded()) return {true, false, {}};
  std::string said = result.errorOutput.empty() ? result.output : result.errorOutput;
  while (!said.empty() && (said.back() == '\n' || said.back() == ' ')) said.pop_back();
  // The timeout is checked before the text, so it is reported even when the program printed
  // something.
  if (result.timedOut) return {false, false, "fusermount3 did not finish"};
  if (said.empty()) return {false, false, "fusermount3 " + result.endDescription()};
  std::string lower = said;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // For example, "fusermount3: failed to unmount /m: Device or resource busy" sets busy.
  return {false, lower.find("busy") != std::string::npos, said};
}

bool within(const std::string& path, const std::string& mountPoint) {
  // The prefix must end at a "/" unless the mount point itself ends with one: "/mnt/a/x" is within
  // "/mnt/a", but "/mnt/ab" is not.
  return path == mountPoint || (path.size() > mountPoint.size() && path.starts_with(mountPoint) &&
                                (mountPoint.ends_with('/') || path[mountPoint.size()] == '/'));
}

std::string linkTarget(const fs::path& link) {
  std::error_code error;
  const fs::path target = fs::read_symlink(link, error);
  // A link that cannot be read, such as one of a process that has ended, gives an empty text.
  return error ? std::string() : target.string();
}

// What one process holds in the mount, in words, or empty.
std::string heldBy(const fs::path& process, const std::string& mountPoint) {
  std::vector<std::string> held;
  if (within(linkTarget(process / "cwd"), mountPoint)) held.push_back("its working folder");
  if (within(linkTarget(process / "root"), mountPoint)) held.push_back("its root folder");
  std::error_code error;
  for (fs::directory_iterator fd(process / "fd", error), end; !error && fd != end;
       fd.increment(error)) {
    const std::string target = linkTarget(fd->path());
    if (!within(target, mountPoint)) continue;
    // Each open file is named once, however many descriptors refer to it.
    if (std::find(held.begin(), held.end(), target) == held.end()) held.push_back(target);
  }
  if (held.empty()) return {};
  std::string name;
  std::ifstream(process / "comm") >> name;
  std::string words =
      (name.empty() ? "a program" : name) + " (pid " + process.filename().string() + ") has ";
  for (size_t i = 0; i < held.size(); ++i) {
    // Items are joined as "its working folder, /m/a and /m/b", and the first word of comm names
    // the program.
    if (i > 0) words += i + 1 == held.size() ? " and " : ", ";
    words += held[i];
  }
  return words + " open there";
}

void sleepFor(std::chrono::milliseconds delay) {
  std::this_thread::sleep_for(delay);
}

}  // namespace

std::optional<std::string> fuseUnmountProgram() {
  if (auto program = process::findOnPath("fusermount3")) return program;
  return process::findOnPath("fusermount");
}

std::string holdersOf(const std::string& mountPoint) {
  std::vector<std::string> holders;
  size_t more = 0;
  std::error_code error;
  for (fs::directory_iterator entry("/proc", error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    // Only all-digit entries of /proc are processes; the rest are skipped.
    if (name.empty() || !std::all_of(name.begin(), name.end(),
                                     [](unsigned char c) { return std::isdigit(c) != 0; })) {
      continue;
    }
    std::string words = heldBy(entry->path(), mountPoint);
    if (words.empty()) continue;
    if (holders.size() < kHoldersNamed) {
      holders.push_back(std::move(words));
    } else {
      ++more;
    }
  }
  std::string all;
  for (const auto& holder : holders) all += (all.empty() ? "" : "; ") + holder;
  if (more > 0) all += "; and " + std::to_string(more) + " more";
  return all;
}

std::string fuseUnmount(const std::string& mountPoint, bool lazy, const UnmountRetry& retry) {
  const auto program = fuseUnmountProgram();
  if (!program) return "fusermount3 is not installed (install the fuse3 package)";
  Attempt attempt = unmountOnce(*program, mountPoint, lazy);
  for (const auto delay : retry.waits) {
    // Retries happen only while the unmount fails as busy, so at most 1 + waits.size() attempts
    // run; a success or any other failure stops the loop early.
    if (attempt.done || !attempt.busy) break;
    logging::logInfo(mountPoint + " is busy: unmounting it again in " +
                     std::to_string(delay.count()) + " ms");
    (retry.wait ? retry.wait : sleepFor)(delay);
    attempt = unmountOnce(*program, mountPoint, lazy);
  }
  if (attempt.done) return {};
  // A failure that was not busy is returned as said, without scanning /proc.
  if (!attempt.busy) return attempt.said;
  const std::string holders = holdersOf(mountPoint);
  return attempt.said + " (it stayed in use: " +
         (holders.empty() ? "no program of this user has a file or folder open there" : holders) +
         ")";
}

}  // namespace torvane::native::sshfs
