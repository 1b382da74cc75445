// Reading the lists again behind what is shown: one instance after a power operation, every
// project for auto-refresh; the rows stay until the new answer replaces them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/src/state/projects/multi_project_notifier.h"
#include "tests/fixtures/app_state/state_fixture.h"

namespace torvane::app::state {
namespace {

// Record with a machine type and a chosen status; rowsOf() shows the status so a refresh can be
// seen to change it.
GcpInstance instance(std::string name, std::string status = "RUNNING") {
  GcpInstance record;
  record.name = std::move(name);
  record.zone = "us-central1-a";
  record.status = std::move(status);
  record.machineType = "e2-small";
  return record;
}

// "name STATUS" of each instance of the project's list, in order.
std::vector<std::string> rowsOf(const MultiProjectState& state, const std::string& projectId) {
  std::vector<std::string> rows;
  const ProjectLoadState* project = state.projectStates.find(projectId);
  if (project == nullptr) return rows;
  for (const GcpInstance& record : project->instances) {
    rows.push_back(record.name + " " + record.status);
  }
  return rows;
}

class RefreshTest : public testing::StateFixture {
 protected:
  void SetUp() override {
    // The first listing gives db-1 stopped and web-1 running; the listener keeps every published
    // state.
    core().replyValue(
        testing::op::listInstances,
        wire::makeList<GcpInstance>({instance("db-1", "TERMINATED"), instance("web-1")}));
    subscription_ = container().listen(
        multiProjectProvider,
        [this](const MultiProjectState&, const MultiProjectState& next) { seen_.push_back(next); });
    settle();
    // Clearing after the add leaves only states published by the test itself for everEmptied() to
    // look at.
    await(projects().addProject("alpha-project"));
    seen_.clear();
  }

  MultiProjectNotifier& projects() { return container().notifier(multiProjectProvider); }
  MultiProjectState projectState() { return container().read(multiProjectProvider); }
  // Whether any state published since the set-up showed the project loading or without rows.
  bool everEmptied() const {
    for (const MultiProjectState& state : seen_) {
      const ProjectLoadState* project = state.projectStates.find("alpha-project");
      if (!project || project->isLoading || project->instances.empty()) return true;
    }
    return false;
  }

  torvane::state::Subscription subscription_;
  std::vector<MultiProjectState> seen_;
};

TEST_F(RefreshTest, AnInstanceReadAgainTakesItsPlaceInItsProjectsList) {
  core().replyValue(testing::op::getInstanceGcloud, instance("db-1", "RUNNING"));
  // A readable instance replaces its own row in place, keeping the list's order.
  await(projects().refreshInstance("alpha-project", "us-central1-a", "db-1"));
  EXPECT_EQ(rowsOf(projectState(), "alpha-project"),
            (std::vector<std::string>{"db-1 RUNNING", "web-1 RUNNING"}));
  // Only SetUp's listing ran; the single record was enough.
  EXPECT_EQ(core().callCount(testing::op::listInstances), 1) << "the one record was enough";
  EXPECT_FALSE(everEmptied());
}

TEST_F(RefreshTest, AnInstanceThatCannotBeReadHasItsProjectListedAgainWithItsRowsKept) {
  // The single read fails, so the project is listed again; the new listing drops db-1 and is held.
  core().replyNativeError(testing::op::getInstanceGcloud,
                          "NOT_FOUND: The resource 'db-1' was not found");
  core().clearReplies(testing::op::listInstances);
  core().replyValue(testing::op::listInstances, wire::makeList<GcpInstance>({instance("web-1")}));
  core().hold(testing::op::listInstances);
  async::Future<void> refreshing =
      projects().refreshInstance("alpha-project", "us-central1-a", "db-1");
  // Two listings means SetUp's plus the new one, asked and still held.
  pumpUntil([&] { return core().callCount(testing::op::listInstances) == 2; });
  EXPECT_EQ(rowsOf(projectState(), "alpha-project"),
            (std::vector<std::string>{"db-1 TERMINATED", "web-1 RUNNING"}))
      << "shown as it was until the list is back";
  ASSERT_TRUE(core().releaseOne(testing::op::listInstances));
  await(refreshing);
  // Once the new listing answers it replaces the old rows; db-1 is gone.
  EXPECT_EQ(rowsOf(projectState(), "alpha-project"), std::vector<std::string>{"web-1 RUNNING"});
  EXPECT_FALSE(everEmptied());
}

TEST_F(RefreshTest, OnlyAListedProjectsInstancesAreRead) {
  core().clearReplies(testing::op::listInstances);
  // beta's listing fails, so beta is selected without a list.
  core().replyNativeError(testing::op::listInstances, "network unreachable");
  await(projects().addProject("beta-project"));
  // Neither a project whose listing failed nor one never selected has an instance read.
  for (const char* project : {"beta-project", "gamma-project"}) {
    await(projects().refreshInstance(project, "us-central1-a", "db-1"));
    EXPECT_EQ(core().callCount(testing::op::getInstanceGcloud), 0) << project;
  }
}

TEST_F(RefreshTest, AQuietRefreshListsEveryProjectAndKeepsTheRowsMeanwhile) {
  core().clearReplies(testing::op::listInstances);
  // The new listing answers only db-1, running, and is held.
  core().replyValue(testing::op::listInstances, wire::makeList<GcpInstance>({instance("db-1")}));
  core().hold(testing::op::listInstances);
  async::Future<void> refreshing = projects().refreshQuietly();
  // SetUp's listing plus one for alpha, the only selected project, gives two calls.
  pumpUntil([&] { return core().callCount(testing::op::listInstances) == 2; });
  // A quiet refresh never raises the refreshing flag, and the old rows stay shown while the
  // listing is held.
  EXPECT_FALSE(projectState().isRefreshing);
  EXPECT_EQ(rowsOf(projectState(), "alpha-project"),
            (std::vector<std::string>{"db-1 TERMINATED", "web-1 RUNNING"}));
  ASSERT_TRUE(core().releaseOne(testing::op::listInstances));
  await(refreshing);
  EXPECT_EQ(rowsOf(projectState(), "alpha-project"), std::vector<std::string>{"db-1 RUNNING"});
  EXPECT_FALSE(everEmptied());
}

}  // namespace
}  // namespace torvane::app::state
