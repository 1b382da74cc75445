// Serial port output: the window read, its offsets across reads, and the disabled marker.
#include <regex>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "native/generated/handlers.h"
#include "native/src/core/native_errors.h"
#include "tests/fixtures/support/isolated_environment.h"

namespace torvane::native::diagnostics {
namespace {

using fixtures::IsolatedEnvironment;
using Args = std::vector<std::string>;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using ::testing::ThrowsMessage;

// The exact arguments expected for a read of vm-1, with port and start passed as decimal text.
Args serialCall(const std::string& port, const std::string& start) {
  return {"compute",
          "instances",
          "get-serial-port-output",
          "vm-1",
          "--zone=europe-west1-b",
          "--project=my-project",
          "--port=" + port,
          "--start=" + start,
          "--format=json",
          "--quiet"};
}

// The rule answers only calls carrying --start=<start>, so a read that asks for another start
// finds no rule.
nlohmann::json serialAnswer(const std::string& start, nlohmann::json reply) {
  return {{"match", {"compute", "instances", "get-serial-port-output"}},
          {"contains", {"--start=" + start}},
          {"stdout", reply}};
}

TEST(SerialOutput, ARefreshFromOffsetAShowsTheSameBeginningAndNewerOutput) {
  IsolatedEnvironment env;
  env.writeScenario(
      {{"rules",
        {serialAnswer(
            "0", {{"contents", "boot line 1\nboot line 2\n"}, {"start", "0"}, {"next", "24"}})}}});
  // No start means --start=0. Next 24 is the length of the two 12-character lines.
  const auto first = ops::getSerialOutput("my-project", "europe-west1-b", "vm-1", 1, std::nullopt);
  EXPECT_EQ(first.contents, "boot line 1\nboot line 2\n");
  EXPECT_EQ(first.windowStart(), 0);
  EXPECT_EQ(first.nextStart(), 24);

  // Rewriting the scenario between reads changes what the second read is told.
  env.writeScenario({{"rules",
                      {serialAnswer("0", {{"contents", "boot line 1\nboot line 2\nlogin:\n"},
                                          {"start", "0"},
                                          {"next", "31"}})}}});
  // Refreshing from windowStart() (0) rereads the same beginning plus "login:\n" (7 characters),
  // so next becomes 24 + 7 = 31, and both calls ask for --start=0.
  const auto refreshed =
      ops::getSerialOutput("my-project", "europe-west1-b", "vm-1", 1, first.windowStart());
  EXPECT_THAT(refreshed.contents, StartsWith(first.contents));
  EXPECT_EQ(refreshed.windowStart(), 0);
  EXPECT_EQ(refreshed.nextStart(), 31);
  EXPECT_EQ(env.recordedCalls(), (std::vector<Args>{serialCall("1", "0"), serialCall("1", "0")}));
}

// Asked for 100, the cloud answers from 4096. The window reports the cloud's 4096, not the
// request, and next is 4096 + 7 for "recent\n".
TEST(SerialOutput, OffsetAIsWhereTheCloudsWindowBegins) {
  IsolatedEnvironment env;
  // The start asked for has left the cloud's buffer: the window begins later.
  env.writeScenario(
      {{"rules",
        {serialAnswer("100", {{"contents", "recent\n"}, {"start", 4096}, {"next", 4103}})}}});
  const auto output = ops::getSerialOutput("my-project", "europe-west1-b", "vm-1", 2, 100);
  EXPECT_EQ(output.windowStart(), 4096);
  EXPECT_EQ(output.nextStart(), 4103);
  EXPECT_EQ(env.recordedCalls(), (std::vector<Args>{serialCall("2", "100")}));
}

TEST(SerialOutput, FetchedAtIsAnIsoUtcTimeToTheSecond) {
  IsolatedEnvironment env;
  // The reply carries only empty contents, so the window start falls back to 0.
  env.writeScenario({{"rules", {serialAnswer("0", {{"contents", ""}})}}});
  const auto output = ops::getSerialOutput("my-project", "europe-west1-b", "vm-1", 4, std::nullopt);
  // A UTC time to the second with a Z suffix and no fraction, such as 2026-07-15T10:20:30Z.
  EXPECT_TRUE(std::regex_match(output.fetchedAt,
                               std::regex("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}Z$")))
      << output.fetchedAt;
  EXPECT_EQ(output.contents, "");
  EXPECT_EQ(output.windowStart(), 0);
}

// The CLI's "disabled" text must add SERIAL_PORT_DISABLED while keeping the original message.
TEST(SerialOutput, DisabledLoggingCarriesTheMarker) {
  IsolatedEnvironment env;
  env.writeScenario(
      {{"rules",
        {{{"match", {"compute", "instances", "get-serial-port-output"}},
          {"exit", 1},
          {"stderr",
           "ERROR: (gcloud.compute.instances.get-serial-port-output) Could not fetch "
           "serial port output: Serial port output is disabled for this instance\n"}}}}});
  EXPECT_THAT([] { ops::getSerialOutput("my-project", "europe-west1-b", "vm-1", 1, std::nullopt); },
              ThrowsMessage<core::NativeErrorException>(
                  AllOf(HasSubstr("SERIAL_PORT_DISABLED"), HasSubstr("Could not fetch"))));
}

// A permission failure keeps its own text and gets no serial marker, though it names serial port
// output.
TEST(SerialOutput, OtherFailuresKeepTheirTextWithoutTheMarker) {
  IsolatedEnvironment env;
  env.writeScenario({{"rules",
                      {{{"match", {"compute", "instances", "get-serial-port-output"}},
                        {"exit", 1},
                        {"stderr",
                         "ERROR: 403 PERMISSION_DENIED: compute.instances."
                         "getSerialPortOutput\n"}}}}});
  EXPECT_THAT([] { ops::getSerialOutput("my-project", "europe-west1-b", "vm-1", 1, std::nullopt); },
              ThrowsMessage<core::NativeErrorException>(
                  AllOf(HasSubstr("PERMISSION_DENIED"), Not(HasSubstr("SERIAL_PORT_DISABLED")))));
}

// Ports 0 and 5 are refused (1, 2 and 4 are accepted elsewhere), and so is start -1; no CLI call
// runs for any of them.
TEST(SerialOutput, BadPortOrStartRunsNothing) {
  IsolatedEnvironment env;
  EXPECT_THAT([] { ops::getSerialOutput("my-project", "europe-west1-b", "vm-1", 0, std::nullopt); },
              ThrowsMessage<core::NativeErrorException>(HasSubstr("serial port")));
  EXPECT_THAT([] { ops::getSerialOutput("my-project", "europe-west1-b", "vm-1", 5, std::nullopt); },
              ThrowsMessage<core::NativeErrorException>(HasSubstr("serial port")));
  EXPECT_THAT([] { ops::getSerialOutput("my-project", "europe-west1-b", "vm-1", 1, -1); },
              ThrowsMessage<core::NativeErrorException>(HasSubstr("negative")));
  EXPECT_TRUE(env.recordedCalls().empty());
}

}  // namespace
}  // namespace torvane::native::diagnostics
