// Auto-refresh as the user meets it: the title bar's toggle and the settings' switch are one
// setting, and every tick lists each project the tree shows, whose rows then show what changed.
#include <gtkmm/switch.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "app/src/features/resource_tree/instance_tree_view.h"
#include "app/src/plugins/preference_store/preference_keys.h"
#include "app/src/state/instances/auto_refresh.h"
#include "platform/ui/widget_search.h"
#include "tests/ui/dashboard/dashboard_fixture.h"
#include "torvane/schema/wire.h"

namespace torvane::app::state {
namespace {

namespace keys = plugins::preference_keys;

// The one VM every listing answers; only its status varies, so its row reads "<status> •
// e2-small".
GcpInstance db(const std::string& status) {
  GcpInstance instance;
  instance.name = "db-1";
  instance.zone = "us-central1-a";
  instance.status = status;
  instance.machineType = "e2-small";
  return instance;
}

// Ticks come from advancing the fake clock_, not from waiting, so each count of listings is exact.
class AutoRefreshJourney : public features::dashboard::DashboardTest {
 protected:
  // Signed in, with two projects in the tree, each listing db-1 in `status`.
  void showProjects(const std::string& status) {
    // Two projects are selected before sign-in, so the tree lists both and each tick costs two
    // listInstances calls.
    store_.put(keys::kSelectedProjectIds,
               std::vector<std::string>{"alpha-project", "beta-project"});
    // The reply is programmed before the dashboard appears, so the very first listing already
    // answers with status.
    listAs(status);
    showSignedIn({"ada@example.com"});
    // Waiting for alpha's row means the first listings are done before any test starts counting
    // calls.
    ASSERT_TRUE(pumpUntil([&] { return rowLine("alpha-project") == status + " • e2-small"; }))
        << rowLine("alpha-project");
  }

  // What the projects' listings answer from now on.
  void listAs(const std::string& status) {
    // Clearing before replying makes the new status replace the earlier one instead of being added
    // to it.
    core().clearReplies(testing::op("listInstances"));
    core().replyValue(testing::op("listInstances"), wire::makeList<GcpInstance>({db(status)}));
  }

  // The status line of db-1's row in that project, as the tree shows it.
  std::string rowLine(const std::string& project) {
    // The tree is found by its type, not by a widget name; "<no tree>" and "<no row>" are returned
    // instead of failing, so they appear in a pumpUntil failure message.
    auto* tree = dynamic_cast<features::resource_tree::InstanceTreeView*>(
        ui::findFirst(root(), [](Gtk::Widget& widget) {
          return dynamic_cast<features::resource_tree::InstanceTreeView*>(&widget) != nullptr;
        }));
    if (tree == nullptr) return "<no tree>";
    // Rows are keyed "project:zone:name", e.g. "alpha-project:us-central1-a:db-1".
    const std::optional<Gtk::TreePath> path = tree->pathOf(project + ":us-central1-a:db-1");
    if (!path) return "<no row>";
    return std::string(tree->model().rowAt(*path)->subtitle);
  }

