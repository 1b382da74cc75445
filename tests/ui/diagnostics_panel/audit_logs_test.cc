// The audit logs page: what it asks for, how an entry reads collapsed and opened, and its empty
// and error views.
#include <gtest/gtest.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/image.h>
#include <gtkmm/togglebutton.h>

#include <optional>
#include <string>
#include <vector>

#include "app/src/features/common/expandable_tile.h"
#include "tests/ui/diagnostics_panel/diagnostics_fixture.h"

namespace torvane::app::features::diagnostics_panel {
namespace {

// Builds an entry with a fixed timestamp, log name and resource type. A nullopt method gives the
// "Unknown operation" title, and severity defaults to INFO.
AuditLogEntry entry(std::optional<std::string> method, std::string severity = "INFO") {
  AuditLogEntry value;
  // The offset is -08:00 and there is a fraction of a second, so the subtitle shows 15:08:09:
  // 07:08:09 plus eight hours, moved to UTC and cut to whole seconds.
  value.timestamp = "2024-03-05T07:08:09.5-08:00";
  value.severity = std::move(severity);
  value.logName = "cloudaudit.googleapis.com/activity";
  value.resourceType = "gce_instance";
  value.methodName = std::move(method);
  return value;
}

// The arguments of one getInstanceAuditLogs call, in the order they are read back.
struct AuditRequest {
  std::string projectId;
  std::optional<std::string> instanceName;
  std::optional<std::uint32_t> maxResults;
  std::optional<std::uint32_t> hours;
};

class AuditLogsTest : public DiagnosticsPanelTest {
 protected:
  void openOnTab() {
    core().replyValue(testing::op("getSerialOutput"), serialOutput("boot"));
    open();
    showTab(kAuditTab);
    settle();
  }

  // The index-th call's arguments are read one after another: the project text, then the optional
  // instance, the optional limit and the optional hours. Reading them in another order would
  // misread them.
  AuditRequest sent(int index) {
    SentArguments arguments(testing::op("getInstanceAuditLogs"), index);
    AuditRequest request;
    request.projectId = arguments.text();
    request.instanceName = arguments.value<std::optional<std::string>>();
    request.maxResults = arguments.value<std::optional<std::uint32_t>>();
    request.hours = arguments.value<std::optional<std::uint32_t>>();
    return request;
  }

