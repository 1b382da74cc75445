/*
 * Drives StorageService over the fixture's real preference store plug-in, writing the preference
 * file as JSON before start and reading it back after saves to check the stored layout. The cases
 * cover the init requirement, limits and validation of the project selection, the
 * account-to-projects text map, migrations from the single-project layout, session clearing,
 * manual instances, and secret calls with no secure storage handler. Preferences are read at init,
 * so a test that seeds the file with store must do so before startedService.
 */
#include "app/src/services/storage_service.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/unit/services/storage_service_fixture.h"

namespace torvane::app::services {
namespace {

using torvane::testing::awaitFuture;

class StorageServiceTest : public StorageServiceFixture {
 protected:
  // Overwrites the file the preference plug-in loads, creating its directory first.
  void store(const nlohmann::json& preferences) {
    std::filesystem::create_directories(file_.parent_path());
    std::ofstream(file_) << preferences.dump();
  }

  // Parses the file as it stands on disk, so assertions see what a save actually wrote rather than
  // the service's in-memory values.
  nlohmann::json stored() {
    std::ifstream in(file_);
    return nlohmann::json::parse(in);
  }
};

// Example: ids("project-", 3) gives project-0, project-1, project-2.
std::vector<std::string> ids(const char* prefix, int count) {
  std::vector<std::string> result;
  for (int i = 0; i < count; ++i) result.push_back(std::string(prefix) + std::to_string(i));
  return result;
}

TEST_F(StorageServiceTest, IsOneInstancePerProcess) {
  // instance() returns the same object each time; the tests below build services of their own
  // instead.
  EXPECT_EQ(&StorageService::instance(), &StorageService::instance());
}

TEST_F(StorageServiceTest, FailsBeforeInit) {
  auto service = makeService();
  // Synchronous getters throw StateError before init, while asynchronous calls deliver it through
  // their future.
  EXPECT_THROW(service->getSelectedProjects(), async::StateError);
  EXPECT_THROW(service->getLastProject(), async::StateError);
  EXPECT_THROW(awaitFuture(service->saveSelectedProjects({"abcdef"})).value(), async::StateError);
  EXPECT_THROW(awaitFuture(service->getRdpCredentials("vm")).value(), async::StateError);
  awaitFuture(service->init()).value();
  // A second init is accepted and leaves the service usable.
  awaitFuture(service->init()).value();
  EXPECT_TRUE(service->getSelectedProjects().empty());
}

TEST_F(StorageServiceTest, SelectionKeepsTheFirstTenValidIds) {
  auto service = startedService();
  std::vector<std::string> given = ids("project-", 12);
  // The invalid id at index 3 is dropped before the limit applies, so project-0 through project-9
  // are kept and only project-10 and project-11 are cut.
  given.insert(given.begin() + 3, "Invalid-Id");
  awaitFuture(service->saveSelectedProjects(given)).value();
  const std::vector<std::string> firstTen = ids("project-", 10);
  EXPECT_EQ(stored()["selected_project_ids"], nlohmann::json(firstTen));
  EXPECT_EQ(service->getSelectedProjects(), firstTen);

  awaitFuture(service->clearSelectedProjects()).value();
  // Clearing removes the key from the file rather than writing an empty list.
  EXPECT_FALSE(stored().contains("selected_project_ids"));
  EXPECT_TRUE(service->getSelectedProjects().empty());
}

TEST_F(StorageServiceTest, ReadingTheSelectionKeepsTheFirstTenDistinctValidIds) {
  // The duplicate project-0 and "BAD" are removed before the limit of ten applies, and neither
  // counts toward projectIdsOverLimit.
  std::vector<std::string> saved{"project-0", "BAD", "project-0"};
  for (const std::string& id : ids("project-", 12)) saved.push_back(id);
  store({{"selected_project_ids", saved}});
  auto service = startedService();
  EXPECT_EQ(service->getSelectedProjects(), ids("project-", 10));
  EXPECT_EQ(service->projectIdsOverLimit(), 2u) << "project-10 and project-11";
}

TEST_F(StorageServiceTest, TwentyThousandStoredIdsAreReadAsTheFirstTenAndTheRestCounted) {
  const std::vector<std::string> many = ids("project-", 20000);
  AccountProjects accounts{{"a@example.com", many}, {"b@example.com", ids("beta-", 3)}};
  store({{"selected_project_ids", many}, {"account_project_map", encodeAccountProjects(accounts)}});
  auto service = startedService();
  EXPECT_EQ(service->getSelectedProjects(), ids("project-", 10));
  const AccountProjects read = service->getAccountProjects();
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].second, ids("project-", 10));
  EXPECT_EQ(read[1].second, ids("beta-", 3));
  EXPECT_EQ(service->projectIdsOverLimit(), 2u * 19990u);
}

