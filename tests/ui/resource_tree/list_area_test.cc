/*
 * Checks decideListArea, which chooses what the resource tree's list area shows from the
 * multi-project state, the total instance count and the match count. It also covers whether a
 * loading indicator accompanies the tree, and which failed projects are listed as error lines.
 * withStates builds selections whose ids may or may not have load states. refreshing marks a state
 * as mid-refresh.
 */
#include <gtest/gtest.h>

#include "app/src/features/resource_tree/list_area.h"
#include "tests/ui/resource_tree/tree_test_support.h"

namespace torvane::app::features::resource_tree {
namespace {

// Ids in alsoSelected come first in the selection and get no load state. Each pair is then
// appended to the selection and given its state, in the order given.
state::MultiProjectState withStates(
    const std::vector<std::pair<std::string, state::ProjectLoadState>>& states,
    std::vector<std::string> alsoSelected = {}) {
  state::MultiProjectState projects;
  projects.selectedProjectIds = std::move(alsoSelected);
  for (const auto& [projectId, state] : states) {
    projects.selectedProjectIds.push_back(projectId);
    projects.projectStates = projects.projectStates.with(projectId, state);
  }
  return projects;
}

// Takes the state by value and returns the copy with isRefreshing set, so it can wrap a withStates
// call inline.
state::MultiProjectState refreshing(state::MultiProjectState projects) {
  projects.isRefreshing = true;
  return projects;
}

// matches is the number of instances passing the filter; it is handed to decideListArea as its
// third argument.
struct AreaCase {
  const char* what;
  state::MultiProjectState projects;
  std::size_t matches;
  ListAreaKind kind;
  bool loadingIndicator;
};

void PrintTo(const AreaCase& c, std::ostream* out) {
  *out << c.what;
}

class ListAreaDecision : public ::testing::TestWithParam<AreaCase> {};

TEST_P(ListAreaDecision, FollowsTheOrderOfTheStates) {
  const AreaCase& c = GetParam();
  // The total is taken from allInstances() of the case's own state, so only instances of loaded
  // projects count toward it.
  const ListArea area = decideListArea(c.projects, c.projects.allInstances().size(), c.matches);
  EXPECT_EQ(area.kind, c.kind) << c.what;
  EXPECT_EQ(area.loadingIndicator, c.loadingIndicator) << c.what;
}

const GcpInstance kOne = makeInstance("one");

// Nothing selected gives noProjects. With no instances, a loading project beats a failed one, and
// a failed one beats an empty load. A selected id without a state reads as noInstances, unless a
// refresh is running, which shows loading instead. With instances present, zero matches gives
// noMatch and any match gives the tree. The indicator is on only while another project still
// loads.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListAreaDecision,
    ::testing::Values(AreaCase{"nothing selected", state::MultiProjectState{}, 0,
                               ListAreaKind::noProjects, false},
                      AreaCase{"loading with nothing loaded",
                               withStates({{"a", state::ProjectLoadState::loading()},
                                           {"b", state::ProjectLoadState::failed("boom")}}),
                               0, ListAreaKind::loading, false},
                      AreaCase{"errors with nothing loaded",
                               withStates({{"a", state::ProjectLoadState::loaded({})},
                                           {"b", state::ProjectLoadState::failed("boom")}}),
                               0, ListAreaKind::projectErrors, false},
                      AreaCase{"nothing loaded",
                               withStates({{"a", state::ProjectLoadState::loaded({})}}), 0,
                               ListAreaKind::noInstances, false},
                      AreaCase{"selected but no state yet", withStates({}, {"a"}), 0,
                               ListAreaKind::noInstances, false},
                      AreaCase{"selected, its listing not started while refreshing",
                               refreshing(withStates({}, {"a"})), 0, ListAreaKind::loading, false},
                      AreaCase{"refreshing what loaded empty",
                               refreshing(withStates({{"a", state::ProjectLoadState::loaded({})}})),
                               0, ListAreaKind::loading, false},
                      AreaCase{"loaded but nothing matches",
                               withStates({{"a", state::ProjectLoadState::loaded({kOne})}}), 0,
                               ListAreaKind::noMatch, false},
                      AreaCase{"the tree",
                               withStates({{"a", state::ProjectLoadState::loaded({kOne})}}), 1,
                               ListAreaKind::tree, false},
                      AreaCase{"the tree while another project loads",
                               withStates({{"a", state::ProjectLoadState::loaded({kOne})},
                                           {"b", state::ProjectLoadState::loading()}}),
                               1, ListAreaKind::tree, true}),
    [](const ::testing::TestParamInfo<AreaCase>& info) { return caseName(info.param.what); });

// Only the first three failed projects appear, in selection order: the loaded "ok" project is
// skipped and p4 is dropped. The flag is expected true for p1 and p2, whose messages contain 403,
// and false for the timeout.
TEST(ListAreaErrors, ListsTheFirstThreeFailedProjectsInStateOrder) {
  const ListArea area =
      decideListArea(withStates({{"p1", state::ProjectLoadState::failed("HTTP 403: forbidden")},
                                 {"ok", state::ProjectLoadState::loaded({})},
                                 {"p2", state::ProjectLoadState::failed("NativeError(403)")},
                                 {"p3", state::ProjectLoadState::failed("timeout")},
                                 {"p4", state::ProjectLoadState::failed("403")}}),
                     0, 0);
  ASSERT_EQ(area.kind, ListAreaKind::projectErrors);
  const std::vector<ProjectErrorLine> expected = {{"p1", true, "HTTP 403: forbidden"},
                                                  {"p2", true, "NativeError(403)"},
                                                  {"p3", false, "timeout"}};
  EXPECT_EQ(area.errors, expected);
}

}  // namespace
}  // namespace torvane::app::features::resource_tree
