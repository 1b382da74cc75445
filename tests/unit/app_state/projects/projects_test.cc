// The multi-project holder: the limit of 10, the project id rule, parallel loads with per-project
// failures, late results, the stored selection and per-account workspaces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/src/plugins/preference_store/preference_keys.h"
#include "app/src/state/colors/resource_colors.h"
#include "app/src/state/projects/multi_project_notifier.h"
#include "tests/fixtures/app_state/state_fixture.h"

namespace torvane::app::state {
namespace {

// Running record with an optional zone, used by the key test to make two records that differ only
// in zone.
GcpInstance instance(std::string name, std::string zone = "us-central1-a") {
  GcpInstance record;
  record.name = std::move(name);
  record.zone = std::move(zone);
  record.status = "RUNNING";
  return record;
}

// Gives ids that keep the id rule: n = 0 gives "project-100", n = 10 gives "project-110".
std::string projectNumber(int n) {
  return "project-" + std::to_string(100 + n);
}

// Every listing answers one row, web-1, so totalInstances() equals the number of loaded projects.
class ProjectsTest : public testing::StateFixture {
 protected:
  void SetUp() override {
    core().replyValue(testing::op::listInstances, wire::makeList<GcpInstance>({instance("web-1")}));
    subscription_ = container().listen(multiProjectProvider,
                                       [](const MultiProjectState&, const MultiProjectState&) {});
    settle();
  }

  MultiProjectNotifier& projects() { return container().notifier(multiProjectProvider); }
  MultiProjectState projectState() { return container().read(multiProjectProvider); }