TEST_F(StorageServiceTest, AValueOfTheWrongKindCountsAsMissing) {
  // A string where a list is expected and a number where the map text is expected both read as
  // absent instead of failing init.
  store({{"selected_project_ids", "abcdef"}, {"account_project_map", 3}});
  auto service = startedService();
  EXPECT_EQ(service->getSelectedProjects(), std::vector<std::string>{});
  EXPECT_TRUE(service->getAccountProjects().empty());
}

TEST_F(StorageServiceTest, HandsOverWhatWentWrongLoadingThePreferencesOnce) {
  // Loading this file drops a value, which init records as a valuesDropped problem; taking it
  // clears it, so a second take returns nullopt.
  store({{"theme_mode", "dark"}, {"ratio", 1.5}});
  auto service = startedService();
  const auto problem = service->takePreferenceLoadProblem();
  ASSERT_TRUE(problem.has_value());
  EXPECT_EQ(problem->kind, plugins::PreferenceLoadProblem::Kind::valuesDropped);
  EXPECT_EQ(service->takePreferenceLoadProblem(), std::nullopt);
}

TEST_F(StorageServiceTest, AccountProjectsAreStoredInTheirTextLayout) {
  auto service = startedService();
  awaitFuture(
      service->saveAccountProjects({{"a@example.com", {"alpha-prod", "x"}}, {"b@example.com", {}}}))
      .value();
  // Saving uses the same text layout as encodeAccountProjects: the invalid "x" is dropped and the
  // account without ids is kept.
  EXPECT_EQ(stored()["account_project_map"], "a%40example.com=alpha-prod;b%40example.com=");
  const AccountProjects back = service->getAccountProjects();
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].second, std::vector<std::string>{"alpha-prod"});
  EXPECT_TRUE(back[1].second.empty());
}

TEST_F(StorageServiceTest, AccountMigrationSeedsOnlyAnEmptyMapFromAValidSelection) {
  auto service = startedService();
  awaitFuture(service->migrateProjectsToAccount("me@example.com")).value();
  // With no selection saved, migration writes nothing at all, not even an empty file.
  EXPECT_FALSE(std::filesystem::exists(file_)) << "nothing to seed from";

  awaitFuture(service->saveSelectedProjects({"alpha-prod", "beta-test"})).value();
  awaitFuture(service->migrateProjectsToAccount("me@example.com")).value();
  // The selection is copied as the account's list, joined with commas.
  EXPECT_EQ(stored()["account_project_map"], "me%40example.com=alpha-prod,beta-test");

  awaitFuture(service->saveSelectedProjects({"gamma-dev"})).value();
  awaitFuture(service->migrateProjectsToAccount("other@example.com")).value();
  // Once the map holds any account, a later migration for another account leaves it unchanged,
  // even with a new selection.
  EXPECT_EQ(stored()["account_project_map"], "me%40example.com=alpha-prod,beta-test");
}

// One preference-file layout for migrateToMultiProject; a null lastProjectId leaves the key out of
// the file.
struct LegacyCase {
  const char* name;
  nlohmann::json lastProjectId;
  std::vector<std::string> selection;
  std::vector<std::string> expected;
};

void PrintTo(const LegacyCase& c, std::ostream* os) {
  *os << c.name;
}

class LegacyMigrationTest : public StorageServiceTest,
                            public ::testing::WithParamInterface<LegacyCase> {};

