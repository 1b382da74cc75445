/*
 * Builds the data and drives the overview tab for the overview UI tests. `detailedVm` and
 * `tunnelIn` make fixed instances and tunnel entries. The `OverviewTest` helpers write state into
 * the container's notifiers, or act on widgets, and then call `settle()` so the shown UI has
 * reacted before a test checks it. Widget queries look widgets up by name, and an absent widget
 * gives false or a placeholder text. `startedPort` and `stopped` decode the arguments recorded for
 * the fake native tunnel calls.
 */
#include "tests/ui/workspace/overview_test_support.h"

#include <gtkmm/entry.h>

#include "app/src/state/projects/multi_project_notifier.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/ui_support/ui_test_support.h"

namespace torvane::app::features::workspace {

state::ProjectAwareInstance detailedVm(const std::string& status, bool windows) {
  state::ProjectAwareInstance instance = vm("web");
  GcpInstance& record = instance.instance;
  record.status = status;
  record.machineType = "e2-medium";
  record.cpuCount = 2u;
  record.memoryMb = 3840u;
  record.diskGb = 20u;
  record.labels = wire::makeList<wire::StringPair>({{"team", "web"}, {"env", "prod"}});
  record.osLogin = true;
  record.isWindows = windows;
  return instance;
}

state::TunnelState tunnelIn(state::TunnelStatus status, int remotePort, int localPort) {
  state::TunnelState tunnel;
  tunnel.status = status;
  // A connecting entry carries only its status. An error entry gets the remote port, project and
  // zone but no local port. Any other status gets every field, so `tunnelIn(error)` has remote
  // port 22 and no local port.
  if (status == state::TunnelStatus::connecting) return tunnel;
  tunnel.remotePort = remotePort;
  if (status != state::TunnelStatus::error) tunnel.localPort = localPort;
  tunnel.projectId = "proj-a";
  tunnel.zone = "zone-a";
  return tunnel;
}

void OverviewTest::setTable(
    const std::vector<std::pair<std::string, state::TunnelState>>& entries) {
  state::TunnelTable next;
  // `with` returns a new table, so each entry is folded into `next` in turn.
  for (const auto& [key, state] : entries) next = next.with(key, state);
  tunnels().setState(next);
  settle();
}

void OverviewTest::listProjectA(const std::vector<GcpInstance>& instances,
                                std::optional<state::ProjectLoadState> state) {
  state::MultiProjectNotifier& projects = container().notifier(state::multiProjectProvider);
  // The holder's own start (the stored selection, none here) is over before the lists change.
  settle();
  state::MultiProjectState next;
  next.selectedProjectIds = {"proj-a"};
  next.projectStates =
      next.projectStates.with("proj-a", state.value_or(state::ProjectLoadState::loaded(instances)));
  projects.setState(std::move(next));
  settle();
}

OverviewTab& OverviewTest::openOverview(const state::ProjectAwareInstance& instance) {
  const std::string id = workspace().openOverview(instance);
  settle();
  // Throws `std::bad_cast` if the tab's body is not an `OverviewTab`.
  return dynamic_cast<OverviewTab&>(*panel().bodyOf(id));
}

std::string OverviewTest::textOf(const std::string& name) {
  Gtk::Widget* widget = byName(name);
  return widget ? ui::textOf(*widget) : "<absent " + name + ">";
}

bool OverviewTest::holds(const std::string& name, const std::string& text) {
  Gtk::Widget* widget = byName(name);
  return widget && ui::findByText(*widget, text);
}

bool OverviewTest::enabled(const std::string& name) {
  Gtk::Widget* widget = byName(name);
  return widget && widget->is_sensitive();
}

void OverviewTest::typeInto(const std::string& name, const std::string& text) {
  auto* entry = dynamic_cast<Gtk::Entry*>(byName(name));
  // On failure the assertion returns from this function, skipping `set_text`.
  ASSERT_NE(entry, nullptr) << name;
  entry->set_text(text);
  settle();
}

int OverviewTest::startedPort(int index) {
  const torvane::testing::Bytes bytes = core().callArguments(testing::op("startConnection"), index);
  wire::WireReader reader(bytes.data(), bytes.size());
  // The first three string arguments are read only to get past them. The port that follows is a
  // 16-bit value, widened to `int`.
  for (int skipped = 0; skipped < 3; ++skipped) wire::readValue(reader, wire::Tag<std::string>{});
  return wire::readValue(reader, wire::Tag<uint16_t>{});
}

torvane::testing::TunnelCall OverviewTest::stopped(int index) {
  return torvane::testing::tunnelCallOf(core().callArguments(testing::op("stopConnection"), index));
}

void OverviewTest::pressKey(unsigned keyval) {
  ui::testing::pressKey(root(), keyval);
  settle();
}

}  // namespace torvane::app::features::workspace
