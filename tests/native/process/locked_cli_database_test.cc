// Several CLI runs at once share the CLI's own databases: a run of a command that changes nothing
// that crashed on finding one locked by another is made again, and no other failure is; a command
// that may have done its work before the crash is never made again.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "tests/fixtures/support/file_text.h"
#include "tests/native/process/scripted_programs.h"

namespace torvane::native::process {
namespace {

using testing::ScriptedPrograms;

constexpr char kLocked[] =
    "ERROR: gcloud crashed (OperationalError): database is locked\n"
    "\nIf you would like to report this issue, please run the following command:\n";

struct LockedCase {
  const char* what;
  // How the first `failingRuns` runs fail; later runs answer the empty list.
  const char* failure;
  int failingRuns;
  bool answers;
  int runs;
};

class LockedCliDatabase : public ::testing::TestWithParam<LockedCase> {};

TEST_P(LockedCliDatabase, IsRunAgainOnlyForALockedDatabase) {
  const LockedCase& c = GetParam();
  ScriptedPrograms programs;
  programs.install("gcloud",
                   "echo run >> \"$RECORD\"\nruns=$(wc -l < \"$RECORD\")\n"
                   "if [ \"$runs\" -le " +
                       std::to_string(c.failingRuns) + " ]; then printf '%s' '" + c.failure +
                       "' >&2; exit 1; fi\necho '[]'\n");
  bool answered = false;
  try {
    answered = ops::listProjects()->empty();
  } catch (const core::NativeErrorException&) {
  }
  EXPECT_EQ(answered, c.answers) << c.what;
  const std::string record = fixtures::readFile(programs.record("gcloud"));
  EXPECT_EQ(std::count(record.begin(), record.end(), '\n'), c.runs) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Failures, LockedCliDatabase,
    ::testing::Values(LockedCase{"locked twice, then answers", kLocked, 2, true, 3},
                      LockedCase{"locked every time: given up", kLocked, 100, false, 5},
                      LockedCase{"another failure is the answer",
                                 "ERROR: (gcloud.projects.list) PERMISSION_DENIED\n", 1, false,
                                 1}));

// A run of a command that may have done its work before it crashed.
struct DoneOnceCase {
  const char* what;
  void (*run)();
  // The command's words, as its run begins; the reads around it may be made again.
  const char* command;
};

void PrintTo(const DoneOnceCase& c, std::ostream* out) {
  *out << c.what;
}

void signIn() {
  ops::gcloudLogin(1);
}
void deleteSnapshot() {
  ops::deleteSnapshot("proj-a", "snap-1");
}
void makeDisk() {
  ops::createDiskFromSnapshot("proj-a", "zone-a", "snap-1", "disk-1");
}

class LockedAfterItsWork : public ::testing::TestWithParam<DoneOnceCase> {};

TEST_P(LockedAfterItsWork, IsNotRunAgain) {
  ScriptedPrograms programs;
  // Every run crashes, the reads around the command too.
  programs.install("gcloud", std::string("echo \"$*\" >> \"$RECORD\"\nprintf '%s' '") + kLocked +
                                 "' >&2\nexit 1\n");
  EXPECT_THROW(GetParam().run(), core::NativeErrorException);
  std::istringstream record(fixtures::readFile(programs.record("gcloud")));
  int runs = 0;
  for (std::string line; std::getline(record, line);) {
    if (line.starts_with(GetParam().command)) ++runs;
  }
  EXPECT_EQ(runs, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, LockedAfterItsWork,
    ::testing::Values(DoneOnceCase{"signIn", &signIn, "auth login"},
                      DoneOnceCase{"addAccount", &ops::addGcloudAccount, "auth login"},
                      DoneOnceCase{"signOut", &ops::gcloudLogout, "auth revoke"},
                      DoneOnceCase{"deleteSnapshot", &deleteSnapshot, "compute snapshots delete"},
                      DoneOnceCase{"makeDisk", &makeDisk, "compute disks create"}),
    [](const ::testing::TestParamInfo<DoneOnceCase>& info) { return info.param.what; });

}  // namespace
}  // namespace torvane::native::process
