/*
 * Drives a dashboard screen through the fake native core. The program helpers queue replies for
 * the CLI checks, the account listing and the tunnel starts; they must run before the screen or
 * action that makes those calls, since the fake answers each operation in order. The show helpers
 * build the screen and pump the main loop until it reaches a given state. The read helpers turn a
 * missing widget into a marked string or false.
 */
#include "tests/ui/dashboard/dashboard_fixture.h"

#include <chrono>

#include "app/src/plugins/preference_store/preference_keys.h"
#include "app/src/state/accounts/account_notifier.h"
#include "app/src/state/common/app_state_services.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/main_loop/await_future.h"
#include "torvane/schema/wire.h"

namespace torvane::app::features::dashboard {

// Each value is one queued reply, so {false, true} answers the first auth check with false and the
// second with true.
void DashboardTest::programStatus(std::vector<bool> installed, std::vector<bool> authenticated) {
  for (const bool value : installed) core().replyValue(testing::op("checkGcloudInstalled"), value);
  for (const bool value : authenticated) core().replyValue(testing::op("checkGcloudAuth"), value);
}

void DashboardTest::programAccounts(const std::vector<std::string>& emails,
                                    std::optional<size_t> active) {
  std::vector<GcloudAccount> accounts;
  for (size_t i = 0; i < emails.size(); ++i) {
    // With active 1 over {a, b}, b is marked; nullopt equals no index, so no account is active.
    accounts.push_back({emails[i], active == i ? "ACTIVE" : ""});
  }
  core().replyValue(testing::op("listGcloudAccounts"), wire::makeList(accounts));
}

void DashboardTest::showDashboard() {
  // Opened URLs are only recorded in openedUrls_.
  dashboard_ = std::make_unique<DashboardScreen>(
      context(), [this](const std::string& url) { openedUrls_.push_back(url); });
  show(*dashboard_);
}

void DashboardTest::removeDashboard() {
  // The placeholder goes up first so the harness no longer shows the dashboard when it is
  // destroyed; settle then runs whatever the teardown left pending.
  show(placeholder_);
  dashboard_.reset();
  settle();
}

void DashboardTest::showSignedIn(const std::vector<std::string>& emails,
                                 std::optional<size_t> active) {
  programStatus({true}, {true});
  programAccounts(emails, active);
  showDashboard();
  ASSERT_TRUE(waitFor("working-area"));
  // The account holder must also finish loading, so the title bar's account controls exist before
  // the test presses them.
  ASSERT_TRUE(pumpUntil([&] { return !container().read(state::accountProvider).isLoading; }));
  settle();
}

void DashboardTest::showFailedStatus() {
  core().replyFault(testing::op("checkGcloudInstalled"), "no CLI");
  showDashboard();
  // The holder tries again a few times, each after a longer pause, before the failure shows.
  for (int attempt = 0; attempt < 20 && !shown("status-error"); ++attempt) {
    // Twenty steps of seven seconds give the retries up to 140 seconds of fake clock before the
    // assertion below gives up.
    clock_.advance(std::chrono::seconds(7));
    settle();
  }
  ASSERT_TRUE(shown("status-error"));
}

void DashboardTest::storeLegacyProject(const std::string& projectId) {
  const std::shared_ptr<services::Preferences> preferences =
      torvane::testing::awaitFuture(state::appStateServices().preferences()).value();
  torvane::testing::awaitFuture(
      preferences->setString(plugins::preference_keys::kLastProjectId, projectId));
}

bool DashboardTest::waitFor(std::string_view name) {
  return pumpUntil([&] { return shown(name); });
}

std::string DashboardTest::textOf(std::string_view name) {
  Gtk::Widget* widget = byName(name);
  // "<absent name>" makes a failed comparison name the missing widget.
  return widget ? ui::textOf(*widget) : std::string("<absent " + std::string(name) + ">");
}

std::string DashboardTest::tooltipOf(std::string_view name) {
  Gtk::Widget* widget = byName(name);
  if (!widget) return "<absent " + std::string(name) + ">";
  return widget->get_has_tooltip() ? std::string(widget->get_tooltip_text()) : std::string();
}

bool DashboardTest::hasStyleClass(std::string_view name, const std::string& styleClass) {
  Gtk::Widget* widget = byName(name);
  return widget && widget->get_style_context()->has_class(styleClass);
}

void DashboardTest::openTunnels(const std::vector<Tunnel>& tunnels) {
  // Replies are programmed all at once: the fake answers them in turn.
  for (const Tunnel& tunnel : tunnels) {
    // Port 0 queues a "timeout" failure; any other port is the local port the fake reports, e.g.
    // {"web-1", 40001} opens on 40001.
    if (tunnel.localPort == 0) {
      core().replyTunnelFailure(testing::op("startConnection"), "timeout", std::nullopt);
    } else {
      core().replyValue(testing::op("startConnection"), static_cast<uint16_t>(tunnel.localPort));
    }
  }
  for (const Tunnel& tunnel : tunnels) {
    // Each connect is awaited before the next, so the queued replies are used in list order; all
    // of them target proj-a, zone-a, port 22.
    torvane::testing::awaitFuture(container()
                                      .notifier(state::activeConnectionsProvider)
                                      .connect({"proj-a", "zone-a", tunnel.instance}, 22));
  }
  settle();
}

state::ProjectAwareInstance instanceNamed(const std::string& name) {
  state::ProjectAwareInstance instance;
  instance.projectId = "proj-a";
  instance.instance.name = name;
  instance.instance.zone = "zone-a";
  return instance;
}

std::string firstTextArgument(const torvane::testing::Bytes& arguments) {
  if (arguments.size() < 4) return {};
  uint32_t length = 0;
  // A four-byte little-endian length comes first, then that many bytes: {3, 0, 0, 0, 'a', 'b',
  // 'c'} gives "abc". A buffer too short for either the length or the text yields an empty string.
  for (int i = 0; i < 4; ++i) length |= static_cast<uint32_t>(arguments[i]) << (8 * i);
  if (arguments.size() < 4 + length) return {};
  return std::string(arguments.begin() + 4, arguments.begin() + 4 + length);
}

}  // namespace torvane::app::features::dashboard
