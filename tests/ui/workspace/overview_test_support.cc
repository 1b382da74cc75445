#include "tests/ui/workspace/overview_test_support.h"

#include <gtkmm/entry.h>

#include "app/src/state/projects/multi_project_notifier.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/ui_support/ui_test_support.h"

namespace torvane::app::testing {

ProjectAwareInstance detailedVm(const std::string& status, bool windows) {
  ProjectAwareInstance instance = vm("web");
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

TunnelState tunnelIn(TunnelStatus status, int remotePort, int localPort) {
  TunnelState tunnel;
  tunnel.status = status;
  if (status == TunnelStatus::connecting) return tunnel;
  tunnel.remotePort = remotePort;
  if (status != TunnelStatus::error) tunnel.localPort = localPort;
  tunnel.projectId = "proj-a";
  tunnel.zone = "zone-a";
  return tunnel;
}

void OverviewTest::setTable(const std::vector<std::pair<std::string, TunnelState>>& entries) {
  TunnelTable next;
  for (const auto& [key, state] : entries) next = next.with(key, state);
  tunnels().setState(next);
  settle();
}

void OverviewTest::listProjectA(const std::vector<GcpInstance>& instances,
                                std::optional<ProjectLoadState> state) {
  MultiProjectNotifier& projects = container().notifier(multiProjectProvider);
  // The holder's own start (the stored selection, none here) is over before the lists change.
  settle();
  MultiProjectState next;
  next.selectedProjectIds = {"proj-a"};
  next.projectStates =
      next.projectStates.with("proj-a", state.value_or(ProjectLoadState::loaded(instances)));
  projects.setState(std::move(next));
  settle();
}

OverviewTab& OverviewTest::openOverview(const ProjectAwareInstance& instance) {
  const std::string id = workspace().openOverview(instance);
  settle();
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
  ASSERT_NE(entry, nullptr) << name;
  entry->set_text(text);
  settle();
}

int OverviewTest::startedPort(int index) {
  const torvane::testing::Bytes bytes = core().callArguments(op("startConnection"), index);
  wire::WireReader reader(bytes.data(), bytes.size());
  for (int skipped = 0; skipped < 3; ++skipped) wire::readValue(reader, wire::Tag<std::string>{});
  return wire::readValue(reader, wire::Tag<uint16_t>{});
}

std::pair<std::string, int> OverviewTest::stopped(int index) {
  const torvane::testing::Bytes bytes = core().callArguments(op("stopConnection"), index);
  wire::WireReader reader(bytes.data(), bytes.size());
  std::string name = wire::readValue(reader, wire::Tag<std::string>{});
  return {name, wire::readValue(reader, wire::Tag<uint16_t>{})};
}

void OverviewTest::pressKey(unsigned keyval) {
  ui::testing::pressKey(root(), keyval);
  settle();
}

}  // namespace torvane::app::testing
