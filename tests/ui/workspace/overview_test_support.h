// What the overview tests share: instances with every detail, tunnel entries written straight
// into the tunnel table, and the overview tab of the shown panel.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/src/features/workspace/overview/overview_tab.h"
#include "app/src/state/projects/multi_project_state.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "tests/fixtures/fake_native/tunnel_call.h"
#include "tests/ui/workspace/workspace_test_support.h"

namespace torvane::app::features::workspace {

// "web" in "zone-a" of "proj-a": 2 vCPUs, 3840 MB, 20 GB, two labels, OS Login on.
state::ProjectAwareInstance detailedVm(const std::string& status = "RUNNING", bool windows = false);

// An entry as the tunnel manager writes it for a tunnel in that status, with ports, project and
// zone known (none of them while "connecting").
state::TunnelState tunnelIn(state::TunnelStatus status, int remotePort = 22, int localPort = 40022);

class OverviewTest : public WorkspacePanelTest {
 protected:
  state::ConnectionsNotifier& tunnels() {
    return container().notifier(state::activeConnectionsProvider);
  }
  void setTable(const std::vector<std::pair<std::string, state::TunnelState>>& entries);
  // The projects' lists as a listing leaves them: "proj-a" selected and holding these instances,
  // or in `state` (loading or failed) when given.
  void listProjectA(const std::vector<GcpInstance>& instances,
                    std::optional<state::ProjectLoadState> state = std::nullopt);

  // Opens the overview tab of the instance and returns its body.
  OverviewTab& openOverview(const state::ProjectAwareInstance& instance = detailedVm());

  // The text of the shown widget of that name; "<absent NAME>" when none is shown.
  std::string textOf(const std::string& name);
  bool shown(const std::string& name) { return byName(name) != nullptr; }
  // Whether the shown widget of that name holds a label with exactly that text.
  bool holds(const std::string& name, const std::string& text);
  bool enabled(const std::string& name);
  // Types into the shown entry of that name, replacing its text.
  void typeInto(const std::string& name, const std::string& text);
  // The remote port of the native tunnel start `index`, and the name and port of stop `index`.
  int startedPort(int index = 0);
  torvane::testing::TunnelCall stopped(int index = 0);
  // A key press as the keyboard gives it, to whatever holds the focus.
  void pressKey(unsigned keyval);
};

}  // namespace torvane::app::features::workspace
