// Every control of the dashboard and of each dialog it opens has an accessible name, in English
// and in Spanish: icon-only buttons say what they do, not a badge's count, and fields are not
// named by their placeholders.
#include <atk/atk.h>
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/combobox.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/switch.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/widget_search.h"
#include "tests/fixtures/ui_support/field_names.h"
#include "tests/ui/dashboard/dashboard_fixture.h"

namespace torvane::app::features::dashboard {
namespace {

std::string accessibleName(Gtk::Widget& widget) {
  const char* name = atk_object_get_name(gtk_widget_get_accessible(widget.gobj()));
  return name == nullptr ? std::string() : std::string(name);
}

bool isControl(Gtk::Widget& widget) {
  return dynamic_cast<Gtk::Button*>(&widget) != nullptr ||
         dynamic_cast<Gtk::Switch*>(&widget) != nullptr ||
         dynamic_cast<Gtk::Entry*>(&widget) != nullptr ||
         dynamic_cast<Gtk::ComboBox*>(&widget) != nullptr;
}

bool showsWords(Gtk::Widget& widget) {
  auto* label = dynamic_cast<Gtk::Label*>(&widget);
  return label != nullptr && !label->get_text().empty();
}

// Words, not a count or nothing.
bool sayable(const std::string& name) {
  return std::any_of(name.begin(), name.end(), [](unsigned char c) { return std::isalpha(c); });
}

class AccessibleNames : public DashboardTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The controls shown in `area` without a name worth saying, by widget name.
  std::vector<std::string> unnamedControls(Gtk::Widget& area) {
    std::vector<std::string> unnamed;
    for (Gtk::Widget* control : ui::findAll(area, isControl)) {
      // A combo box's inner parts have no name of their own; the box does.
      if (dynamic_cast<Gtk::ComboBox*>(control->get_parent())) continue;
      if (!sayable(accessibleName(*control))) {
        unnamed.push_back(std::string(control->get_name()) + " '" + accessibleName(*control) + "'");
      }
    }
    return unnamed;
  }

  // The names that two or more shown icon-only buttons of the open dialog share: a screen reader
  // could not tell which account or row each one acts on.
  std::vector<std::string> sharedNamesInTheDialog() {
    std::map<std::string, int> counts;
    Gtk::Widget* dashboard = root().content();
    for (Gtk::Widget* control : ui::findAll(root(), isControl)) {
      if (dynamic_cast<Gtk::ComboBox*>(control->get_parent())) continue;
      if (!control->get_is_drawable() || control->is_ancestor(*dashboard)) continue;
      // A control with words on it says them; an icon-only one has only its name.
      if (!dynamic_cast<Gtk::Button*>(control) || !ui::findAll(*control, showsWords).empty()) {
        continue;
      }
      ++counts[accessibleName(*control)];
    }
    std::vector<std::string> shared;
    for (const auto& [name, count] : counts) {
      if (count > 1) shared.push_back(name);
    }
    return shared;
  }

  void showTheDashboard() {
    useSpanish(GetParam());
    programStatus({true}, {true});
    programAccounts({"ada@example.com", "grace@example.com"});
    showDashboard();
    ASSERT_TRUE(waitFor("working-area"));
    ASSERT_TRUE(pumpUntil([&] { return shown("account-chip-email"); }));
    openTunnels({{"web-1", 40001}});
  }
};

TEST_P(AccessibleNames, EveryControlOfTheDashboardHasOne) {
  ASSERT_NO_FATAL_FAILURE(showTheDashboard());
  EXPECT_EQ(unnamedControls(root()), std::vector<std::string>{});
  EXPECT_EQ(ui::testing::misnamedFields(root()), std::vector<std::string>{});
  const std::vector<std::pair<const char*, const char*>> iconOnly = {
      {"action-tunnel-manager", "Gestor de túneles"},
      {"action-settings", "Configuración"},
      {"action-history", "Historial de conexiones"},
      {"action-logout", "Cerrar sesión"}};
  for (const auto& [name, spanish] : iconOnly) {
    SCOPED_TRACE(name);
    Gtk::Widget* control = byName(name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(accessibleName(*control), control->get_tooltip_text()) << "the tooltip's words";
    if (GetParam()) {
      EXPECT_EQ(accessibleName(*control), spanish);
    }
  }
}

TEST_P(AccessibleNames, EveryControlOfEachDialogHasOne) {
  ASSERT_NO_FATAL_FAILURE(showTheDashboard());
  for (const char* action :
       {"action-account", "action-history", "action-tunnel-manager", "action-settings",
        "action-add-instance", "action-about", "action-logout", "project-selector-button"}) {
    SCOPED_TRACE(action);
    press(action);
    ASSERT_EQ(root().openDialogCount(), 1u);
    EXPECT_EQ(unnamedControls(root()), std::vector<std::string>{});
    EXPECT_EQ(ui::testing::misnamedFields(root()), std::vector<std::string>{});
    EXPECT_EQ(sharedNamesInTheDialog(), std::vector<std::string>{});
    root().cancelAllDialogs();
    settle();
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, AccessibleNames, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Spanish" : "English"; });

}  // namespace
}  // namespace torvane::app::features::dashboard
