// The rows of a listing are shown at once; the sizes of machine types the listing did not know
// are put in when their lookup answers, and a failed or late lookup changes nothing else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/src/plugins/preference_store/preference_keys.h"
#include "app/src/state/instances/machine_type_sizes.h"
#include "app/src/state/projects/multi_project_notifier.h"
#include "tests/fixtures/app_state/log_capture.h"
#include "tests/fixtures/app_state/state_fixture.h"

namespace torvane::app::state {
namespace {

// Builds a running record in zone us-central1-a with no cpu or memory count, so rows() shows it as
// "name ?" until a lookup of its machine type fills it in.
GcpInstance instance(std::string name, std::string machineType) {
  GcpInstance record;
  record.name = std::move(name);
  record.zone = "us-central1-a";
  record.status = "RUNNING";
  record.machineType = std::move(machineType);
  return record;
}

// Gives the record its size as the listing itself would, so the row is already complete and needs
// no lookup.
GcpInstance sized(GcpInstance record, uint32_t cpus, uint32_t memoryMb) {
  record.cpuCount = cpus;
  record.memoryMb = memoryMb;
  return record;
}

class MachineTypeSizesTest : public testing::StateFixture {
 protected:
  void SetUp() override {
    // Each listing answers two unsized e2-small rows around one custom row that comes sized, and
    // the lookup answers one entry for e2-small in us-central1-a, 2 CPUs and 2048 MB. Both web
    // rows share that entry, so one answer fills two rows.
    core().replyValue(
        testing::op::listInstances,
        wire::makeList<GcpInstance>({instance("web-1", "e2-small"),
                                     sized(instance("db-1", "custom-2-4096"), 2, 4096),
                                     instance("web-2", "e2-small")}));
    core().replyValue(testing::op::machineTypeSizes,
                      wire::makeList<MachineTypeSize>({{"us-central1-a", "e2-small", 2, 2048}}));
    // Listening keeps the provider alive for the test; the callback ignores the states. settle()
    // lets the holder finish its first build before any test acts.
    subscription_ = container().listen(multiProjectProvider,
                                       [](const MultiProjectState&, const MultiProjectState&) {});
    settle();
  }

  MultiProjectNotifier& projects() { return container().notifier(multiProjectProvider); }

  // "name cpus/memory" of each row of the project, "name ?" for a row without its size.
  std::vector<std::string> rows() {
    // Returns an empty list when the project has no state, so a test comparing rows fails visibly
    // rather than reading a missing entry.
    std::vector<std::string> shown;
    const MultiProjectState state = container().read(multiProjectProvider);
    const ProjectLoadState* project = state.projectStates.find("alpha-project");
    if (!project) return shown;
    // Rows keep the listing's order. A row counts as sized by its cpu count alone; a missing
    // memory count then prints as 0, for example "web-1 2/0".
    for (const GcpInstance& record : project->instances) {
      shown.push_back(record.name + " " +
                      (record.cpuCount ? std::to_string(*record.cpuCount) + "/" +
                                             std::to_string(record.memoryMb.value_or(0))
                                       : "?"));
    }
    return shown;
  }

