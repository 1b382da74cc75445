// Several CLI runs at once share the CLI's own databases: a run that crashed on finding one locked
// by another is made again, and no other failure is.
#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
}  // namespace torvane::native::process
