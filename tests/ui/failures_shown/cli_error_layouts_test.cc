// The gcloud CLI writes its errors in several layouts; every screen that tells a failure the CLI
// reported (the snackbar's words, a lifecycle notification's body) says the cause the CLI gave,
// whichever layout it used. The texts are the CLI's own, as it printed them against the local
// cloud.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/src/features/common/failure_words.h"
#include "app/src/services/notification_texts.h"

namespace torvane::app::features::common {
namespace {

// One layout the CLI prints: a name for the test output, the CLI's text exactly as printed, and
// the cause that every report must say for it.
struct LayoutCase {
  const char* layout;
  const char* printed;
  const char* cause;
};

// When a case fails, gtest prints only the layout's name, not the CLI's multi-line text.
void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.layout;
}

// Each case in the table below runs the test once.
class CliErrorLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// Wraps the printed text the way the native core's error prints, then checks two readers of it.
// failureWords keeps the lead and puts the cause in place of the wrapper. The start notification's
// body is the cause, then a line with project/zone, here proj-a/z1.
TEST_P(CliErrorLayoutTest, EveryReportSaysTheCausesMessage) {
  const std::string failure = std::string("NativeError(") + GetParam().printed + ")";
  EXPECT_EQ(failureWords("Failed to start instance: " + failure).words,
            std::string("Failed to start instance: ") + GetParam().cause)
      << "the snackbar";
  const services::NotificationText notification =
      services::lifecycleOperationText("vm-1", "Start", "proj-a", false, "z1", failure);
  EXPECT_EQ(notification.body, std::string(GetParam().cause) + "\nproj-a/z1") << "the notification";
}

// A single ERROR line gives the text after the command tag. An operation block joins its message
// lines with single spaces, so enough\n  resources becomes enough resources, and adds its code in
// parentheses. Two blocks split by --- are joined with a semicolon. A quoted message drops its
// quotes, and its doubled quotes become single; errorDetails is passed over. A list under a line
// ending in a colon has its items follow the colon. A traceback gives only its last line.
INSTANTIATE_TEST_SUITE_P(
    Layouts, CliErrorLayoutTest,
    ::testing::Values(
        LayoutCase{"OneLine",
                   "Stopping instance(s) web-frontend...\n.....failed.\nERROR: "
                   "(gcloud.compute.instances.stop) Operation rate exceeded for resource "
                   "web-frontend.\n",
                   "Operation rate exceeded for resource web-frontend."},
        LayoutCase{"OperationBlock",
                   "Starting instance(s) batch-worker...\n.....failed.\nERROR: "
                   "(gcloud.compute.instances.start) ---\ncode: ZONE_RESOURCE_POOL_EXHAUSTED\n"
                   "message: The zone 'projects/alpha-project/zones/europe-west1-b' does not "
                   "have enough\n  resources available to fulfill the request.  Try a different "
                   "zone, or try again\n  later.\n",
                   "The zone 'projects/alpha-project/zones/europe-west1-b' does not have enough "
                   "resources available to fulfill the request.  Try a different zone, or try "
                   "again later. (code ZONE_RESOURCE_POOL_EXHAUSTED)"},
        LayoutCase{"OperationBlockOfTwoQuoted",
                   "ERROR: (gcloud.compute.instances.start) ---\ncode: "
                   "ZONE_RESOURCE_POOL_EXHAUSTED_WITH_DETAILS\nerrorDetails:\n- localizedMessage:\n"
                   "    locale: en-US\n    message: e2-medium VM instance is currently "
                   "unavailable.\nmessage: 'The zone ''projects/alpha-project/zones/"
                   "europe-west1-b'' does not have enough resources.'\n---\ncode: "
                   "RESOURCE_NOT_READY\nmessage: The disk is not ready.\n",
                   "The zone 'projects/alpha-project/zones/europe-west1-b' does not have enough "
                   "resources. (code ZONE_RESOURCE_POOL_EXHAUSTED_WITH_DETAILS); The disk is not "
                   "ready. (code RESOURCE_NOT_READY)"},
        LayoutCase{"List",
                   "ERROR: (gcloud.compute.snapshots.delete) Could not fetch resource:\n - The "
                   "resource 'projects/alpha-project/global/snapshots/nosnap' was not found\n\n",
                   "Could not fetch resource: The resource "
                   "'projects/alpha-project/global/snapshots/nosnap' was not found"},
        LayoutCase{"ListOfTwo",
                   "ERROR: (gcloud.compute.instances.start) Some requests did not succeed:\n"
                   " - The instance is being deleted.\n - Another operation is in progress.\n",
                   "Some requests did not succeed: The instance is being deleted.; Another "
                   "operation is in progress."},
        LayoutCase{"Traceback",
                   "Traceback (most recent call last):\n  File "
                   "\"/usr/lib/google-cloud-sdk/lib/gcloud.py\", line 137, in <module>\n    "
                   "main()\n  File \"/usr/lib/google-cloud-sdk/lib/gcloud.py\", line 90, in "
                   "main\n    from googlecloudsdk.core.util import encoding\n"
                   "ModuleNotFoundError: No module named 'googlecloudsdk.core.util'\n",
                   "ModuleNotFoundError: No module named 'googlecloudsdk.core.util'"}));

}  // namespace
}  // namespace torvane::app::features::common
