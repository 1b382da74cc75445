#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/fixtures/support/test_env.h"

namespace torvane::native::testing {

// An isolated environment whose PATH holds only the shell scripts a test writes, each run by
// /bin/sh with PATH=/usr/bin:/bin. The long-lived processes the scripts report are killed when
// it ends.
class ScriptedPrograms {
 public:
  ScriptedPrograms();
  ~ScriptedPrograms();
  ScriptedPrograms(const ScriptedPrograms&) = delete;
  ScriptedPrograms& operator=(const ScriptedPrograms&) = delete;

  // Installs `name` running `body`. In the body, `$LINGER` names a file for the pids of the
  // processes it leaves behind, and `$RECORD` a file it may write what it was given to.
  void install(const std::string& name, const std::string& body);
  // The shell lines that leave `setsid sleep 700` running with the script's stdout and stderr,
  // as a browser opened by the CLI does.
  static std::string lingeringSleeper();

  // The pids written to $LINGER so far.
  std::vector<pid_t> lingering() const;
  // Whether the process exists and has not ended (a zombie has ended).
  static bool running(pid_t pid);
  // Kills every lingering process now.
  void killLingering() const;
  std::filesystem::path record(const std::string& name) const;

  fixtures::IsolatedEnvironment& env() { return env_; }

 private:
  fixtures::IsolatedEnvironment env_;
};

}  // namespace torvane::native::testing
