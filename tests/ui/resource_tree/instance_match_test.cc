/*
 * Checks the rules by which LoadedInstances::matching decides whether an instance passes an
 * InstanceFilter: search text, status chip and project. It also checks that matches come back as
 * indices in list order, how projectFilterLabel shortens long ids, and how accountOfProject picks
 * an account. The parameterised cases each wrap one instance in project proj-a. A case passes when
 * matching returns exactly one index and that agrees with the case's expected flag.
 */
#include <gtest/gtest.h>

#include "app/src/features/resource_tree/account_grouping.h"
#include "app/src/features/resource_tree/loaded_instances.h"
#include "app/src/features/resource_tree/project_filter_label.h"
#include "tests/ui/resource_tree/tree_test_support.h"

namespace torvane::app::features::resource_tree {
namespace {

// what both describes the case and names it; matches says whether the single instance is expected
// to pass.
struct MatchCase {
  const char* what;
  std::string search;
  std::string status;
  std::optional<std::string> project;
  GcpInstance instance;
  bool matches;
};

// Makes gtest print a failing parameter as its description instead of raw bytes.
void PrintTo(const MatchCase& c, std::ostream* out) {
  *out << c.what;
}

class MatchRule : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchRule, DecidesWhetherTheInstanceIsShown) {
  const MatchCase& c = GetParam();
  InstanceFilter filter;
  filter.searchText = c.search;
  filter.statusFilter = c.status;
  filter.projectFilter = c.project;
  // The instance always sits in proj-a, so a project filter of "proj-a" keeps it and "proj-b"
  // drops it.
  const LoadedInstances one({{"proj-a", c.instance}});
  EXPECT_EQ(one.matching(filter).size() == 1, c.matches) << c.what;
}

// Search is case-insensitive, including for non-ASCII text, and looks at the name, label keys and
// label values. The query is not trimmed: " web" misses "web-prod" but " prod" hits the label "pre
// prod". The status filter compares exactly and case-sensitively. "All" passes any status, and
// TERMINATED passes STOPPED. caseName turns each description into a test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatchRule,
    ::testing::Values(
        MatchCase{
            "upper-case query finds the name", "PROD", "All", {}, makeInstance("web-prod"), true},
        MatchCase{"query finds a label value",
                  "PROD",
                  "All",
                  {},
                  makeInstance("db", "RUNNING", "z", {{"env", "Production"}}),
                  true},
        MatchCase{"query finds a label key",
                  "tier",
                  "All",
                  {},
                  makeInstance("db", "RUNNING", "z", {{"Tier", "x"}}),
                  true},
        MatchCase{"a leading blank is kept", " web", "All", {}, makeInstance("web-prod"), false},
        MatchCase{"a blank inside a label matches",
                  " prod",
                  "All",
                  {},
                  makeInstance("db", "RUNNING", "z", {{"env", "pre prod"}}),
                  true},
        MatchCase{"nothing matches", "api", "All", {}, makeInstance("web-prod"), false},
        MatchCase{"empty query matches", "", "All", {}, makeInstance("web"), true},
        MatchCase{"non-ASCII text is lower-cased",
                  "ÉTÉ",
                  "All",
                  {},
                  makeInstance("db", "RUNNING", "z", {{"season", "été"}}),
                  true},
        MatchCase{"status filter is exact", "", "RUNNING", {}, makeInstance("a", "RUNNING"), true},
        MatchCase{"status filter is case-sensitive",
                  "",
                  "RUNNING",
                  {},
                  makeInstance("a", "running"),
                  false},
        MatchCase{"another status fails the chip",
                  "",
                  "STOPPED",
                  {},
                  makeInstance("a", "RUNNING"),
                  false},
        MatchCase{
            "an unknown status only passes All", "", "All", {}, makeInstance("a", "STAGING"), true},
        MatchCase{"an unknown status fails SUSPENDED",
                  "",
                  "SUSPENDED",
                  {},
                  makeInstance("a", "STAGING"),
                  false},
        MatchCase{"TERMINATED, as the cloud reports a stopped VM, passes STOPPED",
                  "",
                  "STOPPED",
                  {},
                  makeInstance("a", "TERMINATED"),
                  true},
        MatchCase{"the project filter keeps its project", "", "All", "proj-a", makeInstance("a"),
                  true},
        MatchCase{"the project filter drops others", "", "All", "proj-b", makeInstance("a"),
                  false}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return caseName(info.param.what); });

// With "web", matching yields indices 0 (web-2 by name), 1 (db by its label value) and 3 (web-1),
// skipping api at 2. This shows the indices keep list order rather than sorting by name.
TEST(LoadedInstances, GiveTheMatchesInTheirOrder) {
  const LoadedInstances all({{"p", makeInstance("web-2")},
                             {"p", makeInstance("db", "RUNNING", "z", {{"role", "web"}})},
                             {"q", makeInstance("api")},
                             {"q", makeInstance("web-1")}});
  InstanceFilter filter;
  filter.searchText = "web";
  EXPECT_THAT(all.matching(filter), ::testing::ElementsAre(0u, 1u, 3u));
  // The returned indices address entries through operator[], so index 3 reaches web-1.
  EXPECT_EQ(all[3].instance.name, "web-1");
}

// An id of up to 20 characters is kept whole. A 21-character id becomes its first 18 characters
// plus "...", which is 21 characters in all. An empty id stays empty.
TEST(ProjectFilterLabel, CutsIdsLongerThanTwentyCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {"short", "short"},
      {"abcdefghijklmnopqrst", "abcdefghijklmnopqrst"},
      {"abcdefghijklmnopqrstu", "abcdefghijklmnopqr..."},
      {"", ""},
  };
  for (const auto& [id, label] : cases) EXPECT_EQ(projectFilterLabel(id), label) << id;
}

TEST(AccountOfProject, FallsBackToTheActiveAccountThenDefault) {
  const services::AccountProjects map = {{"x@e.com", {"b-proj"}},
                                         {"y@e.com", {"a-proj", "b-proj"}}};
  EXPECT_EQ(accountOfProject(map, "b-proj", std::nullopt), "x@e.com");
  EXPECT_EQ(accountOfProject(map, "a-proj", std::nullopt), "y@e.com");
  EXPECT_EQ(accountOfProject(map, "c-proj", std::string("me@e.com")), "me@e.com");
  EXPECT_EQ(accountOfProject(map, "c-proj", std::nullopt), "default");
}

}  // namespace
}  // namespace torvane::app::features::resource_tree
