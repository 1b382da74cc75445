/*
 * GTK tests of the resource tree's filter bar. The status chips act as a single-choice group, show
 * labels in the chosen language and take focus in order. The project dropdown appears only with
 * several projects, and its labels, cell widths, placement, wheel handling and chosen project are
 * checked. A last test checks that search keystrokes change the tree model by the smallest set of
 * row signals. Each test fills the holders through ResourceTreeTest, builds the tree, and then
 * drives widgets found by name.
 */
#include <gdk/gdkkeysyms.h>
#include <gtkmm/combobox.h>
#include <gtkmm/togglebutton.h>

#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/resource_tree/tree_test_support.h"

namespace torvane::app::features::resource_tree {
namespace {

using ::testing::ElementsAre;

class ResourceTreeFilters : public ResourceTreeTest {
 protected:
  // Throws instead of returning null, so a missing chip fails the test with its value named rather
  // than dereferencing nullptr.
  Gtk::ToggleButton& chip(const std::string& value) {
    auto* button = dynamic_cast<Gtk::ToggleButton*>(byName("status-chip-" + value));
    if (!button) throw std::runtime_error("no chip " + value);
    return *button;
  }
  // Returns nullptr while no dropdown is shown, which several tests assert.
  Gtk::ComboBox* dropdown() { return dynamic_cast<Gtk::ComboBox*>(byName("project-filter")); }
  // Reads the four chips in a fixed order, so the result can be compared with ElementsAre.
  std::vector<std::string> activeChips() {
    std::vector<std::string> active;
    for (const char* value : {"All", "RUNNING", "STOPPED", "SUSPENDED"}) {
      if (chip(value).get_active()) active.push_back(value);
    }
    return active;
  }

