// A dashboard shown over the screen harness, with the CLI status, the accounts and the tunnels
// programmed through the fake native core.
#pragma once

#include <gtkmm/label.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/src/features/dashboard/dashboard_screen.h"
#include "app/src/state/instances/project_aware_instance.h"
#include "tests/fixtures/screen_harness/screen_test.h"

namespace torvane::app::features::dashboard {

class DashboardTest : public testing::ScreenTest {
 protected:
  // Replies to the status checks, one per check in turn; the last stays for later checks.
  void programStatus(std::vector<bool> installed, std::vector<bool> authenticated);
  // The listed accounts; the one at `active` is marked active.
  void programAccounts(const std::vector<std::string>& emails, std::optional<size_t> active = 0);

  void showDashboard();
  // Takes the dashboard away as the application does when it replaces its home screen.
  void removeDashboard();

  // Shows the dashboard signed in with these accounts and waits for the account chip.
  void showSignedIn(const std::vector<std::string>& emails, std::optional<size_t> active = 0);
  // Shows the dashboard over a status check that fails every time.
  void showFailedStatus();

  // The project id an earlier version stored, which a log-out clears.
  void storeLegacyProject(const std::string& projectId);

  bool waitFor(std::string_view name);
  bool shown(std::string_view name) { return byName(name) != nullptr; }
  std::string textOf(std::string_view name);
  std::string tooltipOf(std::string_view name);
  bool hasStyleClass(std::string_view name, const std::string& styleClass);

  struct Tunnel {
    std::string instance;
    // Zero makes the tunnel fail to open.
    int localPort;
  };
  // Opens each tunnel to its instance's port 22, in order.
  void openTunnels(const std::vector<Tunnel>& tunnels);

  std::unique_ptr<DashboardScreen> dashboard_;
  std::vector<std::string> openedUrls_;
  Gtk::Label placeholder_{"gone"};
};

// An instance of project "proj-a" in zone "zone-a".
state::ProjectAwareInstance instanceNamed(const std::string& name);

// The text at the start of a recorded argument buffer.
std::string firstTextArgument(const torvane::testing::Bytes& arguments);

}  // namespace torvane::app::features::dashboard
