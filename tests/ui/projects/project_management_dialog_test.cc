// The project management dialog: the list by the state of the project list, check boxes that
// follow the selection and its limit, the search, Clear All, the refresh and the ways it closes.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/src/features/projects/project_management_dialog.h"
#include "app/src/state/projects/projects_provider.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/projects/projects_screen_test.h"

namespace torvane::app::features::projects {
namespace {

using namespace std::chrono_literals;

// The list holds one named project, one without a name whose title falls back to its id, and one
// whose name "Payments" shares no text with its id, so a name-only search can be told apart.
const std::vector<GcpProject> kListed = {
    {"alpha-project", std::string("Alpha Web")},
    {"beta-project", std::nullopt},
    {"gamma-project", std::string("Payments")},
};

class ProjectDialogTest : public ProjectsScreenTest {
 protected:
  void TearDown() override {
    root().cancelAllDialogs();
    settle();
  }

  // Keeps the future that resolves when the dialog closes, then settles so the dialog is built
  // before the test looks for it.
  void open() {
    closed_ = showProjectManagementDialog(context());
    settle();
  }
  bool isOpen() { return byName("project-management-dialog") != nullptr; }

  Gtk::CheckButton* check(const std::string& id) {
    return shown<Gtk::CheckButton>("project-check-" + id);
  }
  bool rowShown(const std::string& id) { return byName("project-row-" + id) != nullptr; }
  // Gives "(not shown)" for a missing widget, so an expected text can also assert absence.
  std::string text(std::string_view name) {
    Gtk::Widget* widget = byName(name);
    return widget ? ui::textOf(*widget) : "(not shown)";
  }
  // The name, or the id of a project without one.
  std::string titleOf(const std::string& id) { return text("project-title-" + id); }
  void search(const std::string& query) {
    shown<Gtk::Entry>("project-search")->set_text(query);
    settle();
  }

