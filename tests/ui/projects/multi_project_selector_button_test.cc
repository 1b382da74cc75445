// The selector button: its summary of the selection, its busy and error forms, and what pressing
// it opens.
#include <gtest/gtest.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include <string>
#include <vector>

#include "app/src/features/projects/multi_project_selector_button.h"
#include "platform/ui/theme_colour.h"
#include "tests/ui/projects/projects_screen_test.h"

namespace torvane::app::features::projects {
namespace {

// Each test starts from a fresh button built in the shared context and shown. Teardown cancels any
// dialog left open, such as the one the pressing test opens, and settles so that it cannot leak
// into the next test.
class SelectorButtonTest : public ProjectsScreenTest {
 protected:
  void SetUp() override {
    button_ = std::make_unique<MultiProjectSelectorButton>(context());
    show(*button_);
  }
  void TearDown() override {
    root().cancelAllDialogs();
    settle();
  }

  std::string label() { return shown<Gtk::Label>("project-selector-label")->get_text(); }
  // A widget counts as visible here only when byName finds it, so a null lookup is read as "not
  // shown".
  bool visible(std::string_view name) { return byName(name) != nullptr; }
  // The errors look is the "project-errors" style class on the button itself. The method gives
  // false when the button cannot be found at all.
  bool hasErrorsLook() {
    Gtk::Widget* widget = byName("project-selector-button");
    return widget != nullptr && widget->get_style_context()->has_class("project-errors");
  }
  // The folder is drawn in the theme's warning colour while some project failed.
  bool folderWarns() {
    Gtk::Widget* folder = byName("project-selector-folder");
    if (folder == nullptr) return false;
    // This reads the colour resolved for the folder's current state flags and compares its ARGB
    // with the theme's warning_text. A colour caught partway through a transition does not match,
    // so callers poll this method rather than read it once.
    const Gdk::RGBA drawn = folder->get_style_context()->get_color(folder->get_state_flags());
    return ui::argbOf(drawn) == ui::themeColour(*folder, "warning_text");
  }

