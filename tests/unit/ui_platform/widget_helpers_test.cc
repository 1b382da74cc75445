/*
 * Builds a small GTK widget tree and checks the helpers that search it by name, by shown text and
 * by style class, and the tokens that report whether an owner still exists. The fixture packs a
 * label, an entry and a button into a horizontal box, and a second box holding a label into the
 * vertical root. The second box is hidden after show_all, so its subtree starts invisible. Tests
 * search from the root, then show that box again to see the results change.
 */
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <memory>

#include "platform/ui/alive_token.h"
#include "platform/ui/widget_names.h"
#include "platform/ui/widget_search.h"

namespace torvane::ui {
namespace {

class WidgetSearchTest : public ::testing::Test {
 protected:
  WidgetSearchTest() {
    named(outer, "outer");
    inner.pack_start(named(*Gtk::manage(new Gtk::Label("Project")), "project-label"));
    auto* entry = Gtk::manage(new Gtk::Entry());
    entry->set_text("my-project");
    inner.pack_start(named(*entry, "project-entry"));
    auto* refresh = Gtk::manage(new Gtk::Button("Refresh"));
    // Both this button and the hidden box carry tone-success, so a class search finds one match
    // while the box is hidden and two once it is shown.
    refresh->get_style_context()->add_class("tone-success");
    inner.pack_start(named(*refresh, "refresh"));
    outer.pack_start(inner);
    hidden.pack_start(named(*Gtk::manage(new Gtk::Label("Secret")), "hidden-label"));
    hidden.get_style_context()->add_class("tone-success");
    outer.pack_start(hidden);
    outer.show_all();
    // Hiding must come after show_all, which shows every descendant; the label inside keeps its
    // own visible flag, so showing the box alone reveals it again.
    hidden.hide();
  }

  // The boxes are plain members destroyed with the fixture, and the managed children go with the
  // containers they were packed into.
  Gtk::Box outer{Gtk::ORIENTATION_VERTICAL};
  Gtk::Box inner{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Box hidden{Gtk::ORIENTATION_HORIZONTAL};
};

TEST_F(WidgetSearchTest, FindsByNameAnywhereBelowTheRootAndTheRootItself) {
  EXPECT_EQ(findByName(outer, "outer"), &outer);
  Gtk::Widget* entry = findByName(outer, "project-entry");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(dynamic_cast<Gtk::Entry*>(entry)->get_text(), "my-project");
  EXPECT_EQ(findByName(outer, "missing"), nullptr);
}

TEST_F(WidgetSearchTest, FindsByTextOfLabelsEntriesAndButtons) {
  EXPECT_EQ(findByText(outer, "Project"), findByName(outer, "project-label"));
  EXPECT_EQ(findByText(outer, "my-project"), findByName(outer, "project-entry"));
  // The button, not the label inside it.
  EXPECT_EQ(findByText(outer, "Refresh"), findByName(outer, "refresh"));
  // A prefix of a shown text is no match, so the whole text must equal the query.
  EXPECT_EQ(findByText(outer, "Proj"), nullptr);
}

TEST_F(WidgetSearchTest, HiddenSubtreesAreNotFound) {
  EXPECT_EQ(findByName(outer, "hidden-label"), nullptr);
  EXPECT_EQ(findByText(outer, "Secret"), nullptr);
  hidden.show();
  EXPECT_NE(findByText(outer, "Secret"), nullptr);
}

TEST_F(WidgetSearchTest, FindsByStyleClass) {
  EXPECT_EQ(findByStyleClass(outer, "tone-success"), findByName(outer, "refresh"));
  EXPECT_EQ(findAllByStyleClass(outer, "tone-success").size(), 1u);
  hidden.show();
  EXPECT_EQ(findAllByStyleClass(outer, "tone-success").size(), 2u);
  EXPECT_EQ(findByStyleClass(outer, "tone-error"), nullptr);
}

TEST(AliveToken, AFlagsTokensTurnFalseWhenItGoes) {
  AliveToken token;
  {
    AliveFlag flag;
    // The copied token outlives the flag that gave it, which is what the check after the scope
    // relies on.
    token = flag.token();
    EXPECT_TRUE(isAlive(token));
  }
  EXPECT_FALSE(isAlive(token));
  EXPECT_FALSE(isAlive(nullptr));

  AliveFlag marked;
  AliveToken early = marked.token();
  marked.markGone();
  EXPECT_FALSE(isAlive(early));
}

TEST(AliveToken, AWidgetsTokenTurnsFalseWhenTheWidgetIsDestroyed) {
  auto label = std::make_unique<Gtk::Label>("Shown");
  AliveToken token = aliveWhileExists(*label);
  EXPECT_TRUE(isAlive(token));
  label.reset();
  EXPECT_FALSE(isAlive(token));

  auto box = std::make_unique<Gtk::Box>();
  auto* managed = Gtk::manage(new Gtk::Label("Managed"));
  box->pack_start(*managed);
  AliveToken managedToken = aliveWhileExists(*managed);
  // Destroying the box also destroys its managed child, so a child's token follows the container's
  // lifetime.
  box.reset();
  EXPECT_FALSE(isAlive(managedToken));
}

}  // namespace
}  // namespace torvane::ui