  // Starts as an already-ready empty result so that it is valid before the first open. Every open
  // replaces it.
  async::Future<std::optional<bool>> closed_ = async::Future<std::optional<bool>>::ready({});
};

// The limit of 10 appears in the summary. Only selected projects get a count row, so beta-project,
// which is not selected, has none.
TEST_F(ProjectDialogTest, ListsTheProjectsWithTheSelectionAndItsCounts) {
  listProjects(kListed);
  select({{"alpha-project", 7, std::nullopt}});
  open();
  ASSERT_TRUE(isOpen());
  EXPECT_NE(byText("Manage Projects"), nullptr);
  EXPECT_EQ(byName("refresh-projects-button")->get_tooltip_text(), "Refresh all projects");
  EXPECT_EQ(shown<Gtk::Entry>("project-search")->get_placeholder_text(), "Search projects…");
  EXPECT_EQ(text("project-summary"), "1 selected, up to 10");
  EXPECT_EQ(text("project-total-vms"), "7 VMs in total");

  ASSERT_NE(check("alpha-project"), nullptr);
  EXPECT_TRUE(check("alpha-project")->get_active());
  EXPECT_FALSE(check("beta-project")->get_active());
  EXPECT_EQ(titleOf("alpha-project"), "Alpha Web");
  EXPECT_EQ(titleOf("beta-project"), "beta-project") << "a project without a name shows its id";
  EXPECT_EQ(text("project-id-alpha-project"), "alpha-project");
  EXPECT_EQ(text("project-count-alpha-project"), "7 VMs");
  EXPECT_EQ(byName("project-count-beta-project"), nullptr);
  EXPECT_NE(byText("Clear All"), nullptr);
  EXPECT_NE(byText("Done"), nullptr);
}

TEST_F(ProjectDialogTest, SpeaksSpanish) {
  useSpanish(true);
  listProjects(kListed);
  select({{"alpha-project", 7, std::nullopt}});
  open();
  EXPECT_NE(byText("Administrar proyectos"), nullptr);
  EXPECT_EQ(byName("refresh-projects-button")->get_tooltip_text(),
            "Actualizar todos los proyectos");
  EXPECT_EQ(shown<Gtk::Entry>("project-search")->get_placeholder_text(), "Buscar proyectos…");
  EXPECT_EQ(text("project-summary"), "1 seleccionado, hasta 10");
  EXPECT_EQ(text("project-total-vms"), "7 VMs en total");
  EXPECT_EQ(text("project-count-alpha-project"), "7 VMs");
  EXPECT_NE(byText("Borrar todo"), nullptr);
  EXPECT_NE(byText("Hecho"), nullptr);
  search("zzz");
  EXPECT_EQ(text("projects-empty"), "No hay proyectos coincidentes");
}

// Ticking a project loads its instances once, and the reply of 2 instances fills its count.
// Unticking removes it without another listInstances call.
TEST_F(ProjectDialogTest, TickingAndUntickingChangesTheSelection) {
  listProjects(kListed);
  core().replyValue(testing::op("listInstances"), wire::makeList<GcpInstance>(instances(2)));
  open();
  press("project-check-beta-project");
  ASSERT_TRUE(pumpUntil([&] { return selection().totalInstances() == 2; }));
  EXPECT_EQ(selection().selectedProjectIds, std::vector<std::string>{"beta-project"});
  EXPECT_TRUE(check("beta-project")->get_active());
  EXPECT_EQ(text("project-count-beta-project"), "2 VMs");
  EXPECT_EQ(text("project-summary"), "1 selected, up to 10");

  press("project-check-beta-project");
  EXPECT_TRUE(selection().selectedProjectIds.empty());
  EXPECT_FALSE(check("beta-project")->get_active());
  EXPECT_EQ(core().callCount(testing::op("listInstances")), 1);
}

// The selection is changed through the holder, not through the check boxes. If updating a box
// fired its toggle handler, that would load the project again, and the listInstances count would
// rise above 1.
TEST_F(ProjectDialogTest, RendersFromTheHolderNeverToggleByThemselves) {
  listProjects(kListed);
  core().replyValue(testing::op("listInstances"), wire::makeList<GcpInstance>(instances(1)));
  open();
  projects().toggleProject("alpha-project");
  ASSERT_TRUE(pumpUntil([&] { return selection().totalInstances() == 1; }));
  settle();
  EXPECT_TRUE(check("alpha-project")->get_active());
  EXPECT_EQ(selection().selectedProjectIds, std::vector<std::string>{"alpha-project"});

  projects().clearAll();
  settle();
  EXPECT_FALSE(check("alpha-project")->get_active());
  EXPECT_TRUE(selection().selectedProjectIds.empty());
  EXPECT_EQ(core().callCount(testing::op("listInstances")), 1) << "a fired toggle would load again";
}

// Eleven projects, ids project-100 to project-110, with the first ten selected at 1 VM each, which
// reaches the limit. Only unselected boxes are greyed, here just project-110. After 105 is
// unticked, 9 remain and every box is usable again.
TEST_F(ProjectDialogTest, WithTenSelectedOnlyTheSelectedRowsCanChange) {
  std::vector<GcpProject> listed;
  std::vector<SelectedProject> selected;
  for (int n = 0; n < 11; ++n) {
    const std::string id = "project-" + std::to_string(100 + n);
    listed.push_back({id, std::nullopt});
    if (n < 10) selected.push_back({id, 1, std::nullopt});
  }
  listProjects(listed);
  select(selected);
  open();
  EXPECT_EQ(text("project-summary"), "10 selected, up to 10");
  EXPECT_FALSE(check("project-110")->is_sensitive());
  EXPECT_TRUE(check("project-100")->is_sensitive());
  EXPECT_TRUE(check("project-109")->is_sensitive());

  press("project-check-project-105");
  EXPECT_EQ(selection().selectedProjectIds.size(), 9u);
  for (const GcpProject& project : listed) {
    EXPECT_TRUE(check(project.projectId)->is_sensitive()) << project.projectId;
  }
}

struct SearchCase {
  const char* query;
  std::vector<std::string> rows;
};

// Rows are checked in kListed order, so results must keep the listed order. "a-p" is inside all
// three ids. " beta" matches nothing because the leading space is kept.
TEST_F(ProjectDialogTest, TheSearchFindsByIdAndByNameInTheListedOrder) {
  listProjects(kListed);
  open();
  Gtk::Entry* entry = shown<Gtk::Entry>("project-search");
  ASSERT_NE(entry, nullptr);
  // Focus is placed in the entry first so each search can prove that the typing did not move it.
  entry->grab_focus();
  const std::vector<SearchCase> cases = {
      {"", {"alpha-project", "beta-project", "gamma-project"}},
      {"PAY", {"gamma-project"}},
      {"alpha web", {"alpha-project"}},
      {"beta", {"beta-project"}},
      {"-project", {"alpha-project", "beta-project", "gamma-project"}},
      {"a-p", {"alpha-project", "beta-project", "gamma-project"}},
      {" beta", {}},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.query);
    search(c.query);
    std::vector<std::string> rows;
    for (const GcpProject& project : kListed) {
      if (rowShown(project.projectId)) rows.push_back(project.projectId);
    }
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(text("projects-empty"), c.rows.empty() ? "No matching projects" : "(not shown)");
    EXPECT_EQ(shown<Gtk::Entry>("project-search"), entry) << "the entry is never rebuilt";
    // The window's own focus: the display's input focus may be another test's window.
    EXPECT_TRUE(entry->is_focus());
  }
}

// With no projects at all, the empty text differs from the no-match text. Reopening after Done
// starts with a blank search.
TEST_F(ProjectDialogTest, AnEmptyListSaysSoAndTheSearchTextIsForgotten) {
  listProjects({});
  open();
  EXPECT_EQ(text("projects-empty"), "No projects available");
  search("anything");
  EXPECT_EQ(text("projects-empty"), "No matching projects");
  press("project-dialog-done");
  open();
  EXPECT_EQ(shown<Gtk::Entry>("project-search")->get_text(), "");
  EXPECT_EQ(text("projects-empty"), "No projects available");
}

TEST_F(ProjectDialogTest, WhileTheListLoadsASpinnerShows) {
  // Holding listProjects keeps the reply back so the loading spinner can be seen.
  core().hold(testing::op("listProjects"));
  listProjects(kListed);
  open();
  EXPECT_NE(byName("projects-loading"), nullptr);
  EXPECT_FALSE(rowShown("alpha-project"));
  // The request is only released once it has actually been made.
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("listProjects")) == 1; }));
  ASSERT_TRUE(core().releaseOne(testing::op("listProjects")));
  ASSERT_TRUE(pumpUntil([&] { return rowShown("alpha-project"); }));
  EXPECT_EQ(byName("projects-loading"), nullptr);
}

