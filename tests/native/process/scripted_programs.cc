#include "tests/native/process/scripted_programs.h"

#include <signal.h>

#include <fstream>
#include <sstream>

#include "tests/fixtures/support/file_text.h"

namespace torvane::native::testing {

namespace fs = std::filesystem;

ScriptedPrograms::ScriptedPrograms() : env_({.onlyPrograms = std::vector<std::string>{}}) {}

ScriptedPrograms::~ScriptedPrograms() {
  killLingering();
}

void ScriptedPrograms::install(const std::string& name, const std::string& body) {
  const fs::path path = env_.binDir() / name;
  std::ofstream(path) << "#!/bin/sh\nPATH=/usr/bin:/bin\nLINGER='"
                      << env_.path("lingering").string() << "'\nRECORD='" << record(name).string()
                      << "'\n"
                      << body;
  fs::permissions(path, fs::perms::owner_all);
}

std::string ScriptedPrograms::lingeringSleeper() {
  // Not a group leader, so setsid execs sleep itself and $! is the sleeper.
  return "setsid sleep 700 &\necho $! >> \"$LINGER\"\n";
}

std::vector<pid_t> ScriptedPrograms::lingering() const {
  std::vector<pid_t> pids;
  std::istringstream lines(fixtures::readFile(env_.path("lingering")));
  for (pid_t pid; lines >> pid;) pids.push_back(pid);
  return pids;
}

bool ScriptedPrograms::running(pid_t pid) {
  const std::string stat = fixtures::readFile("/proc/" + std::to_string(pid) + "/stat");
  const auto afterName = stat.rfind(") ");
  return afterName != std::string::npos && stat.size() > afterName + 2 &&
         stat[afterName + 2] != 'Z' && stat[afterName + 2] != 'X';
}

void ScriptedPrograms::killLingering() const {
  for (const pid_t pid : lingering()) ::kill(pid, SIGKILL);
}

fs::path ScriptedPrograms::record(const std::string& name) const {
  return env_.path(name + ".record");
}

}  // namespace torvane::native::testing