  // Reassigned after restart() in the last test, so the listener follows the new container.
  torvane::state::Subscription subscription_;
};

TEST_F(MachineTypeSizesTest, RowsShowBeforeTheirSizesAndTheSizesFillInWhenTheyCome) {
  // Holding the lookup lets the test look at the rows while their sizes are still on the way.
  core().hold(testing::op::machineTypeSizes);
  async::Future<void> adding = projects().addProject("alpha-project");
  // Waiting for the lookup to be asked, not for the add to end, shows the rows are published
  // before the sizes come. db-1 already reads 2/4096 from its own listing.
  pumpUntil([&] { return core().callCount(testing::op::machineTypeSizes) == 1; });
  EXPECT_EQ(rows(), (std::vector<std::string>{"web-1 ?", "db-1 2/4096", "web-2 ?"}));

  ASSERT_TRUE(core().releaseOne(testing::op::machineTypeSizes));
  await(adding);
  // The sizes may be put in after the add's future ends, so the test pumps until the first row
  // changes before comparing.
  pumpUntil([&] { return rows().front() != "web-1 ?"; });
  EXPECT_EQ(rows(), (std::vector<std::string>{"web-1 2/2048", "db-1 2/4096", "web-2 2/2048"}));
  // web-1 and web-2 share e2-small, yet they cost a single call.
  EXPECT_EQ(core().callCount(testing::op::machineTypeSizes), 1) << "one lookup for the project";
}

TEST_F(MachineTypeSizesTest, AListingThatKnowsEverySizeAsksForNone) {
  // The default listing is swapped for one whose only row is sized, so neither the add nor the
  // refresh that follows has anything to ask about.
  core().clearReplies(testing::op::listInstances);
  core().replyValue(testing::op::listInstances,
                    wire::makeList<GcpInstance>({sized(instance("web-1", "e2-small"), 2, 2048)}));
  await(projects().addProject("alpha-project"));
  await(projects().refreshAllProjects());
  EXPECT_EQ(rows(), std::vector<std::string>{"web-1 2/2048"});
  EXPECT_EQ(core().callCount(testing::op::machineTypeSizes), 0);
}

TEST_F(MachineTypeSizesTest, AFailedLookupLeavesTheRowsAsListed) {
  core().clearReplies(testing::op::machineTypeSizes);
  // The lookup fails with a native error instead of answering.
  core().replyNativeError(testing::op::machineTypeSizes, "403 forbidden");
  await(projects().addProject("alpha-project"));
  EXPECT_EQ(rows(), (std::vector<std::string>{"web-1 ?", "db-1 2/4096", "web-2 ?"}));
  const MultiProjectState state = container().read(multiProjectProvider);
  const ProjectLoadState* project = state.projectStates.find("alpha-project");
  ASSERT_NE(project, nullptr);
  // The failed lookup leaves the project without an error: only the listing decides that.
  EXPECT_FALSE(project->error);
}

TEST_F(MachineTypeSizesTest, SizesThatAnswerAfterTheProjectLeftBringNothingBack) {
  core().hold(testing::op::machineTypeSizes);
  async::Future<void> adding = projects().addProject("alpha-project");
  pumpUntil([&] { return core().callCount(testing::op::machineTypeSizes) == 1; });
  // The project leaves while its lookup is held; the answer released afterwards must not make its
  // state reappear.
  await(projects().removeProject("alpha-project"));
  ASSERT_TRUE(core().releaseOne(testing::op::machineTypeSizes));
  await(adding);
  EXPECT_TRUE(container().read(multiProjectProvider).projectStates.entries().empty());
}

// The project button's spinner stands for the listings: a lookup of sizes that never answers
// holds neither it nor the listing of one project, and is given up, in words, at its bound.
TEST_F(MachineTypeSizesTest, ALookupThatNeverAnswersHoldsNoSpinnerAndIsGivenUpAtItsBound) {
  // Captures debug log lines so the test can check the refresh and give-up messages.
  torvane::testing::DebugLogCapture logs;
  core().hold(testing::op::machineTypeSizes);
  // A stored selection makes the holder load alpha-project by itself after restart(). The expected
  // rows match SetUp's listing, so the test relies on those replies still answering after the
  // restart.
  store_.put(plugins::preference_keys::kSelectedProjectIds,
             std::vector<std::string>{"alpha-project"});
  restart();
  core().replyValue(testing::op::checkGcloudAuth, true);
  subscription_ = container().listen(multiProjectProvider,
                                     [](const MultiProjectState&, const MultiProjectState&) {});
  // The lookup has been asked and stays held; the next wait shows that refreshing ends while it is
  // still open.
  pumpUntil([&] { return core().callCount(testing::op::machineTypeSizes) == 1; });
  pumpUntil([&] { return !container().read(multiProjectProvider).isRefreshing; });
  EXPECT_TRUE(logs.contains("✓ All projects refreshed"));
  EXPECT_EQ(rows(), (std::vector<std::string>{"web-1 ?", "db-1 2/4096", "web-2 ?"}));

  // Advancing the fake clock by the bound makes the open lookup time out and log its message.
  clock_.advance(kMachineTypeSizesBound);
  settle();
  EXPECT_TRUE(
      logs.contains("Machine type sizes of alpha-project unavailable: no answer within 60 s"));
  // The held answer is released only after the bound; the rows below show it is dropped, not
  // applied.
  ASSERT_TRUE(core().releaseOne(testing::op::machineTypeSizes));
  settle();
  EXPECT_EQ(rows(), (std::vector<std::string>{"web-1 ?", "db-1 2/4096", "web-2 ?"}))
      << "an answer after the bound is not waited for";
}

}  // namespace
}  // namespace torvane::app::state