// The loop gives at most 60 steps of 2 s on the test clock, 120 s in all, for the retries to give
// up. The selection summary, Clear All and Done still work while the list shows its error.
TEST_F(ProjectDialogTest, AFailedListShowsItsErrorAndTheRestStillWorks) {
  signIn();
  core().replyNativeError(testing::op("listProjects"), "boom");
  select({{"alpha-project", 3, std::nullopt}});
  open();
  // Failed loads are retried on the clock before the failure shows.
  for (int step = 0; step < 60 && byName("projects-load-error") == nullptr; ++step) {
    clock_.advance(2s);
    settle();
  }
  ASSERT_NE(byName("projects-load-error"), nullptr);
  EXPECT_NE(byText("Error loading projects: boom"), nullptr);
  EXPECT_EQ(byName("projects-loading"), nullptr);
  EXPECT_EQ(text("project-summary"), "1 selected, up to 10");

  press("clear-all-button");
  EXPECT_TRUE(selection().selectedProjectIds.empty());
  press("project-dialog-done");
  EXPECT_FALSE(isOpen());
}

// The list is tried again behind the words, but the user is not kept waiting on a spinner.
TEST_F(ProjectDialogTest, AFailedListIsToldAtOnceAndAskedAgainByRefresh) {
  signIn();
  core().replyNativeError(testing::op("listProjects"), "HTTP 500: backend error");
  open();
  // No clock is advanced here, yet the error must show.
  ASSERT_TRUE(pumpUntil([&] { return byName("projects-load-error") != nullptr; }));
  EXPECT_NE(byText("Error loading projects: HTTP 500: backend error"), nullptr);
  EXPECT_EQ(byName("projects-loading"), nullptr);

  // The failing reply is dropped so that the good list registered next is the one answered.
  core().clearReplies(testing::op("listProjects"));
  listProjects(kListed);
  // The call count is taken before the press, so a rise proves the refresh asked again.
  const int asked = core().callCount(testing::op("listProjects"));
  press("refresh-projects-button");
  ASSERT_TRUE(pumpUntil([&] { return rowShown("alpha-project"); }));
  EXPECT_GT(core().callCount(testing::op("listProjects")), asked);
  EXPECT_EQ(byName("projects-load-error"), nullptr);
}

