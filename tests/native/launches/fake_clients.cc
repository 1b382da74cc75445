/*
 * Fakes database and remote-desktop clients as shell scripts in an isolated environment whose PATH
 * holds only the fake gcloud and whatever is installed. A recording script writes what it was
 * started with into files under client-records, named "program.what", and the getters read those
 * files back. The argv record is renamed into place as the script's last step, so after waitForRun
 * returns true the stdin, file and sid records are already complete. A printing program records
 * nothing, so the getters apply only to programs given to install.
 */
#include "tests/native/launches/fake_clients.h"
#include "tests/fixtures/support/file_text.h"

#include <fstream>
#include <sstream>

namespace torvane::native::testing {

namespace fs = std::filesystem;

namespace {

// owner_all sets mode 0700, which makes the script executable for the test user.
void writeProgram(const fs::path& path, const std::string& script) {
  std::ofstream(path) << script;
  fs::permissions(path, fs::perms::owner_all);
}

}  // namespace

// The records directory is made up front because the scripts write into it and never create it.
FakeClients::FakeClients()
    : env_({.onlyPrograms = std::vector<std::string>{"gcloud"}}),
      records_(env_.path("client-records")) {
  fs::create_directories(records_);
}

fs::path FakeClients::record(const std::string& program, const std::string& what) const {
  return records_ / (program + "." + what);
}

// PATH is reset so the script's own commands never resolve to fakes. Each argument goes on its own
// line of argv.tmp; the argument after -c or -passwd is read as a path and its content copied
// right away, while the file still exists. Standard input is read to its end, and field 6 of
// /proc/$$/stat, the session id, is saved before the final rename publishes argv.
void FakeClients::install(const std::string& program) {
  const std::string out = (records_ / program).string();
  writeProgram(env_.binDir() / program,
               "#!/bin/sh\n"
               "PATH=/usr/bin:/bin\n"
               "out='" +
                   out +
                   "'\n"
                   ": > \"$out.argv.tmp\"\n"
                   "previous=\n"
                   "for a in \"$@\"; do\n"
                   "  printf '%s\\n' \"$a\" >> \"$out.argv.tmp\"\n"
                   "  case \"$previous\" in -c|-passwd) cat \"$a\" > \"$out.file\";; esac\n"
                   "  previous=$a\n"
                   "done\n"
                   "cat > \"$out.stdin\"\n"
                   "cut -d' ' -f6 /proc/$$/stat > \"$out.sid\"\n"
                   "mv \"$out.argv.tmp\" \"$out.argv\"\n");
}

void FakeClients::installPrinting(const std::string& program, const std::string& output) {
  writeProgram(env_.binDir() / program,
               "#!/bin/sh\nPATH=/usr/bin:/bin\ncat > /dev/null\nprintf '%s' '" + output + "'\n");
}

// Polls, bounded by waitUntil, for the argv record, which appears only when the script has
// finished.
bool FakeClients::waitForRun(const std::string& program) const {
  return fixtures::waitUntil([&] { return fs::exists(record(program, "argv")); });
}

// Splits the record on newlines, one element per argument as the script wrote them.
std::vector<std::string> FakeClients::argv(const std::string& program) const {
  std::vector<std::string> args;
  std::istringstream lines(fixtures::readFile(record(program, "argv")));
  for (std::string line; std::getline(lines, line);) args.push_back(line);
  return args;
}

std::string FakeClients::input(const std::string& program) const {
  return fixtures::readFile(record(program, "stdin"));
}

std::string FakeClients::fileGiven(const std::string& program) const {
  return fixtures::readFile(record(program, "file"));
}

// The sid record holds the decimal session id followed by a newline, which stol stops at.
pid_t FakeClients::session(const std::string& program) const {
  return static_cast<pid_t>(std::stol(fixtures::readFile(record(program, "sid"))));
}

}  // namespace torvane::native::testing