TEST_P(LegacyMigrationTest, AddsTheLegacyProjectAndLeavesItsKey) {
  nlohmann::json preferences{{"selected_project_ids", GetParam().selection}};
  if (!GetParam().lastProjectId.is_null())
    preferences["last_project_id"] = GetParam().lastProjectId;
  store(preferences);
  auto service = startedService();
  awaitFuture(service->migrateToMultiProject()).value();
  EXPECT_EQ(service->getSelectedProjects(), GetParam().expected);
  EXPECT_EQ(stored()["selected_project_ids"], nlohmann::json(GetParam().expected));
  // last_project_id is still in the file after migration; a missing key reads as null and so
  // matches the Missing case.
  EXPECT_EQ(stored().value("last_project_id", nlohmann::json()), GetParam().lastProjectId);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LegacyMigrationTest,
    ::testing::Values(
        LegacyCase{"Appended", "legacy-one", {"alpha-prod"}, {"alpha-prod", "legacy-one"}},
        LegacyCase{"AlreadySelected", "alpha-prod", {"alpha-prod"}, {"alpha-prod"}},
        LegacyCase{"Invalid", "Legacy", {"alpha-prod"}, {"alpha-prod"}},
        LegacyCase{"Missing", nullptr, {"alpha-prod"}, {"alpha-prod"}},
        LegacyCase{"SelectionFull", "legacy-one", ids("project-", 10), ids("project-", 10)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StorageServiceTest, SessionDataIsOnlyTheLegacyProject) {
  store({{"last_project_id", "legacy-one"},
         {"selected_project_ids", {"alpha-prod"}},
         {"account_project_map", "a%40x=alpha-prod"},
         {"favorite_vms", {"p:z:i"}}});
  auto service = startedService();
  // getLastProject reads the legacy last_project_id key.
  EXPECT_EQ(service->getLastProject(), "legacy-one");
  awaitFuture(service->clearSessionData()).value();
  EXPECT_EQ(service->getLastProject(), std::nullopt);
  // clearSessionData removes only last_project_id; the other keys are written back unchanged.
  EXPECT_EQ(stored(), nlohmann::json({{"selected_project_ids", {"alpha-prod"}},
                                      {"account_project_map", "a%40x=alpha-prod"},
                                      {"favorite_vms", {"p:z:i"}}}));
}

TEST_F(StorageServiceTest, ManualInstancesRoundTripThroughTheirElementLayout) {
  auto service = startedService();
  const std::vector<ManualFields> instances{
      {{"name", std::string("web-1")}, {"cpuCount", std::int64_t{4}}, {"diskGb", std::monostate{}}},
      {{"name", std::string("db 2")}}};
  awaitFuture(service->saveManualInstances(instances)).value();
  // Each instance is stored as one encoded string in a JSON array, in the order given.
  EXPECT_EQ(stored()["manual_instances"],
            nlohmann::json({"name=web-1&cpuCount=4&diskGb=", "name=db%202"}));
  const std::vector<ManualFields> back = awaitFuture(service->getManualInstances()).value();
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0], (ManualFields{{"name", std::string("web-1")},
                                   {"cpuCount", std::int64_t{4}},
                                   {"diskGb", std::string()}}));
  EXPECT_EQ(back[1], (ManualFields{{"name", std::string("db 2")}}));
}

TEST_F(StorageServiceTest, ABrokenManualInstanceFailsTheRead) {
  // The second element's value does not decode, and that fails the whole read instead of skipping
  // the element.
  store({{"manual_instances", {"name=ok", "name=%E0%A4"}}});
  auto service = startedService();
  EXPECT_THROW(awaitFuture(service->getManualInstances()).value(), async::GenericFailure);
}

TEST_F(StorageServiceTest, SecretsFailWhenNothingServesTheSecretStore) {
  // Nothing serves the secure storage channel in this suite, so each secret call finds no handler.
  auto service = startedService();
  EXPECT_THROW(awaitFuture(service->getRdpCredentials("vm")).value(), plugins::ChannelError);
  EXPECT_THROW(awaitFuture(service->saveRdpCredentials("", "vm", "p", "u")).value(),
               plugins::ChannelError);
  EXPECT_THROW(awaitFuture(service->clearRdpCredentials("vm")).value(), plugins::ChannelError);
  // A failed secret call does not write the secret into the preference file.
  EXPECT_FALSE(std::filesystem::exists(file_)) << "no plaintext fallback";
}

}  // namespace
}  // namespace torvane::app::services
