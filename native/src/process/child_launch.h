// The one way the native core starts a program: an argument vector (never a shell), chosen
// descriptors as its standard streams and nothing else inherited, every signal at its default
// and none blocked.
#pragma once

#include <sys/types.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace torvane::native::process {

// How the started program is tied to this process.
enum class ChildTies {
  // A child of ours in a process group of its own, so that one signal ends all it started.
  ownGroup,
  // As ownGroup, and killed when the thread that started it ends (the parent-death signal).
  ownGroupDiesWithUs,
  // Not our child: it runs in a session of its own and is reaped by the system.
  detached,
};

struct ChildStreams {
  // Descriptors that become the program's stdin, stdout and stderr; -1 stands for /dev/null.
  int input = -1;
  int output = -1;
  int errors = -1;
};

// The program could not be started; what() is "PROGRAM: the system's reason".
class ChildLaunchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Starts `program` (a full path) with `argv` and exactly `environment` ("NAME=value" entries).
// Returns once the program runs (its exec succeeded): its pid, or 0 for a detached one.
// Throws ChildLaunchError when it could not be started.
pid_t launchChild(const std::string& program, const std::vector<std::string>& argv,
                  const std::vector<std::string>& environment, ChildStreams streams,
                  ChildTies ties);

}  // namespace torvane::native::process
