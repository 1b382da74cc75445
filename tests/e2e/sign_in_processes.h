// The browser sign-ins that the scenario CLI stood in for, as processes: their pids in the order
// they started, and whether one has ended with all of its process group.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/fixtures/support/isolated_environment.h"

namespace torvane::e2e {

inline bool processGone(pid_t pid) {
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// The CLI leads a process group of its own; no process of it is left.
inline bool groupGone(pid_t leader) {
  return ::kill(-leader, 0) != 0 && errno == ESRCH;
}

inline std::vector<pid_t> signInPids(const fixtures::IsolatedEnvironment& environment) {
  std::vector<pid_t> pids;
  for (const nlohmann::json& call : environment.recordedInvocations()) {
    const std::vector<std::string> argv = call["argv"];
    if (argv.size() >= 2 && argv[0] == "auth" && argv[1] == "login") {
      pids.push_back(call["pid"].get<pid_t>());
    }
  }
  return pids;
}

}  // namespace torvane::e2e
