// A change of language re-words the dashboard in place: what the user set up in the tree and the
// workspace's tab bodies stay as they were.
#include <gtest/gtest.h>
#include <gtkmm/entry.h>
#include <gtkmm/togglebutton.h>

#include "app/src/state/workspace/workspace_provider.h"
#include "tests/ui/dashboard/dashboard_fixture.h"

namespace torvane::app::features::dashboard {
namespace {

class LanguageSwitchTest : public DashboardTest {
 protected:
  // Both helpers cast by reference, so the named widget must exist with that type; chipActive
  // looks up "status-chip-" plus the value, e.g. "status-chip-RUNNING".
  Gtk::Entry& search() { return dynamic_cast<Gtk::Entry&>(*byName("resource-search")); }
  bool chipActive(const std::string& value) {
    return dynamic_cast<Gtk::ToggleButton&>(*byName("status-chip-" + value)).get_active();
  }
};

TEST_F(LanguageSwitchTest, TheTreeKeepsItsSearchAndFiltersAndTheTabsKeepTheirBodies) {
  showSignedIn({"a@x.com"});
  search().set_text("web");
  dynamic_cast<Gtk::ToggleButton&>(*byName("status-chip-RUNNING")).clicked();
  container().notifier(state::workspaceProvider).openOverview(instanceNamed("web-1"));
  settle();
  // The pointers are kept so the checks after the switch can show that the same widget objects
  // survive rather than being rebuilt.
  Gtk::Widget* const searchEntry = byName("resource-search");
  Gtk::Widget* const body = byName("workspace-body");
  ASSERT_NE(body, nullptr);

  useSpanish(true);
  settle();
  EXPECT_EQ(byName("resource-search"), searchEntry);
  EXPECT_EQ(search().get_text(), "web");
  EXPECT_TRUE(chipActive("RUNNING"));
  // Choosing RUNNING turned the All chip off, and the switch must keep that.
  EXPECT_FALSE(chipActive("All"));
  EXPECT_EQ(byName("workspace-body"), body);
  // Still just the one session opened above.
  EXPECT_EQ(container().read(state::workspaceProvider).sessions.size(), 1u);
  // And every text is the other language's.
  EXPECT_EQ(search().get_placeholder_text(), "Buscar instancias…");
  EXPECT_EQ(textOf("status-chip-All"), "Todas");
  EXPECT_TRUE(byText("No hay proyectos seleccionados"));
  EXPECT_EQ(textOf("project-selector-label"), "Seleccionar proyectos");
  EXPECT_EQ(tooltipOf("action-settings"), "Configuración");
  EXPECT_EQ(tooltipOf("action-logout"), "Cerrar sesión");
  EXPECT_EQ(tooltipOf("action-tunnel-manager"), "Gestor de túneles");
  EXPECT_EQ(tooltipOf("action-auto-refresh"), "Habilitar actualización automática");

  // Switching back re-words a second time and must keep the same entry text and the same body.
  useSpanish(false);
  settle();
  EXPECT_EQ(search().get_text(), "web");
  EXPECT_EQ(search().get_placeholder_text(), "Search instances…");
  EXPECT_TRUE(byText("No projects selected"));
  EXPECT_EQ(byName("workspace-body"), body);
}

TEST_F(LanguageSwitchTest, TheBodiesWithoutStateAreWordedAnew) {
  // Both checks answer false, so the missing-CLI card shows; it holds no user state and is simply
  // re-worded.
  programStatus({false}, {false});
  showDashboard();
  ASSERT_TRUE(waitFor("cli-missing-card"));
  useSpanish(true);
  settle();
  EXPECT_TRUE(shown("cli-missing-card"));
  EXPECT_TRUE(byText("Se requiere Google Cloud CLI"));
}

}  // namespace
}  // namespace torvane::app::features::dashboard