  // The label test replaces this per case, and the unique_ptr destroys the previous button.
  std::unique_ptr<MultiProjectSelectorButton> button_;
};

// One case holds the VM count of each selected project in selection order, the language to use and
// the expected label.
struct LabelCase {
  std::vector<int> instancesPerProject;
  bool spanish;
  const char* label;
};

// Counts are summed across the selection, and only a total of exactly 1 takes the singular. For
// example, {1, 0, 0} gives "3 Projects (1 VM)" and {4, 3} gives "2 proyectos (7 VMs)". An empty
// selection shows the call to action instead of a count.
TEST_F(SelectorButtonTest, SumsUpTheSelectionWithThePluralRule) {
  const std::vector<LabelCase> cases = {
      {{}, false, "Select Projects"},          {{}, true, "Seleccionar proyectos"},
      {{7}, false, "1 Project (7 VMs)"},       {{1}, false, "1 Project (1 VM)"},
      {{1, 0, 0}, false, "3 Projects (1 VM)"}, {{1, 0, 0}, true, "3 proyectos (1 VM)"},
      {{1}, true, "1 proyecto (1 VM)"},        {{4, 3}, true, "2 proyectos (7 VMs)"},
  };
  // Ids are picked by position, so no case may list more than these three projects.
  const std::vector<std::string> ids = {"alpha-project", "beta-project", "gamma-project"};
  for (const LabelCase& c : cases) {
    // Texts follow the language the screen was built in.
    useSpanish(c.spanish);
    // The button is rebuilt for every case so that it is created after the language switch above.
    button_ = std::make_unique<MultiProjectSelectorButton>(context());
    show(*button_);
    std::vector<SelectedProject> selected;
    for (std::size_t n = 0; n < c.instancesPerProject.size(); ++n) {
      // No error is set, so every project here counts as listed with the given number of VMs.
      selected.push_back({ids[n], c.instancesPerProject[n], std::nullopt});
    }
    select(selected);
    EXPECT_EQ(label(), c.label);
  }
}

// A nullopt count means that project's list has not come back yet. When no count is known, the
// label shows "loading…" in place of a total. Passing true as the second argument of select marks
// a refresh, which shows "loading…" even over a known 0. Once any count is known, the known counts
// are summed, so 2 plus an unknown shows "2 VMs".
TEST_F(SelectorButtonTest, CountsNoVmsBeforeAnyListHasComeBack) {
  select({{"alpha-project", std::nullopt, std::nullopt},
          {"beta-project", std::nullopt, std::nullopt}});
  EXPECT_EQ(label(), "2 Projects (loading…)");
  select({{"alpha-project", 0, std::nullopt}}, true);
  EXPECT_EQ(label(), "1 Project (loading…)") << "a refresh of what was empty";
  select({{"alpha-project", 2, std::nullopt}, {"beta-project", std::nullopt, std::nullopt}});
  EXPECT_EQ(label(), "2 Projects (2 VMs)") << "what came back is counted";
  select({{"alpha-project", 0, std::nullopt}});
  EXPECT_EQ(label(), "1 Project (0 VMs)") << "listed and empty";

  useSpanish(true);
  button_ = std::make_unique<MultiProjectSelectorButton>(context());
  show(*button_);
  select({{"alpha-project", std::nullopt, std::nullopt},
          {"beta-project", std::nullopt, std::nullopt}});
  EXPECT_EQ(label(), "2 proyectos (cargando…)");
}

// Either a refresh or any project still without a count swaps the folder icon for an active
// spinner. The button stays pressable while loading.
TEST_F(SelectorButtonTest, ShowsASpinnerWhileAnythingLoads) {
  select({{"alpha-project", 2, std::nullopt}});
  EXPECT_TRUE(visible("project-selector-folder"));
  EXPECT_FALSE(visible("project-selector-busy"));

  for (bool refreshing : {true, false}) {
    SCOPED_TRACE(refreshing ? "refreshing" : "one project loading");
    if (refreshing) {
      select({{"alpha-project", 2, std::nullopt}}, true);
    } else {
      select({{"alpha-project", 2, std::nullopt}, {"beta-project", std::nullopt, std::nullopt}});
    }
    EXPECT_TRUE(visible("project-selector-busy"));
    EXPECT_TRUE(shown<Gtk::Spinner>("project-selector-busy")->property_active());
    EXPECT_FALSE(visible("project-selector-folder"));
    EXPECT_TRUE(button_->is_sensitive());
  }
}

TEST_F(SelectorButtonTest, ProjectsWithErrorsTurnTheButtonOrangeWithAWarning) {
  select({{"alpha-project", 2, std::nullopt}});
  EXPECT_FALSE(visible("project-selector-warning"));
  EXPECT_FALSE(hasErrorsLook());

  // Two of the three projects failed, so the tooltip counts 2. Their nullopt counts add nothing,
  // leaving 1 VM from gamma-project.
  select({{"alpha-project", std::nullopt, "NativeError(403)"},
          {"beta-project", std::nullopt, "NativeError(404)"},
          {"gamma-project", 1, std::nullopt}});
  ASSERT_TRUE(visible("project-selector-warning"));
  EXPECT_EQ(byName("project-selector-warning")->get_tooltip_text(), "2 projects with errors");
  EXPECT_TRUE(hasErrorsLook());
  // The toolkit eases the colour in: the folder warns once the change has settled.
  EXPECT_TRUE(pumpUntil([&] { return folderWarns(); }));
  EXPECT_EQ(label(), "3 Projects (1 VM)") << "failed projects count for no VMs";
  EXPECT_TRUE(button_->is_sensitive());

  // The button is not rebuilt here, yet the tooltip is expected in Spanish, in the singular for
  // one failed project.
  useSpanish(true);
  select({{"alpha-project", std::nullopt, "NativeError(403)"}});
  EXPECT_EQ(byName("project-selector-warning")->get_tooltip_text(), "1 proyecto con errores");

  // An empty selection drops the warning and the style class. The colour eases back, so the check
  // polls until the folder stops warning.
  select({});
  EXPECT_FALSE(visible("project-selector-warning"));
  EXPECT_FALSE(hasErrorsLook());
  EXPECT_TRUE(pumpUntil([&] { return !folderWarns(); }));
}

// A listed project gives the dialog something to show. Exactly one dialog must be open after a
// single press.
TEST_F(SelectorButtonTest, PressingOpensTheProjectManagementDialog) {
  listProjects({{"alpha-project", std::string("Alpha")}});
  press("project-selector-button");
  EXPECT_NE(byName("project-management-dialog"), nullptr);
  EXPECT_EQ(root().openDialogCount(), 1u);
}

}  // namespace
}  // namespace torvane::app::features::projects
