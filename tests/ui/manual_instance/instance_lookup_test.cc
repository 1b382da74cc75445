/*
 * Checks two pieces of the manual-instance lookup. One is how a failure becomes the cause a dialog
 * shows plus the text kept for Details. The other is how an instance reported by the CLI is copied
 * into the client-library form. The failure cases run as one parameterized test over three kinds
 * of failure.
 */
#include "app/src/features/manual_instance/instance_lookup.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "app/src/bridge/api/bridge_generated.h"
#include "app/src/features/common/failure_words.h"
#include "platform/async/failure.h"

namespace torvane::app::features::manual_instance {
namespace {

// A thrown failure paired with the cause words and Details text expected for it.
struct FailureText {
  std::exception_ptr failure;
  common::FailureWords shown;
};

// Names each case in test output by its expected cause words.
void PrintTo(const FailureText& c, std::ostream* os) {
  *os << c.shown.words;
}

class LookupFailureText : public ::testing::TestWithParam<FailureText> {};

// The lookup's failure as the dialog tells it: the cause in words, the CLI's own text whole under
// Details, its parentheses balanced.
TEST_P(LookupFailureText, TellsTheCauseAndKeepsTheCliTextForDetails) {
  // The failure is first printed to text, and failureWords works from that printed form.
  EXPECT_EQ(common::failureWords(async::printedForm(GetParam().failure)), GetParam().shown);
}

// A native error with a known code gives a fixed cause and keeps the whole text as Details. An
// error line with a parenthesised command keeps only the text after it as the cause. A generic
// failure gives its own text and no Details.
INSTANTIATE_TEST_SUITE_P(
    Failures, LookupFailureText,
    ::testing::Values(
        FailureText{std::make_exception_ptr(bridge::NativeError("instance not found (404)")),
                    {"Resource not found.", "instance not found (404)"}},
        FailureText{std::make_exception_ptr(bridge::NativeError(
                        "ERROR: (gcloud.compute.instances.describe) Could not fetch resource")),
                    {"Could not fetch resource",
                     "ERROR: (gcloud.compute.instances.describe) Could not fetch resource"}},
        FailureText{std::make_exception_ptr(async::GenericFailure("timed out")),
                    {"timed out", ""}}));

TEST(InstanceFromCli, KeepsTheFactsAndDropsLabelsWindowsAndOsLogin) {
  GcpInstance reported;
  reported.name = "vm-1";
  reported.status = "RUNNING";
  reported.zone = "us-east1-b";
  reported.machineType = "e2-small";
  reported.cpuCount = 2;
  reported.memoryMb = 2048;
  reported.diskGb = 10;
  reported.labels = std::make_shared<const std::vector<wire::StringPair>>(
      std::vector<wire::StringPair>{{"a", "b"}});
  reported.osLogin = true;
  reported.isWindows = true;

  // The copy keeps name, status, zone, machine type and sizes. Its labels become an empty list
  // rather than null, and osLogin and isWindows become false, whatever the CLI reported.
  const GcpInstanceClientLib copied = instanceFromCli(reported);
  EXPECT_EQ(copied.name, "vm-1");
  EXPECT_EQ(copied.status, "RUNNING");
  EXPECT_EQ(copied.zone, "us-east1-b");
  EXPECT_EQ(copied.machineType, "e2-small");
  EXPECT_EQ(copied.cpuCount, 2u);
  EXPECT_EQ(copied.memoryMb, 2048u);
  EXPECT_EQ(copied.diskGb, 10u);
  ASSERT_NE(copied.labels, nullptr);
  EXPECT_TRUE(copied.labels->empty());
  EXPECT_FALSE(copied.osLogin);
  EXPECT_FALSE(copied.isWindows);
}

}  // namespace
}  // namespace torvane::app::features::manual_instance
