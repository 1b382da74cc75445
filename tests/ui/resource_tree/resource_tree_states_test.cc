/*
 * Checks which placeholder or content the resource tree shows for each state of the selected
 * projects: none selected, still loading, failed, loaded but empty, a search with no match, and a
 * load under way over a tree already shown. Each test fills a `state::MultiProjectState`, hands it
 * over with `setProjects`, builds the widget with `tree()`, and then looks for widgets by name or
 * by text. Search tests drive the shared search entry and read the result straight after
 * `set_text`. The last two tests compare the Spanish and English labels.
 */
#include <gtkmm/expander.h>
#include <gtkmm/label.h>

#include "platform/ui/widget_search.h"
#include "tests/ui/resource_tree/tree_test_support.h"

namespace torvane::app::features::resource_tree {
namespace {

class ResourceTreeStates : public ResourceTreeTest {
 protected:
  // A state counts as shown when some widget in the tree carries that widget name, whatever its
  // text.
  bool shown(const char* name) { return byName(name) != nullptr; }
};

TEST_F(ResourceTreeStates, AsksForProjectsWhenNoneIsSelected) {
  // No projects are set before the tree is built, so it starts from the empty selection.
  tree();
  EXPECT_TRUE(shown("tree-no-projects"));
  EXPECT_NE(byText("No projects selected"), nullptr);
  EXPECT_NE(byText("Click \"Select Projects\" above to choose GCP projects"), nullptr);
  EXPECT_FALSE(shown("instance-tree-view"));
}

// The only selected project is still loading and nothing has loaded yet, so the full-size loading
// placeholder replaces the no-projects one.
TEST_F(ResourceTreeStates, ShowsAProgressIndicatorWhileNothingHasLoaded) {
  state::MultiProjectState projects;
  projects.selectedProjectIds = {"a"};
  projects.projectStates = projects.projectStates.with("a", state::ProjectLoadState::loading());
  setProjects(projects);
  tree();
  EXPECT_TRUE(shown("tree-loading"));
  EXPECT_FALSE(shown("tree-no-projects"));
}

// Four projects fail with the same 403 text, but the test expects only three error rows, in
// selection order, and no mention of the fourth id anywhere in the tree.
TEST_F(ResourceTreeStates, ListsThreeFailedProjectsAsPermissionDenied) {
  state::MultiProjectState projects;
  for (const char* id : {"p-one", "p-two", "p-three", "p-four"}) {
    projects.selectedProjectIds.push_back(id);
    projects.projectStates =
        projects.projectStates.with(id, state::ProjectLoadState::failed("NativeError(HTTP 403)"));
  }
  setProjects(projects);
  tree();
  ASSERT_TRUE(shown("tree-errors"));
  EXPECT_NE(byText("Some projects had errors"), nullptr);
  const std::vector<Gtk::Widget*> rows =
      ui::findAll(root(), [](Gtk::Widget& w) { return w.get_name() == "tree-error-row"; });
  ASSERT_EQ(rows.size(), 3u);
  const char* ids[] = {"p-one", "p-two", "p-three"};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_NE(ui::findByText(*rows[i], ids[i]), nullptr) << i;
    EXPECT_NE(ui::findByText(*rows[i], "(Permission denied)"), nullptr) << i;
  }
  EXPECT_EQ(byText("p-four"), nullptr);
}

// A failure text without the recognised wrapper gets the generic "(Error)" label rather than the
// permission label.
TEST_F(ResourceTreeStates, NamesOtherErrorsPlainly) {
  state::MultiProjectState projects;
  projects.selectedProjectIds = {"p-one"};
  projects.projectStates =
      projects.projectStates.with("p-one", state::ProjectLoadState::failed("boom"));
  setProjects(projects);
  tree();
  EXPECT_NE(byText("(Error)"), nullptr);
}

// The cause label drops the leading command tag in parentheses, the `NativeError(...)` wrapper and
// the line break with its dash. The raw text reads "ERROR: (gcloud...) Could not fetch resource:\n
// - Internal error..." and the label shows "Could not fetch resource: Internal error. Please try
// again.".
TEST_F(ResourceTreeStates, TellsEachFailedProjectsCauseWithItsRawTextUnderDetails) {
  const std::string raw =
      "ERROR: (gcloud.compute.instances.list) Could not fetch resource:\n - Internal error. "
      "Please try again.";
  state::MultiProjectState projects;
  projects.selectedProjectIds = {"alpha-prod-1234"};
  projects.projectStates = projects.projectStates.with(
      "alpha-prod-1234", state::ProjectLoadState::failed("NativeError(" + raw + ")"));
  setProjects(projects);
  tree();
  Gtk::Widget* cause = byName("tree-error-alpha-prod-1234");
  ASSERT_NE(cause, nullptr);
  EXPECT_EQ(ui::textOf(*cause), "Could not fetch resource: Internal error. Please try again.");
  // The Details expander is named after the project id plus "-details", and its content is only
  // searched after it is opened and the loop has settled.
  auto* details = dynamic_cast<Gtk::Expander*>(byName("tree-error-alpha-prod-1234-details"));
  ASSERT_NE(details, nullptr) << "no Details to open";
  details->set_expanded(true);
  settle();
  EXPECT_NE(ui::findByText(*details, raw), nullptr);
}

// A loaded project with an empty instance list gives the no-instances message, not the no-match
// one.
TEST_F(ResourceTreeStates, SaysWhenTheProjectsHoldNoInstances) {
  setProjects(loadedProjects({{"a", {}}}));
  tree();
  EXPECT_TRUE(shown("tree-no-instances"));
  EXPECT_NE(byText("No instances found in selected projects."), nullptr);
}

TEST_F(ResourceTreeStates, SaysWhenTheSearchMatchesNothing) {
  setProjects(loadedProjects({{"a", {makeInstance("web")}}}));
  tree();
  EXPECT_TRUE(shown("instance-tree-view"));
  // Filtering happens as soon as the entry text changes: "db" matches no instance named "web", so
  // the tree view is swapped for the no-match message.
  searchEntry().set_text("db");
  EXPECT_TRUE(shown("tree-no-match"));
  EXPECT_NE(byText("No matching instances."), nullptr);
  EXPECT_FALSE(shown("instance-tree-view"));
  // Clearing the search brings the tree view back and removes the message.
  searchEntry().set_text("");
  EXPECT_TRUE(shown("instance-tree-view"));
  EXPECT_FALSE(shown("tree-no-match"));
}

// Project a is loaded and b is still loading, so the tree shows a's instance with the small
// indicator over it. Once b finishes, even with no instances, the indicator goes away and the tree
// view stays.
TEST_F(ResourceTreeStates, LaysTheSmallIndicatorOverTheTreeWhileAProjectLoads) {
  state::MultiProjectState projects = loadedProjects({{"a", {makeInstance("web")}}});
  projects.selectedProjectIds.push_back("b");
  projects.projectStates = projects.projectStates.with("b", state::ProjectLoadState::loading());
  setProjects(projects);
  tree();
  EXPECT_TRUE(shown("instance-tree-view"));
  EXPECT_TRUE(shown("tree-loading-indicator"));
  setProjects(loadedProjects({{"a", {makeInstance("web")}}, {"b", {}}}));
  EXPECT_TRUE(shown("instance-tree-view"));
  EXPECT_FALSE(shown("tree-loading-indicator"));
}

TEST_F(ResourceTreeStates, SpeaksSpanish) {
  // The language is switched before `tree()` so the widgets are built with the Spanish texts.
  useSpanish(true);
  tree();
  EXPECT_NE(byText("No hay proyectos seleccionados"), nullptr);
  EXPECT_EQ(searchEntry().get_placeholder_text(), "Buscar instancias…");
  EXPECT_EQ(ui::textOf(*byName("status-chip-All")), "Todas");
}

TEST_F(ResourceTreeStates, OffersTheSearchHintInEnglish) {
  tree();
  EXPECT_EQ(searchEntry().get_placeholder_text(), "Search instances…");
  EXPECT_EQ(ui::textOf(*byName("status-chip-All")), "All");
}

}  // namespace
}  // namespace torvane::app::features::resource_tree
