/*
 * Puts the projects holder into a chosen state and scripts the core replies that sign an account
 * in, so projects screen tests start from a known selection or a known project list.
 */
#include "tests/ui/projects/projects_screen_test.h"

#include "app/src/state/accounts/account_notifier.h"

namespace torvane::app::features::projects {

void ProjectsScreenTest::select(const std::vector<SelectedProject>& selected, bool refreshing) {
  state::MultiProjectState state;
  for (const SelectedProject& project : selected) {
    state.selectedProjectIds.push_back(project.id);
    // The error is checked first, so a project given both an error and a count ends up failed; a
    // project given neither stays loading.
    state::ProjectLoadState load =
        project.error           ? state::ProjectLoadState::failed(*project.error)
        : project.instanceCount ? state::ProjectLoadState::loaded(instances(*project.instanceCount))
                                : state::ProjectLoadState::loading();
    // The map returned by with() is stored back, so each project's load state is added in turn,
    // keyed by its id.
    state.projectStates = state.projectStates.with(project.id, std::move(load));
  }
  state.isRefreshing = refreshing;
  projects().setState(std::move(state));
  // Settling after setState lets the screen re-render before the test inspects it.
  settle();
}

void ProjectsScreenTest::listProjects(const std::vector<GcpProject>& listed) {
  // The listProjects reply is programmed before signIn, so it is in place by the time the active
  // account exists.
  core().replyValue(testing::op("listProjects"), wire::makeList<GcpProject>(listed));
  signIn();
}

void ProjectsScreenTest::signIn() {
  core().replyValue(testing::op("checkGcloudInstalled"), true);
  core().replyValue(testing::op("checkGcloudAuth"), true);
  core().replyValue(testing::op("listGcloudAccounts"),
                    wire::makeList<GcloudAccount>({{"me@x.com", "ACTIVE"}}));
  // The listener does nothing; holding the subscription in accounts_ keeps the account provider
  // listened to for the rest of the test.
  accounts_ = container().listen(state::accountProvider,
                                 [](const state::AccountState&, const state::AccountState&) {});
  // The three programmed replies must together produce an active account; if they never do, the
  // assertion stops the test.
  ASSERT_TRUE(pumpUntil(
      [&] { return container().read(state::accountProvider).activeAccount.has_value(); }));
}

std::vector<GcpInstance> ProjectsScreenTest::instances(int count) {
  std::vector<GcpInstance> list;
  for (int n = 0; n < count; ++n) {
    GcpInstance instance;
    // For example, instances(2) gives vm-0 and vm-1, both RUNNING in us-central1-a.
    instance.name = "vm-" + std::to_string(n);
    instance.zone = "us-central1-a";
    instance.status = "RUNNING";
    list.push_back(instance);
  }
  return list;
}

}  // namespace torvane::app::features::projects
