// The one step every screen takes to tell a failure: its words, and the raw text for Details.
#include "app/src/features/common/failure_words.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace torvane::app::features::common {
namespace {

struct WordsCase {
  const char* shown;
  FailureWords told;
};

void PrintTo(const WordsCase& c, std::ostream* os) {
  *os << c.shown;
}

class FailureWordsTest : public ::testing::TestWithParam<WordsCase> {};

TEST_P(FailureWordsTest, TellsTheCauseAndKeepsTheRawTextForDetails) {
  EXPECT_EQ(failureWords(GetParam().shown), GetParam().told);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailureWordsTest,
    ::testing::Values(
        // A refusal already in the user's words has nothing behind it.
        WordsCase{"Directory name cannot contain path separators (/ or \\).",
                  {"Directory name cannot contain path separators (/ or \\).", ""}},
        // The CLI's progress lines go; its error line says why.
        WordsCase{"Failed to generate password: NativeError(Resetting and retrieving password for "
                  "[bars-ui] on [ssh-1]\nERROR: (gcloud.compute.reset-windows-password) The "
                  "instance ssh-1 does not run Windows.)",
                  {"Failed to generate password: The instance ssh-1 does not run Windows.",
                   "Resetting and retrieving password for [bars-ui] on [ssh-1]\nERROR: "
                   "(gcloud.compute.reset-windows-password) The instance ssh-1 does not run "
                   "Windows."}},
        // A password reset the CLI gave up on without a reason brought no password back.
        WordsCase{"Failed to generate password: NativeError(Resetting and retrieving password for "
                  "[bars-ui] on [web-1])",
                  {"Failed to generate password: No Windows password came back: the VM may not "
                   "be a Windows VM.",
                   "Resetting and retrieving password for [bars-ui] on [web-1]"}},
        WordsCase{"Failed to reset password: NativeError(gcloud compute reset-windows-password "
                  "returned no password)",
                  {"Failed to reset password: No Windows password came back: the VM may not be a "
                   "Windows VM.",
                   "gcloud compute reset-windows-password returned no password"}},
        // A message ending in a colon takes its reason from the next line.
        WordsCase{"Error creating disk: NativeError(ERROR: (gcloud.compute.disks.create) Could not "
                  "fetch resource:\n - Method not allowed)",
                  {"Error creating disk: Could not fetch resource: Method not allowed",
                   "ERROR: (gcloud.compute.disks.create) Could not fetch resource:\n - Method not "
                   "allowed"}},
        // A known kind of cloud failure is said in our words.
        WordsCase{"Error deleting: NativeError(PERMISSION_DENIED: caller lacks compute.snapshots."
                  "delete)",
                  {"Error deleting: Access denied. Check your GCP permissions.",
                   "PERMISSION_DENIED: caller lacks compute.snapshots.delete"}},
        // A tunnel's own text has no wrapper and no lead. The VM's end refused: it is said as
        // the CLI said it, not as a failure of the user's network.
        WordsCase{"ERROR: (gcloud.compute.start-iap-tunnel) Error while connecting [4003: 'failed "
                  "to connect to backend'].",
                  {"Error while connecting [4003: 'failed to connect to backend'].",
                   "ERROR: (gcloud.compute.start-iap-tunnel) Error while connecting [4003: "
                   "'failed to connect to backend']."}},
        // The CLI's own text after a lead keeps the lead.
        WordsCase{"Connection failed: ERROR: (gcloud.compute.start-iap-tunnel) Error while "
                  "connecting [4033: 'not authorized'].",
                  {"Connection failed: Access denied. Check your GCP permissions.",
                   "ERROR: (gcloud.compute.start-iap-tunnel) Error while connecting [4033: 'not "
                   "authorized']."}},
        // A crash report is not passed on as the cause.
        WordsCase{"Fix failed: NativeFault(ERROR: gcloud crashed (ValueError): bad value\n\nIf you "
                  "would like to report this issue, please run the following command:\n  gcloud "
                  "feedback)",
                  {"Fix failed: The gcloud CLI stopped unexpectedly.",
                   "ERROR: gcloud crashed (ValueError): bad value\n\nIf you would like to report "
                   "this issue, please run the following command:\n  gcloud feedback"}},
        WordsCase{"Failed to upload folder: FileSystemException: cannot open: Permission denied",
                  {"Failed to upload folder: cannot open: Permission denied",
                   "cannot open: Permission denied"}},
        // Nothing is kept aside when the words are the whole raw text.
        WordsCase{"NativeError(not found)", {"not found", ""}}));

}  // namespace
}  // namespace torvane::app::features::common