  torvane::state::Subscription subscription_;
};

TEST_F(ProjectsTest, AnEleventhProjectIsRefusedAndNotStored) {
  for (int n = 0; n < 10; ++n) await(projects().addProject(projectNumber(n)));
  ASSERT_EQ(projectState().selectedProjectIds.size(), 10u);
  // Counts the store's writes after ten adds, so the refused eleventh add can be shown to write
  // nothing.
  const int writes = store_.writes();

  await(projects().addProject(projectNumber(10)));
  EXPECT_EQ(projectState().selectedProjectIds.size(), 10u);
  EXPECT_FALSE(projectState().isSelected(projectNumber(10)));
  EXPECT_EQ(store_.writes(), writes);
  // Ten listings, one for each accepted project; the refused one was never listed.
  EXPECT_EQ(core().callCount(testing::op::listInstances), 10);
}

TEST_F(ProjectsTest, IdsThatBreakTheRuleChangeNothing) {
  // Each id is refused: five characters, an upper-case letter, a trailing hyphen, a leading digit,
  // and 31 characters.
  for (const char* id : {"short", "Upper-case", "ends-with-hyphen-", "1starts-with-digit",
                         "a-thirty-one-character-long-idd"}) {
    await(projects().addProject(id));
    EXPECT_TRUE(projectState().selectedProjectIds.empty()) << id;
  }
  // No refused id reaches the store or starts a listing.
  EXPECT_EQ(store_.writes(), 0);
  EXPECT_EQ(core().callCount(testing::op::listInstances), 0);
}

TEST_F(ProjectsTest, ToggleAddsAndLoadsThenRemovesWithItsState) {
  // The first toggle adds, lists and stores the project; the second removes it, its load state
  // too, and stores an empty list rather than deleting the key.
  await(projects().toggleProject("alpha-project"));
  ASSERT_EQ(projectState().totalInstances(), 1u);
  EXPECT_EQ(store_.stored(plugins::preference_keys::kSelectedProjectIds),
            services::Preferences::Value(std::vector<std::string>{"alpha-project"}));

  await(projects().toggleProject("alpha-project"));
  EXPECT_TRUE(projectState().selectedProjectIds.empty());
  EXPECT_EQ(projectState().projectStates.find("alpha-project"), nullptr);
  EXPECT_EQ(store_.stored(plugins::preference_keys::kSelectedProjectIds),
            services::Preferences::Value(std::vector<std::string>{}));
}

TEST_F(ProjectsTest, AFailedProjectShowsItsErrorAndCountsForNothing) {
  await(projects().addProject("alpha-project"));
  // Resets the fake core after alpha's load, so the failing reply below only reaches beta's
  // listing.
  core().reset();
  core().replyNativeError(testing::op::listInstances, "403 forbidden");
  await(projects().addProject("beta-project"));

  const MultiProjectState state = projectState();
  const ProjectLoadState* failed = state.projectStates.find("beta-project");
  ASSERT_NE(failed, nullptr);
  // The error is kept as the printed form of the native error.
  EXPECT_EQ(failed->error, "NativeError(403 forbidden)");
  EXPECT_TRUE(failed->instances.empty());
  EXPECT_EQ(state.projectsWithError(), std::vector<std::string>{"beta-project"});
  // The failed project adds no rows; the total and allInstances() come from alpha alone, each row
  // tagged with its project id.
  EXPECT_EQ(state.totalInstances(), 1u);
  EXPECT_EQ(state.allInstances().front().projectId, "alpha-project");
}

TEST_F(ProjectsTest, ALoadThatEndsAfterItsProjectLeftBringsNoStateBack) {
  // Holding the listing keeps the project loading, so it can be removed before its answer comes.
  core().hold(testing::op::listInstances);
  async::Future<void> adding = projects().addProject("alpha-project");
  pumpUntil([&] { return core().callCount(testing::op::listInstances) == 1; });
  EXPECT_EQ(projectState().loadingProjects(), std::vector<std::string>{"alpha-project"});

  await(projects().removeProject("alpha-project"));
  ASSERT_TRUE(core().releaseOne(testing::op::listInstances));
  // Awaiting the add after the release shows that its late result neither brings the entry back
  // nor leaves a loading flag.
  await(adding);
  EXPECT_TRUE(projectState().projectStates.entries().empty());
  EXPECT_FALSE(projectState().hasLoadingProjects());
}

TEST_F(ProjectsTest, AProjectRemovedWhileItsAddIsStoringLeavesNoLoadingBehind) {
  // The remove is issued before the add's store write has finished; neither future is awaited in
  // between.
  async::Future<void> adding = projects().addProject("alpha-project");
  async::Future<void> removing = projects().removeProject("alpha-project");
  await(adding);
  await(removing);
  settle();
  EXPECT_TRUE(projectState().selectedProjectIds.empty());
  EXPECT_TRUE(projectState().projectStates.entries().empty());
  EXPECT_FALSE(projectState().hasLoadingProjects());
  // No listing started, so a removal that comes during the add's store step ends that load before
  // it begins.
  EXPECT_EQ(core().callCount(testing::op::listInstances), 0);
}

TEST_F(ProjectsTest, SwitchingToAnAccountWithoutAnEntryGivesAnEmptyStoredSelection) {
  await(projects().addProject("alpha-project"));
  // An account with no saved selection gives the default state and stores an empty selection.
  await(projects().switchToAccount("nobody@x.com"));
  EXPECT_EQ(projectState(), MultiProjectState{});
  EXPECT_EQ(store_.stored(plugins::preference_keys::kSelectedProjectIds),
            services::Preferences::Value(std::vector<std::string>{}));
}

TEST_F(ProjectsTest, ClearAllKeepsTheAccountsEarlierSelectionForASwitchBack) {
  await(projects().addProject("alpha-project"));
  // Saves the current selection under the account before clearAll() removes the selection key from
  // the store.
  await(projects().saveProjectsForAccount("me@x.com"));
  await(projects().clearAll());
  EXPECT_FALSE(store_.holds(plugins::preference_keys::kSelectedProjectIds));

  // Switching back restores the saved selection and lists it again; refreshing has ended by the
  // time the switch's future resolves.
  await(projects().switchToAccount("me@x.com"));
  EXPECT_EQ(projectState().selectedProjectIds, std::vector<std::string>{"alpha-project"});
  EXPECT_EQ(projectState().totalInstances(), 1u);
  EXPECT_FALSE(projectState().isRefreshing);
}

TEST_F(ProjectsTest, ASelectionTheStoreDidNotTakeGoesBackToTheStoredOne) {
  await(projects().addProject("alpha-project"));
  // From here every store write fails.
  store_.failWrites(true);
  // The failed add throws, the selection goes back to what the store holds, and no state is left
  // for beta.
  EXPECT_ANY_THROW(await(projects().addProject("beta-project")));
  EXPECT_EQ(projectState().selectedProjectIds, std::vector<std::string>{"alpha-project"});
  EXPECT_EQ(projectState().projectStates.find("beta-project"), nullptr);

  // A failed remove and a failed clearAll both throw and leave alpha selected; settle() lets its
  // reload finish, so its state and one row are back.
  EXPECT_ANY_THROW(await(projects().removeProject("alpha-project")));
  EXPECT_ANY_THROW(await(projects().clearAll()));
  settle();
  const MultiProjectState state = projectState();
  EXPECT_EQ(state.selectedProjectIds, std::vector<std::string>{"alpha-project"});
  ASSERT_NE(state.projectStates.find("alpha-project"), nullptr) << "loaded again";
  EXPECT_EQ(state.totalInstances(), 1u);
  EXPECT_EQ(store_.stored(plugins::preference_keys::kSelectedProjectIds),
            services::Preferences::Value(std::vector<std::string>{"alpha-project"}));
}

// No SetUp: each test stores a selection and sets its own replies after restart().
class StoredSelectionTest : public testing::StateFixture {};

TEST_F(StoredSelectionTest, TwentyThousandStoredIdsMakeASelectionOfTen) {
  std::vector<std::string> many;
  // 20000 ids, all valid, in order from "project-100" upward.
  for (int n = 0; n < 20000; ++n) many.push_back(projectNumber(n));
  store_.put(plugins::preference_keys::kSelectedProjectIds, many);
  restart();
  core().replyValue(testing::op::checkGcloudAuth, true);
  core().replyValue(testing::op::listInstances, wire::makeList<GcpInstance>({instance("web-1")}));
  auto subscription = container().listen(multiProjectProvider,
                                         [](const MultiProjectState&, const MultiProjectState&) {});
  // The build lists the first ten stored ids in stored order and no more; projectIdsOverLimit()
  // counts the rest, 20000 - 10 = 19990.
  pumpUntil([&] { return core().callCount(testing::op::listInstances) == 10; });
  pumpUntil([&] { return !container().read(multiProjectProvider).isRefreshing; });
  EXPECT_EQ(container().read(multiProjectProvider).selectedProjectIds,
            std::vector<std::string>(many.begin(), many.begin() + 10));
  EXPECT_EQ(core().callCount(testing::op::listInstances), 10);
  EXPECT_EQ(storage().projectIdsOverLimit(), 19990u);
}

// The listings start beside the sign-in check; when it fails, what they brought is withdrawn,
// whether they answered before it or answer after.
TEST_F(StoredSelectionTest, AFailedSignInCheckWithdrawsTheListingsThatStarted) {
  // Runs once with the listings answering before the failed check and once with them answering
  // after it.
  for (const bool listedFirst : {true, false}) {
    SCOPED_TRACE(listedFirst ? "listed before the check failed" : "listed after");
    store_.put(plugins::preference_keys::kSelectedProjectIds,
               std::vector<std::string>{"alpha-project", "beta-project", "alpha-project"});
    restart();
    core().reset();
    // The check and the listings are held, with replies queued: the check answers false, and every
    // listing answers web-1.
    core().hold(testing::op::checkGcloudAuth);
    core().replyValue(testing::op::checkGcloudAuth, false);
    core().hold(testing::op::listInstances);
    core().replyValue(testing::op::listInstances, wire::makeList<GcpInstance>({instance("web-1")}));
    auto subscription = container().listen(
        multiProjectProvider, [](const MultiProjectState&, const MultiProjectState&) {});
    // Both listings are asked while the check is still held, so they start beside it and not after
    // it.
    pumpUntil([&] {
      return core().callCount(testing::op::checkGcloudAuth) == 1 &&
             core().callCount(testing::op::listInstances) == 2;
    });
    EXPECT_EQ(container().read(multiProjectProvider).loadingProjects(),
              (std::vector<std::string>{"alpha-project", "beta-project"}));
    if (listedFirst) {
      // In the first run all listings answer first, giving two rows, one per project, before the
      // check fails.
      while (core().releaseOne(testing::op::listInstances)) {
      }
      pumpUntil([&] { return container().read(multiProjectProvider).totalInstances() == 2; });
    }
    ASSERT_TRUE(core().releaseOne(testing::op::checkGcloudAuth));
    // In the second run the listings answer only after the check has failed; in the first run this
    // loop finds nothing left to release.
    while (core().releaseOne(testing::op::listInstances)) {
    }
    pumpUntil([&] { return !container().read(multiProjectProvider).isRefreshing; });
    settle();

    const MultiProjectState state = container().read(multiProjectProvider);
    EXPECT_EQ(state.selectedProjectIds,
              (std::vector<std::string>{"alpha-project", "beta-project"}));
    // Whatever came, no project state remains, yet the selection itself is kept.
    EXPECT_TRUE(state.projectStates.entries().empty());
    EXPECT_FALSE(state.isRefreshing) << "nothing is on its way";
  }
}

TEST_F(StoredSelectionTest, TheListingsStartWhileTheAccountIsChecked) {
  store_.put(plugins::preference_keys::kSelectedProjectIds,
             std::vector<std::string>{"alpha-project"});
  restart();
  // The check is held with a true reply queued, so the rows come in while it is still open.
  core().hold(testing::op::checkGcloudAuth);
  core().replyValue(testing::op::checkGcloudAuth, true);
  core().replyValue(testing::op::listInstances, wire::makeList<GcpInstance>({instance("web-1")}));
  auto subscription = container().listen(multiProjectProvider,
                                         [](const MultiProjectState&, const MultiProjectState&) {});
  pumpUntil([&] { return container().read(multiProjectProvider).totalInstances() == 1; });
  // The account is still being checked, yet the rows are shown; the selection is refreshing
  // until the check is through.
  MultiProjectState state = container().read(multiProjectProvider);
  EXPECT_EQ(state.selectedProjectIds, std::vector<std::string>{"alpha-project"});
  // Refreshing stays on until the check is through, though the rows are already shown.
  EXPECT_TRUE(state.isRefreshing);

  ASSERT_TRUE(core().releaseOne(testing::op::checkGcloudAuth));
  pumpUntil([&] { return !container().read(multiProjectProvider).isRefreshing; });
  state = container().read(multiProjectProvider);
  // A passing check adds no second listing; the one started beside it stands, and it is no longer
  // loading.
  EXPECT_EQ(core().callCount(testing::op::listInstances), 1);
  EXPECT_EQ(state.totalInstances(), 1u);
  ASSERT_NE(state.projectStates.find("alpha-project"), nullptr);
  EXPECT_FALSE(state.projectStates.find("alpha-project")->isLoading);
}

TEST_F(StoredSelectionTest, TheLegacyProjectJoinsTheSelectionAtEveryBuild) {
  // Only the old single-project key is stored; it still joins the selection although the check
  // fails.
  store_.put(plugins::preference_keys::kLastProjectId, std::string("legacy-project"));
  restart();
  core().replyValue(testing::op::checkGcloudAuth, false);
  auto subscription = container().listen(multiProjectProvider,
                                         [](const MultiProjectState&, const MultiProjectState&) {});
  pumpUntil([&] { return core().callCount(testing::op::checkGcloudAuth) == 1; });
  EXPECT_EQ(container().read(multiProjectProvider).selectedProjectIds,
            std::vector<std::string>{"legacy-project"});
}

TEST(ProjectAwareInstanceTest, TheKeyAloneDecidesEqualityAndHash) {
  // The two records differ only in status, so equality and hash depend on project, zone and name
  // alone, joined as "project:zone:name".
  GcpInstance stopped = instance("web-1");
  stopped.status = "TERMINATED";
  const ProjectAwareInstance a{"alpha-project", instance("web-1")};
  const ProjectAwareInstance b{"alpha-project", stopped};
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::hash<ProjectAwareInstance>{}(a), std::hash<ProjectAwareInstance>{}(b));
  EXPECT_EQ(a.uniqueKey(), "alpha-project:us-central1-a:web-1");
  // A different zone or a different project makes records unequal.
  EXPECT_NE(a, (ProjectAwareInstance{"alpha-project", instance("web-1", "europe-west1-b")}));
  EXPECT_NE(a, (ProjectAwareInstance{"beta-project", instance("web-1")}));
}

TEST(ResourceColorsTest, TheTextHashPicksFromTheFixedPalettes) {
  // The same text always gives the same color, picked from a fixed palette for projects and
  // another for accounts.
  EXPECT_EQ(projectColor("abc"), 0xFF4CAF50u) << "green, index 1";
  EXPECT_EQ(accountColor("abc"), 0xFF009688u) << "teal, index 1";
  EXPECT_EQ(projectColor("alpha-project"), projectColor("alpha-project"));
}

}  // namespace
}  // namespace torvane::app::state
