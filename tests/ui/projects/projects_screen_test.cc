#include "tests/ui/projects/projects_screen_test.h"

#include "app/src/state/accounts/account_notifier.h"

namespace torvane::app::testing {

void ProjectsScreenTest::select(const std::vector<SelectedProject>& selected, bool refreshing) {
  MultiProjectState state;
  for (const SelectedProject& project : selected) {
    state.selectedProjectIds.push_back(project.id);
    ProjectLoadState load = project.error ? ProjectLoadState::failed(*project.error)
                            : project.instanceCount
                                ? ProjectLoadState::loaded(instances(*project.instanceCount))
                                : ProjectLoadState::loading();
    state.projectStates = state.projectStates.with(project.id, std::move(load));
  }
  state.isRefreshing = refreshing;
  projects().setState(std::move(state));
  settle();
}

void ProjectsScreenTest::listProjects(const std::vector<GcpProject>& listed) {
  core().replyValue(op("listProjects"), wire::makeList<GcpProject>(listed));
  signIn();
}

void ProjectsScreenTest::signIn() {
  core().replyValue(op("checkGcloudInstalled"), true);
  core().replyValue(op("checkGcloudAuth"), true);
  core().replyValue(op("listGcloudAccounts"),
                    wire::makeList<GcloudAccount>({{"me@x.com", "ACTIVE"}}));
  accounts_ = container().listen(accountProvider, [](const AccountState&, const AccountState&) {});
  ASSERT_TRUE(
      pumpUntil([&] { return container().read(accountProvider).activeAccount.has_value(); }));
}

std::vector<GcpInstance> ProjectsScreenTest::instances(int count) {
  std::vector<GcpInstance> list;
  for (int n = 0; n < count; ++n) {
    GcpInstance instance;
    instance.name = "vm-" + std::to_string(n);
    instance.zone = "us-central1-a";
    instance.status = "RUNNING";
    list.push_back(instance);
  }
  return list;
}

}  // namespace torvane::app::testing
