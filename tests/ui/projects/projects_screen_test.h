// A screen test with the project holders at hand: selections put in place as the loads would
// leave them, and a signed-in account whose project list the test chooses.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/src/state/projects/multi_project_notifier.h"
#include "platform/state/subscription.h"
#include "tests/fixtures/screen_harness/screen_test.h"

namespace torvane::app::features::projects {

// A project whose instances loaded (a count), failed (an error) or are loading (neither).
struct SelectedProject {
  std::string id;
  std::optional<int> instanceCount;
  std::optional<std::string> error;
};

class ProjectsScreenTest : public testing::ScreenTest {
 protected:
  state::MultiProjectNotifier& projects() {
    return container().notifier(state::multiProjectProvider);
  }
  state::MultiProjectState selection() { return container().read(state::multiProjectProvider); }

  // Makes the holder's value the selection of these projects.
  void select(const std::vector<SelectedProject>& selected, bool refreshing = false);
  // Signs an account in; its project list is for the test to program.
  void signIn();
  // Signs an account in whose project list is `listed`.
  void listProjects(const std::vector<GcpProject>& listed);

  // The shown widget of that name and kind, or nullptr.
  template <class W>
  W* shown(std::string_view name) {
    return dynamic_cast<W*>(byName(name));
  }

  static std::vector<GcpInstance> instances(int count);

 private:
  torvane::state::Subscription accounts_;
};

}  // namespace torvane::app::features::projects