  // Two projects are enough to bring up the dropdown: a-proj with a RUNNING web, b-proj with a
  // STOPPED api.
  void showTwoProjects() {
    setProjects(loadedProjects(
        {{"a-proj", {makeInstance("web")}}, {"b-proj", {makeInstance("api", "STOPPED")}}}));
    tree();
  }
};

// Pressing the active chip again leaves it on, so exactly one status chip is always active.
// Instance keys have the form project:zone:name.
TEST_F(ResourceTreeFilters, ChipsSelectOneStatusAndNeverClearIt) {
  setProjects(loadedProjects(
      {{"p",
        {makeInstance("up"), makeInstance("down", "STOPPED"), makeInstance("nap", "SUSPENDED")}}}));
  tree();
  EXPECT_THAT(activeChips(), ElementsAre("All"));
  press("status-chip-RUNNING");
  EXPECT_THAT(activeChips(), ElementsAre("RUNNING"));
  EXPECT_THAT(instanceKeys(view()), ElementsAre("p:us-central1-a:up"));
  press("status-chip-RUNNING");
  EXPECT_THAT(activeChips(), ElementsAre("RUNNING"));
  EXPECT_THAT(instanceKeys(view()), ElementsAre("p:us-central1-a:up"));
  press("status-chip-SUSPENDED");
  EXPECT_THAT(instanceKeys(view()), ElementsAre("p:us-central1-a:nap"));
  press("status-chip-All");
  EXPECT_THAT(activeChips(), ElementsAre("All"));
  EXPECT_EQ(instanceKeys(view()).size(), 3u);
}

// The labels change with the language, but the filter still works on the status value: STOPPED
// keeps only "down" while Spanish is on.
TEST_F(ResourceTreeFilters, ChipsSpeakTheLanguageChosenAndStillFilterByTheStatus) {
  setProjects(loadedProjects({{"p", {makeInstance("up"), makeInstance("down", "STOPPED")}}}));
  tree();
  useSpanish(true);
  settle();
  std::vector<std::string> labels;
  for (const char* value : {"All", "RUNNING", "STOPPED", "SUSPENDED"})
    labels.push_back(chip(value).get_label());
  EXPECT_THAT(labels, ElementsAre("Todas", "EN EJECUCIÓN", "DETENIDAS", "SUSPENDIDAS"));
  press("status-chip-STOPPED");
  EXPECT_THAT(instanceKeys(view()), ElementsAre("p:us-central1-a:down"));
  useSpanish(false);
  settle();
  EXPECT_EQ(chip("RUNNING").get_label(), "RUNNING");
}

// Four Tabs from the search field visit the four chips in order. The last stop is SUSPENDED, which
// Space then activates.
TEST_F(ResourceTreeFilters, TabGoesFromTheSearchThroughEachChipOnce) {
  setProjects(loadedProjects({{"p", {makeInstance("up")}}}));
  tree();
  settle();
  ASSERT_TRUE(ui::testing::focusOn(searchEntry()));
  std::vector<std::string> stops;
  for (int i = 0; i < 4; ++i) {
    ui::testing::pressKey(searchEntry(), GDK_KEY_Tab);
    stops.push_back(focusedName());
  }
  EXPECT_THAT(stops, ElementsAre("status-chip-All", "status-chip-RUNNING", "status-chip-STOPPED",
                                 "status-chip-SUSPENDED"));
  ui::testing::pressKey(searchEntry(), GDK_KEY_space);
  // A button pressed by a key shows itself pressed for a moment before it acts.
  EXPECT_TRUE(pumpUntil([&] { return activeChips() == std::vector<std::string>{"SUSPENDED"}; }))
      << "Space chooses the focused chip";
}

// A single project shows no dropdown. With three, the entries are "All Projects" followed by the
// ids in the order given, with the 21-character id cut by projectFilterLabel. Row 0 starts active.
TEST_F(ResourceTreeFilters, OffersTheProjectDropdownOnlyWithSeveralProjects) {
  setProjects(loadedProjects({{"a-proj", {makeInstance("web")}}}));
  tree();
  EXPECT_EQ(dropdown(), nullptr);
  setProjects(loadedProjects({{"a-proj", {makeInstance("web")}},
                              {"abcdefghijklmnopqrstu", {}},
                              {"abcdefghijklmnopqrst", {}}}));
  ASSERT_NE(dropdown(), nullptr);
  auto* filter = dynamic_cast<ProjectFilterDropdown*>(dropdown());
  ASSERT_NE(filter, nullptr);
  EXPECT_THAT(filter->labels(), ElementsAre("All Projects", "a-proj", "abcdefghijklmnopqr...",
                                            "abcdefghijklmnopqrst"));
  EXPECT_EQ(filter->get_active_row_number(), 0);
}

TEST_F(ResourceTreeFilters, EveryDropdownEntryGivesItsDotTheSameWidth) {
  // The shown entry is drawn with the widths its cells asked for across all entries: a dot cell
  // that is narrower on "All Projects" than on the projects cuts that text short.
  showTwoProjects();
  Gtk::ComboBox& combo = *dropdown();
  GtkCellArea* area = gtk_cell_layout_get_area(GTK_CELL_LAYOUT(combo.gobj()));
  // The dot is the combo's first cell renderer.
  Gtk::CellRenderer* dot = combo.get_cells().front();
  std::vector<int> widths;
  for (Gtk::TreeModel::iterator entry : combo.get_model()->children()) {
    // Loads each entry's attributes into the cells before measuring, so every width belongs to
    // that entry. The three widths are All Projects, a-proj and b-proj.
    gtk_cell_area_apply_attributes(area, combo.get_model()->gobj(), entry.gobj(), FALSE, FALSE);
    int minimum = 0;
    int natural = 0;
    dot->get_preferred_width(combo, minimum, natural);
    widths.push_back(natural);
  }
  ASSERT_EQ(widths.size(), 3u);
  EXPECT_GT(widths[1], 0);
  EXPECT_THAT(widths, ElementsAre(widths[1], widths[1], widths[1]));
}

// Row 0 is All Projects, so row 2 is b-proj. After b-proj disappears the filter is still on
// b-proj, so the tree shows its no-match placeholder.
TEST_F(ResourceTreeFilters, TheProjectFilterNarrowsTheTreeAndOutlivesTheDropdown) {
  showTwoProjects();
  dropdown()->set_active(2);
  EXPECT_THAT(instanceKeys(view()), ElementsAre("b-proj:us-central1-a:api"));
  // Only a-proj is left: the dropdown goes, the filter on b-proj stays.
  setProjects(loadedProjects({{"a-proj", {makeInstance("web")}}}));
  EXPECT_EQ(dropdown(), nullptr);
  EXPECT_NE(byName("tree-no-match"), nullptr);
  // Back with both, the dropdown shows the filter again.
  showTwoProjects();
  ASSERT_NE(dropdown(), nullptr);
  EXPECT_EQ(dropdown()->get_active_row_number(), 2);
  EXPECT_THAT(instanceKeys(view()), ElementsAre("b-proj:us-central1-a:api"));
  dropdown()->set_active(0);
  EXPECT_EQ(instanceKeys(view()).size(), 2u);
}

// The combo must match the search entry's width and sit below the chip row. Scroll events sent to
// it must leave the filter alone.
TEST_F(ResourceTreeFilters, TheDropdownHasARowAsWideAsThePanelAndIgnoresTheWheel) {
  showTwoProjects();
  Gtk::ComboBox& combo = *dropdown();
  settle();
  EXPECT_EQ(combo.get_allocated_width(), searchEntry().get_allocated_width())
      << "as wide as the search field above it, not squeezed beside the chips";
  EXPECT_GE(combo.get_allocation().get_y(),
            chip("All").get_allocation().get_y() + chip("All").get_allocated_height());
  for (GdkScrollDirection direction : {GDK_SCROLL_DOWN, GDK_SCROLL_UP, GDK_SCROLL_DOWN}) {
    GdkEvent* event = gdk_event_new(GDK_SCROLL);
    // The window is referenced because gdk_event_free drops a reference to the event's window.
    event->scroll.window = GDK_WINDOW(g_object_ref(combo.get_window()->gobj()));
    event->scroll.direction = direction;
    event->scroll.x = 10;
    event->scroll.y = 10;
    gtk_widget_event(GTK_WIDGET(combo.gobj()), event);
    gdk_event_free(event);
  }
  settle();
  // Three wheel steps leave row 0 active, and both instances stay shown.
  EXPECT_EQ(combo.get_active_row_number(), 0);
  EXPECT_EQ(instanceKeys(view()).size(), 2u) << "a wheel over it changed the filter unseen";
}

// Row 1 is a-proj. Rebuilding the entries for a third project keeps row 1, and the tree still
// shows only web.
TEST_F(ResourceTreeFilters, ReRenderingTheDropdownKeepsTheChosenProject) {
  showTwoProjects();
  dropdown()->set_active(1);
  // A third project rebuilds the entries from code: the choice must not be reset by it.
  setProjects(loadedProjects({{"a-proj", {makeInstance("web")}},
                              {"b-proj", {makeInstance("api", "STOPPED")}},
                              {"c-proj", {makeInstance("cache")}}}));
  EXPECT_EQ(dropdown()->get_active_row_number(), 1);
  EXPECT_THAT(instanceKeys(view()), ElementsAre("a-proj:us-central1-a:web"));
}

// Typing "w" must remove only db: one deletion, no inserts, no changes. Appending "eb-2" then
// leaves web-2, and the entry stays the same focused widget rather than being rebuilt.
TEST_F(ResourceTreeFilters, EachKeystrokeTouchesOnlyTheRowsItChangesAndKeepsTheEntry) {
  setProjects(
      loadedProjects({{"p", {makeInstance("web-1"), makeInstance("web-2"), makeInstance("db")}}}));
  tree();
  Gtk::Entry* entry = &searchEntry();
  entry->grab_focus();
  {
    // Records the model's row signals only within this block.
    ModelSignals typing(view());
    entry->set_text("w");
    EXPECT_EQ(typing.deleted, 1);
    EXPECT_TRUE(typing.inserted.empty());
    EXPECT_TRUE(typing.changed.empty());
  }
  int position = entry->get_text_length();
  // Appends at the end, exactly as typing would after "w".
  entry->insert_text("eb-2", -1, position);
  EXPECT_THAT(instanceKeys(view()), ElementsAre("p:us-central1-a:web-2"));
  EXPECT_EQ(&searchEntry(), entry);
  EXPECT_TRUE(entry->is_focus());
  {
    // Clearing the search brings back the two rows it hid, around the one left.
    ModelSignals clearing(view());
    entry->set_text("");
    EXPECT_THAT(clearing.inserted, ElementsAre("p:us-central1-a:web-1", "p:us-central1-a:db"));
    EXPECT_EQ(clearing.deleted, 0);
  }
  // A holder change that alters nothing shown leaves the model alone.
  ModelSignals unchanged(view());
  // An empty tunnel table and a favorite whose key matches no instance alter nothing shown, so no
  // row signal may fire.
  setTunnels(state::TunnelTable());
  setFavorites({"other:z:x"});
  EXPECT_TRUE(unchanged.inserted.empty());
  EXPECT_TRUE(unchanged.changed.empty());
  EXPECT_EQ(unchanged.deleted, 0);
}

}  // namespace
}  // namespace torvane::app::features::resource_tree
