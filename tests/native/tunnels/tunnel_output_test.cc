/*
 * Unit tests of the parsers over start-iap-tunnel CLI output. tunnelFailureKind maps a whole
 * output to a failure kind, and listeningPortIn reads the local port from the listening line.
 * tunnelFailureText and tunnelEndReason keep only the lines that explain a failure or a tunnel's
 * end. The cases are built from a shared error prefix, the testing line and the CLI's usual
 * chatter, so each one resembles full CLI output.
 */
#include "native/src/tunnels/tunnel_output.h"

#include <gtest/gtest.h>

namespace torvane::native::tunnels {
namespace {

// kPrefix goes before every CLI error; kTesting is the line written ahead of the connection check,
// and some cases put it first.
const std::string kPrefix = "ERROR: (gcloud.compute.start-iap-tunnel) ";
const std::string kTesting = "Testing if tunnel connection works.\n";

struct KindCase {
  std::string output;
  std::string kind;
};

class TunnelFailureKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(TunnelFailureKindTest, NamesTheKindTheCliReports) {
  // The output is printed on failure, because the kind alone does not show which case went wrong.
  EXPECT_EQ(tunnelFailureKind(GetParam().output), GetParam().kind) << GetParam().output;
}

// Cases are unnamed, so gtest numbers them by index. Local port [4033] must stay
// local_port_unavailable despite the 4033 inside it, and an empty output falls back to
// protocol_error.
INSTANTIATE_TEST_SUITE_P(
    CliTexts, TunnelFailureKindTest,
    ::testing::Values(
        KindCase{kPrefix + "You do not currently have an active account selected.\nPlease run:\n\n"
                           "  $ gcloud auth login\n\nto obtain new credentials.\n",
                 "not_authenticated"},
        KindCase{kPrefix + "There was a problem refreshing your current auth tokens: invalid_grant",
                 "not_authenticated"},
        KindCase{kTesting + kPrefix +
                     "While checking if a connection can be made: Error while connecting "
                     "[4033: 'not authorized'].",
                 "permission_denied"},
        KindCase{kPrefix + "Could not fetch resource:\n - The resource "
                           "'projects/p1/zones/z/instances/vm-9' was not found",
                 "instance_not_found"},
        KindCase{kPrefix + "Error while connecting [4047: 'Failed to lookup instance'].",
                 "instance_not_found"},
        KindCase{kPrefix + "The instance vm-1 is not running (status TERMINATED).",
                 "instance_not_running"},
        KindCase{kTesting + kPrefix +
                     "While checking if a connection can be made: Error while connecting "
                     "[4003: 'failed to connect to backend']. (Failed to connect to port 22)",
                 "firewall_blocked"},
        KindCase{kTesting + kPrefix +
                     "While checking if a connection can be made: Error while connecting "
                     "[[Errno -3] Temporary failure in name resolution].",
                 "relay_unreachable"},
        KindCase{kTesting + kPrefix +
                     "While checking if a connection can be made: Unexpected error while "
                     "connecting. Check logs for more details.",
                 "protocol_error"},
        KindCase{kPrefix + "Local port [4033] is not available.", "local_port_unavailable"},
        // Codes count only standing alone: an instance called vm-403 is no refusal.
        KindCase{kPrefix + "The instance vm-403 is not running.", "instance_not_running"},
        KindCase{"", "protocol_error"}));

TEST(ListeningPortTest, ReadsThePortOfTheCliLine) {
  // Only a usable port is returned: 0 and 70000 give nullopt, as does a line without the listening
  // text.
  EXPECT_EQ(listeningPortIn("Listening on port [40123]."), 40123);
  EXPECT_EQ(listeningPortIn("Listening on port [0]."), std::nullopt);
  EXPECT_EQ(listeningPortIn("Listening on port [70000]."), std::nullopt);
  EXPECT_EQ(listeningPortIn("Testing if tunnel connection works."), std::nullopt);
}

// What the CLI prints around its error, as version 528 prints it.
const std::string kChatter =
    "Picking local unused port [40687].\nWARNING: \n\nTo increase the performance of the tunnel, "
    "consider installing NumPy. For instructions,\nplease see "
    "https://cloud.google.com/iap/docs/using-tcp-forwarding#increasing_the_tcp_upload_bandwidth\n"
    "\n" +
    kTesting;

// failureText keeps the explaining lines with their line breaks and drops the final newline.
// endReason joins the same lines onto one line with single spaces, as the second case's Could not
// fetch resource: - The resource shows.
struct TextCase {
  std::string output;
  std::string failureText;
  std::string endReason;
};

class TunnelTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TunnelTextTest, KeepsOnlyTheLinesThatExplainTheEnd) {
  // Both functions drop the chatter: the Picking local unused port line, the NumPy warning, the
  // testing line and the listening line. An output made only of these gives empty strings.
  EXPECT_EQ(tunnelFailureText(GetParam().output), GetParam().failureText);
  EXPECT_EQ(tunnelEndReason(GetParam().output), GetParam().endReason);
}

// Cases get the names Output0 to Output3 from their index.
INSTANTIATE_TEST_SUITE_P(
    CliOutputs, TunnelTextTest,
    ::testing::Values(
        TextCase{kChatter + kPrefix + "Error while connecting [4033: 'not authorized'].\n",
                 kPrefix + "Error while connecting [4033: 'not authorized'].",
                 kPrefix + "Error while connecting [4033: 'not authorized']."},
        TextCase{
            kChatter + kPrefix + "Could not fetch resource:\n - The resource 'x' was not found\n",
            kPrefix + "Could not fetch resource:\n - The resource 'x' was not found",
            kPrefix + "Could not fetch resource: - The resource 'x' was not found"},
        // Killed after it listened: nothing it said explains the end.
        TextCase{kChatter + "Listening on port [40687].\n", "", ""},
        TextCase{"Connection lost.\n", "Connection lost.", "Connection lost."}),
    [](const auto& info) { return "Output" + std::to_string(info.index); });

}  // namespace
}  // namespace torvane::native::tunnels