TEST_F(ProjectDialogTest, AListThatFailedForGoodIsAskedAgainWhenTheDialogOpensAgain) {
  signIn();
  core().replyNativeError(testing::op("listProjects"), "HTTP 500: backend error");
  open();
  // The loop waits until the provider stops loading, meaning its retries have ended in failure.
  for (int step = 0; step < 60 && container().read(state::projectsProvider).isLoading(); ++step) {
    clock_.advance(2s);
    settle();
  }
  ASSERT_FALSE(container().read(state::projectsProvider).isLoading()) << "the retries never ended";
  press("project-dialog-done");
  ASSERT_FALSE(isOpen());

  core().clearReplies(testing::op("listProjects"));
  listProjects(kListed);
  open();
  ASSERT_TRUE(pumpUntil([&] { return rowShown("alpha-project"); }));
  EXPECT_EQ(byName("projects-load-error"), nullptr);
}

// Clear All is disabled while nothing is selected. A selection made with the dialog open enables
// it live.
TEST_F(ProjectDialogTest, ClearAllEmptiesTheSelectionAtOnceAndStaysOpen) {
  listProjects(kListed);
  open();
  EXPECT_FALSE(byName("clear-all-button")->is_sensitive());

  select({{"alpha-project", 1, std::nullopt}, {"gamma-project", 2, std::nullopt}});
  EXPECT_TRUE(byName("clear-all-button")->is_sensitive());
  press("clear-all-button");
  EXPECT_TRUE(selection().selectedProjectIds.empty());
  EXPECT_TRUE(isOpen());
  EXPECT_FALSE(check("alpha-project")->get_active());
  EXPECT_FALSE(byName("clear-all-button")->is_sensitive());
  EXPECT_EQ(text("project-summary"), "0 selected, up to 10");
  EXPECT_EQ(text("project-total-vms"), "0 VMs in total");
}

TEST_F(ProjectDialogTest, ARefreshShowsItsSpinnersUntilTheLoadsEnd) {
  listProjects(kListed);
  select({{"alpha-project", 1, std::nullopt}});
  // The reply of 2 instances is queued but held, so the refresh stays in progress until it is
  // released.
  core().replyValue(testing::op("listInstances"), wire::makeList<GcpInstance>(instances(2)));
  core().hold(testing::op("listInstances"));
  open();
  // During the refresh, the refresh button is disabled, its spinner shows, and each selected
  // project shows a loading marker instead of its count.
  press("refresh-projects-button");
  EXPECT_FALSE(byName("refresh-projects-button")->is_sensitive());
  EXPECT_NE(byName("refresh-projects-spinner"), nullptr);
  EXPECT_NE(byName("project-loading-alpha-project"), nullptr);
  EXPECT_EQ(byName("project-count-alpha-project"), nullptr);

  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("listInstances")) == 1; }));
  ASSERT_TRUE(core().releaseOne(testing::op("listInstances")));
  // Waits for the refresh to end, then settles so the final count row is drawn.
  ASSERT_TRUE(pumpUntil([&] { return !selection().isRefreshing; }));
  settle();
  EXPECT_TRUE(byName("refresh-projects-button")->is_sensitive());
  EXPECT_EQ(byName("refresh-projects-spinner"), nullptr);
  EXPECT_EQ(text("project-count-alpha-project"), "2 VMs");
}