  // Each call queues one more reply, and calls use the replies in order, so two listings serve the
  // first fetch and then the next one.
  void listing(const std::vector<AuditLogEntry>& entries) {
    core().replyValue(testing::op("getInstanceAuditLogs"), wire::makeList(entries));
  }
};

// One fetch on opening, then one for each change: the period keeps the instance, the instance
// toggle keeps the period, and Refresh makes the fourth call.
TEST_F(AuditLogsTest, AsksForThisInstancesLastDayThenWhatIsChosen) {
  listing({});
  openOnTab();
  AuditRequest first = sent(0);
  EXPECT_EQ(first.projectId, "alpha-project");
  EXPECT_EQ(first.instanceName, "web-1");
  EXPECT_EQ(first.maxResults, 100u);
  EXPECT_EQ(first.hours, 24u);

  // The combo's id is the number of hours sent in the request.
  dynamic_cast<Gtk::ComboBoxText*>(byName("audit-period"))->set_active_id("168");
  settle();
  EXPECT_EQ(sent(1).hours, 168u);
  EXPECT_EQ(sent(1).instanceName, "web-1");

  auto* only = dynamic_cast<Gtk::ToggleButton*>(byName("audit-this-instance-only"));
  ASSERT_TRUE(only->get_active());
  only->set_active(false);
  settle();
  EXPECT_EQ(sent(2).instanceName, std::nullopt) << "the whole project's entries";
  EXPECT_EQ(sent(2).hours, 168u);
  press("audit-refresh");
  EXPECT_EQ(core().callCount(testing::op("getInstanceAuditLogs")), 4);
}

TEST_F(AuditLogsTest, AnEntryReadsItsOperationTimeAndWhoAndOpensToItsDetails) {
  // Entry 0 has a principal, a status code with a message, a resource and a request. Entry 1 has
  // only a message, so its status row stays hidden and "System" stands in for who acted.
  AuditLogEntry full = entry("v1.compute.instances.setMetadata", "WARNING");
  full.principal = "ada@example.com";
  full.statusCode = 7;
  full.statusMessage = "denied";
  full.resourceName = "projects/alpha-project/zones/zone-a/instances/web-1";
  full.request = "{\"items\": []}";
  AuditLogEntry bare = entry(std::nullopt, "NOTICE");
  bare.statusMessage = "no code";
  listing({full, bare});
  openOnTab();
  EXPECT_EQ(textOf("audit-entry-0-title"), "v1.compute.instances.setMetadata");
  EXPECT_EQ(textOf("audit-entry-0-subtitle"), "2024-03-05 15:08:09 - ada@example.com");
  // WARNING gives the orange hue and NOTICE the grey one.
  EXPECT_TRUE(byName("audit-entry-0-icon")->get_style_context()->has_class("hue-orange"));
  EXPECT_EQ(textOf("audit-entry-1-title"), "Unknown operation");
  EXPECT_EQ(textOf("audit-entry-1-subtitle"), "2024-03-05 15:08:09 - System");
  EXPECT_TRUE(byName("audit-entry-1-icon")->get_style_context()->has_class("hue-grey"));

  // Tiles are opened directly so that their detail rows exist before they are read.
  for (const char* tile : {"audit-entry-0", "audit-entry-1"}) {
    dynamic_cast<common::ExpandableTile*>(byName(tile))->setExpanded(true);
  }
  settle();
  EXPECT_EQ(textOf("audit-entry-0-severity"), "WARNING");
  EXPECT_EQ(textOf("audit-entry-0-resource"),
            "projects/alpha-project/zones/zone-a/instances/web-1");
  EXPECT_EQ(textOf("audit-entry-0-resource-type"), "gce_instance");
  EXPECT_EQ(textOf("audit-entry-0-log"), "cloudaudit.googleapis.com/activity");
  // A code and a message are joined as "code - message".
  EXPECT_EQ(textOf("audit-entry-0-status"), "7 - denied");
  EXPECT_EQ(textOf("audit-entry-0-request"), "{\"items\": []}");
  // A missing resource name reads "N/A".
  EXPECT_EQ(textOf("audit-entry-1-resource"), "N/A");
  EXPECT_FALSE(isShown("audit-entry-1-status")) << "a message without a code";
  EXPECT_FALSE(isShown("audit-entry-1-request"));
}

// A native error text and what the error view is expected to show for it.
struct ErrorCase {
  const char* text;
  const char* title;
  // The failure in words; its own text is under Details.
  const char* words;
};

TEST_F(AuditLogsTest, FailuresAreTitledByTheMarkerAndTheToolbarStaysUsable) {
  // Only the upper-case PERMISSION_DENIED marker gets its own title and words. The lower-case text
  // falls back to the generic title and shows itself as the words.
  const std::vector<ErrorCase> cases = {
      {"PERMISSION_DENIED: logging.logEntries.list", "Permission Denied",
       "Access denied. Check your GCP permissions."},
      {"permission_denied", "Error Loading Audit Logs", "permission_denied"},
  };
  // Both failures are queued before the empty list. Opening gets the first failure, the first
  // Refresh the second, and the second Refresh the empty list.
  for (const ErrorCase& c : cases)
    core().replyNativeError(testing::op("getInstanceAuditLogs"), c.text);
  listing({});
  openOnTab();
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(pumpUntil([&] { return isShown("audit-error"); }));
    EXPECT_EQ(textOf("audit-error-title"), c.title);
    EXPECT_EQ(textOf("audit-error-text"), c.words);
    EXPECT_TRUE(isSensitive("audit-refresh"));
    press("audit-refresh");
  }
  ASSERT_TRUE(pumpUntil([&] { return isShown("audit-empty"); }));
  EXPECT_TRUE(byText("No audit logs found in the selected time range"));
}

TEST_F(AuditLogsTest, AnEmptyResultAfterEntriesShowsTheEmptyView) {
  // Opening takes the listing with one entry and Refresh the empty one, so the old tile must be
  // removed.
  listing({entry("v1.compute.instances.start")});
  listing({});
  openOnTab();
  ASSERT_TRUE(isShown("audit-entry-0"));
  press("audit-refresh");
  ASSERT_TRUE(pumpUntil([&] { return isShown("audit-empty"); }));
  EXPECT_FALSE(isShown("audit-entry-0"));
}

TEST_F(AuditLogsTest, SpanishTexts) {
  useSpanish(true);
  listing({entry(std::nullopt)});
  openOnTab();
  EXPECT_EQ(textOf("audit-this-instance-only"), "Solo esta instancia");
  // The missing method and the missing principal are translated too.
  EXPECT_EQ(textOf("audit-entry-0-title"), "Operación desconocida");
  EXPECT_EQ(textOf("audit-entry-0-subtitle"), "2024-03-05 15:08:09 - Sistema");
  EXPECT_TRUE(byText("Periodo: "));
  EXPECT_EQ(dynamic_cast<Gtk::ComboBoxText*>(byName("audit-period"))->get_active_text(),
            "24 horas");
}

}  // namespace
}  // namespace torvane::app::features::diagnostics_panel
