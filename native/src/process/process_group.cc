#include "native/src/process/process_group.h"

#include <signal.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace torvane::native::process {
namespace {

using Clock = std::chrono::steady_clock;

// Processes leave a group only by ending, and no descriptor tells when the last one has: the
// wait looks again this often.
constexpr auto kLookAgain = std::chrono::milliseconds(10);

// From /proc/PID/stat: "pid (name) state ppid pgrp ...", the name may hold anything.
bool liveMemberOf(const std::filesystem::path& stat, pid_t group) {
  std::ifstream in(stat);
  std::string line;
  if (!std::getline(in, line)) return false;
  const auto afterName = line.rfind(") ");
  if (afterName == std::string::npos) return false;
  std::istringstream fields(line.substr(afterName + 2));
  char state = 0;
  long parent = 0;
  long pgrp = 0;
  if (!(fields >> state >> parent >> pgrp)) return false;
  return pgrp == group && state != 'Z' && state != 'X';
}

// Whether a process of the group is still running (one that ended but is not reaped is not).
bool groupHasLiveMembers(pid_t group) {
  if (::kill(-group, 0) != 0) return false;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
    if (liveMemberOf(entry.path() / "stat", group)) return true;
  }
  return false;
}

bool waitForNone(pid_t group, Clock::time_point until) {
  while (groupHasLiveMembers(group)) {
    if (Clock::now() >= until) return false;
    std::this_thread::sleep_for(kLookAgain);
  }
  return true;
}

}  // namespace

bool awaitGroupEnd(pid_t group, std::chrono::milliseconds grace) {
  if (waitForNone(group, Clock::now() + grace)) return true;
  ::kill(-group, SIGKILL);
  return waitForNone(group, Clock::now() + grace);
}

}  // namespace torvane::native::process
