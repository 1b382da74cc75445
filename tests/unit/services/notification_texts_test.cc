/*
 * Checks that each notification text builder returns exactly the id and three strings each case
 * gives, with one parameterized case per kind. It also checks which keys the ids are hashed from.
 * The reconnecting, reconnected and gave-up texts share one id for a host and port, whatever the
 * attempt or project. A general text takes its id from the whole seconds of its time point.
 */
#include "app/src/services/notification_texts.h"

#include <gtest/gtest.h>

#include "app/src/services/text_hash.h"

namespace torvane::app::services {
namespace {

// One named case: the builder's output beside the value it must equal. The name becomes the test's
// suffix and is all that a failure prints.
struct TextCase {
  const char* name;
  NotificationText actual;
  NotificationText expected;
};

// Found by gtest through argument lookup, so a failing or listed case shows its name and not the
// bytes of both texts.
void PrintTo(const TextCase& c, std::ostream* os) {
  *os << c.name;
}

class NotificationTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(NotificationTextTest, IsExactlyAsGiven) {
  // Compares whole texts with NotificationText's equality, so the id and every string must match.
  EXPECT_EQ(GetParam().actual, GetParam().expected);
}

// Each expected value is the hashed id and then three strings. Attempt 3 shows as "3/5", and
// gave-up reports 5 attempts. The VM body shows the third argument, then the second. A successful
// lifecycle text ignores its error text, and a failure with none says "Unknown error". The general
// body is HTML-escaped and its last field is empty. Its id is 1767225600999 ms cut to 1767225600
// seconds, so the 999 ms are dropped.
INSTANTIATE_TEST_SUITE_P(
    Kinds, NotificationTextTest,
    ::testing::Values(
        TextCase{"TunnelFailed",
                 tunnelFailedText("web-1", "proj-a", 22, "us-east1-b"),
                 {textHash("web-1:22"), "IAP Tunnel Failed: web-1",
                  "Port 22 disconnected\nproj-a/us-east1-b",
                  "tunnel_failed:proj-a:us-east1-b:web-1:22"}},
        TextCase{"Reconnecting",
                 tunnelReconnectingText(3, "web-1", "proj-a", 22),
                 {textHash("reconnect:web-1:22"), "Tunnel Reconnecting: web-1",
                  "Port 22 - Attempt 3/5\nproj-a", "tunnel_reconnecting:proj-a:web-1:22"}},
        TextCase{"Reconnected",
                 tunnelReconnectedText("web-1", "proj-a", 22),
                 {textHash("reconnect:web-1:22"), "Tunnel Reconnected: web-1",
                  "Port 22 successfully restored\nproj-a", "tunnel_reconnected:proj-a:web-1:22"}},
        TextCase{
            "GaveUp",
            tunnelGaveUpText("web-1", "unknown", 3389),
            {textHash("reconnect:web-1:3389"), "Tunnel Failed: web-1",
             "Port 3389 - Gave up after 5 attempts\nunknown", "tunnel_gave_up:unknown:web-1:3389"}},
        TextCase{
            "VmStateChange",
            vmStateChangeText("db", "RUNNING", "TERMINATED", "proj-a", "europe-west1-c"),
            {textHash("db"), "VM State Changed: db", "TERMINATED → RUNNING\nproj-a/europe-west1-c",
             "vm_state_change:proj-a:europe-west1-c:db"}},
        TextCase{"LifecycleSuccess",
                 lifecycleOperationText("db", "Start", "proj-a", true, "z1", "ignored"),
                 {textHash("Start:db"), "✓ Start completed: db", "proj-a/z1",
                  "lifecycle:proj-a:z1:db:Start"}},
        TextCase{"LifecycleFailure",
                 lifecycleOperationText("db", "Reset", "proj-a", false, "z1", "quota exceeded"),
                 {textHash("Reset:db"), "✗ Reset failed: db", "quota exceeded\nproj-a/z1",
                  "lifecycle:proj-a:z1:db:Reset"}},
        TextCase{"LifecycleFailureWithoutText",
                 lifecycleOperationText("db", "Stop", "proj-a", false, "z1", std::nullopt),
                 {textHash("Stop:db"), "✗ Stop failed: db", "Unknown error\nproj-a/z1",
                  "lifecycle:proj-a:z1:db:Stop"}},
        TextCase{"General",
                 generalText("Body <b>as text</b>", "Title",
                             std::chrono::system_clock::time_point(
                                 std::chrono::milliseconds(1767225600999))),
                 {1767225600, "Title", "Body &lt;b&gt;as text&lt;/b&gt;", std::nullopt}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NotificationIdTest, ReconnectionKindsShareOneKey) {
  // The key is spelled out by hand so that the expected id does not come from any builder.
  const std::string key = std::string("reconnect:") + "web-1" + ":" + "22";
  const auto id = tunnelReconnectingText(1, "web-1", "p", 22).id;
  EXPECT_EQ(id, textHash(key));
  EXPECT_NE(id, 0);
  // Another attempt number and another project still give the same id: only the host and port go
  // into the key.
  EXPECT_EQ(tunnelReconnectingText(2, "web-1", "other", 22).id, id);
  EXPECT_EQ(tunnelReconnectedText("web-1", "p", 22).id, id);
  EXPECT_EQ(tunnelGaveUpText("web-1", "p", 22).id, id);
  // A failed tunnel hashes "web-1:22" without the reconnect prefix, so its id stands apart.
  EXPECT_NE(tunnelFailedText("web-1", "p", 22, "z").id, id);
}

TEST(NotificationIdTest, GeneralNotificationsInOneSecondShareAnId) {
  const auto second = std::chrono::system_clock::time_point(std::chrono::seconds(1767225600));
  // 999 ms into the same second still gives the same id, because the milliseconds are cut off and
  // not rounded.
  EXPECT_EQ(generalText("a", "b", second).id,
            generalText("c", "d", second + std::chrono::milliseconds(999)).id);
  EXPECT_EQ(generalText("a", "b", second + std::chrono::seconds(1)).id, 1767225601);
}

}  // namespace
}  // namespace torvane::app::services