// The cause in the user's words, then the failure's own text without its type's wrapper.
TEST_F(ProjectDialogTest, AFailedProjectTellsWhyInWordsWithItsOwnTextBelow) {
  // A NativeError(...) wrapper is stripped, and a 403 permission failure is put in the user's
  // words. An "Exception: " prefix is stripped too, and for that case both parts of the tooltip
  // are expected to carry the failure's own text. A failed project shows no count row.
  const struct {
    std::string printed;
    std::string tooltip;
  } cases[] = {
      {"NativeError(PERMISSION_DENIED (403) forbidden\nsee the console)",
       "Access denied. Check your GCP permissions.\n\nPERMISSION_DENIED (403) forbidden\nsee the "
       "console"},
      {"Exception: project is being deleted",
       "project is being deleted\n\nproject is being deleted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printed);
    listProjects(kListed);
    select({{"alpha-project", std::nullopt, c.printed}});
    open();
    Gtk::Widget* icon = byName("project-error-alpha-project");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->get_tooltip_text(), c.tooltip);
    EXPECT_EQ(byName("project-count-alpha-project"), nullptr);
    // Each case closes its dialog before the next one opens.
    root().cancelAllDialogs();
    settle();
  }
}

// Focus must land in the search rather than on the refresh button, so typing goes there straight
// away. Enter then closes the dialog with true.
TEST_F(ProjectDialogTest, OpensWithTheKeyboardInTheSearchWhereEnterIsDone) {
  listProjects(kListed);
  open();
  ASSERT_EQ(focusedName(), "project-search") << "not the refresh button of the title row";
  ui::testing::pressKey(*byName("project-search"), GDK_KEY_p);
  ui::testing::pressKey(*byName("project-search"), GDK_KEY_Return);
  ASSERT_TRUE(pumpUntil([&] { return closed_.isReady(); }));
  EXPECT_EQ(closed_.value(), true);
}

TEST_F(ProjectDialogTest, ClosesByDoneEscapeAClickOutsideAndFromCode) {
  listProjects(kListed);
  // Done, Escape, a click on the scrim and a cancel from code must each resolve closed_ and leave
  // no dialog open. The value of closed_ is not checked here.
  const std::vector<std::pair<const char*, std::function<void()>>> ways = {
      {"Done",
       [&] {
         press("project-dialog-done");
       }},
      {"Escape",
       [&] {
         ui::testing::pressKey(*byName("project-search"), GDK_KEY_Escape);
       }},
      {"outside click",
       [&] {
         ui::testing::clickOn(*byName("dialog-scrim"), 1, 1);
       }},
      {"code",
       [&] {
         root().cancelAllDialogs();
       }},
  };
  for (const auto& [what, close] : ways) {
    SCOPED_TRACE(what);
    open();
    ASSERT_TRUE(isOpen());
    close();
    ASSERT_TRUE(pumpUntil([&] { return closed_.isReady(); }));
    settle();
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(root().openDialogCount(), 0u);
  }
}

// The instance load is still held when the dialog closes. Its late reply must still update the
// selection to 3 VMs without raising a snackbar, and a reopened dialog shows the current state.
TEST_F(ProjectDialogTest, ALoadEndingAfterTheDialogClosedDisturbsNothing) {
  listProjects(kListed);
  core().replyValue(testing::op("listInstances"), wire::makeList<GcpInstance>(instances(3)));
  core().hold(testing::op("listInstances"));
  open();
  press("project-check-alpha-project");
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("listInstances")) == 1; }));
  press("project-dialog-done");
  ASSERT_FALSE(isOpen());

  ASSERT_TRUE(core().releaseOne(testing::op("listInstances")));
  ASSERT_TRUE(pumpUntil([&] { return selection().totalInstances() == 3; }));
  settle();
  EXPECT_EQ(snackbar(), "");

  open();
  EXPECT_TRUE(check("alpha-project")->get_active()) << "reopening shows the current selection";
  EXPECT_EQ(text("project-count-alpha-project"), "3 VMs");
}

}  // namespace
}  // namespace torvane::app::features::projects