  Gtk::Switch* settingsSwitch() {
    return dynamic_cast<Gtk::Switch*>(byName("settings-auto-refresh-switch"));
  }
};

// With the default 30 s, 29 s brings no listing, and one more second brings exactly one tick,
// listing each of the two projects once.
TEST_F(AutoRefreshJourney, EveryTickListsEachShownProjectAndTheRowsFollow) {
  showProjects("RUNNING");
  const int listed = core().callCount(testing::op("listInstances"));
  press("action-auto-refresh");
  // The answer changes only after the toggle, so TERMINATED can reach the rows only through a
  // tick's listing.
  listAs("TERMINATED");

  clock_.advance(std::chrono::seconds(29));
  settle();
  EXPECT_EQ(core().callCount(testing::op("listInstances")), listed);
  clock_.advance(std::chrono::seconds(1));
  ASSERT_TRUE(pumpUntil([&] {
    return core().callCount(testing::op("listInstances")) == listed + 2;
  })) << "both projects are listed";
  EXPECT_TRUE(pumpUntil([&] {
    return rowLine("alpha-project") == "TERMINATED • e2-small" &&
           rowLine("beta-project") == "TERMINATED • e2-small";
  })) << rowLine("alpha-project");

  press("action-auto-refresh");
  // 60 s would be two ticks, four listings, if the second press had not turned it off.
  clock_.advance(std::chrono::seconds(60));
  settle();
  EXPECT_EQ(core().callCount(testing::op("listInstances")), listed + 2) << "off, nothing is listed";
}

TEST_F(AutoRefreshJourney, TheTitleBarAndTheSettingsShowOneSwitch) {
  showSignedIn({"ada@example.com"});
  EXPECT_EQ(tooltipOf("action-auto-refresh"), "Enable auto-refresh") << "off when never set";
  press("action-auto-refresh");
  press("action-settings");
  ASSERT_TRUE(waitFor("settings-dialog"));
  ASSERT_NE(settingsSwitch(), nullptr);
  EXPECT_TRUE(settingsSwitch()->get_active());

  // The switch is set directly, so the change arrives through the switch's own signal, as a user's
  // flip would.
  settingsSwitch()->set_active(false);
  settle();
  EXPECT_EQ(tooltipOf("action-auto-refresh"), "Enable auto-refresh");
  // Three places must agree after the flip: the tooltip, the provider's state and the stored
  // preference.
  EXPECT_FALSE(container().read(autoRefreshProvider).enabled);
  EXPECT_EQ(store_.stored(keys::kAutoRefreshEnabled), services::Preferences::Value(false));

  settingsSwitch()->set_active(true);
  settle();
  EXPECT_EQ(tooltipOf("action-auto-refresh"), "Auto-refresh enabled (30s)");
  EXPECT_TRUE(hasStyleClass("auto-refresh-icon", "auto-refresh-on"));
}

// The interval the settings show chosen is the one the timer and the title bar keep, from the
// start and after each new choice.
TEST_F(AutoRefreshJourney, TheStoredIntervalDrivesTheTicksAndTheTitleBar) {
  store_.put(keys::kAutoRefreshEnabled, true);
  store_.put(keys::kAutoRefreshInterval, std::int64_t{10});
  showProjects("RUNNING");
  EXPECT_TRUE(pumpUntil([&] {
    return tooltipOf("action-auto-refresh") == "Auto-refresh enabled (10s)";
  })) << tooltipOf("action-auto-refresh");
  // Counts the listings during wait and halves them, since each tick lists both projects; settling
  // before counting lets earlier listings finish, so they are not counted as this wait's.
  const auto ticksIn = [&](std::chrono::seconds wait) {
    settle();
    const int listed = core().callCount(testing::op("listInstances"));
    clock_.advance(wait);
    settle();
    return (core().callCount(testing::op("listInstances")) - listed) / 2;
  };
  EXPECT_EQ(ticksIn(std::chrono::seconds(10)), 1) << "the stored 10 s, not 30 s";

  press("action-settings");
  ASSERT_TRUE(waitFor("settings-dialog"));
  // After choosing 30 s, 20 s brings no tick and the next 10 s brings one, so ticks are again 30 s
  // apart.
  press("settings-interval-default30s");
  settle();
  EXPECT_EQ(tooltipOf("action-auto-refresh"), "Auto-refresh enabled (30s)");
  EXPECT_EQ(ticksIn(std::chrono::seconds(20)), 0);
  EXPECT_EQ(ticksIn(std::chrono::seconds(10)), 1);
  press("settings-interval-fast10s");
  settle();
  EXPECT_EQ(tooltipOf("action-auto-refresh"), "Auto-refresh enabled (10s)");
  EXPECT_EQ(ticksIn(std::chrono::seconds(10)), 1) << "chosen again, 10 s again";
}

TEST_F(AutoRefreshJourney, LeftOnItIsOnAtTheNextStart) {
  // Only the stored flag is set, with no press and no interval, so the toggle must be on from the
  // preference at start, with the 30 s default.
  store_.put(keys::kAutoRefreshEnabled, true);
  showSignedIn({"ada@example.com"});
  EXPECT_TRUE(
      pumpUntil([&] { return tooltipOf("action-auto-refresh") == "Auto-refresh enabled (30s)"; }));
  EXPECT_TRUE(container().read(autoRefreshProvider).enabled);
}

}  // namespace
}  // namespace torvane::app::state
