// The workspace in Spanish, and a change of language re-wording it in place: the bodies, the
// terminal and the scroll position stay.
#include <gtest/gtest.h>
#include <gtkmm/menuitem.h>

#include <string>
#include <vector>

#include "app/src/features/workspace/strip/tab_menus.h"
#include "platform/ui/widget_search.h"
#include "tests/ui/workspace/workspace_test_support.h"

namespace torvane::app::features::workspace {
namespace {

class WorkspaceLanguageTest : public WorkspacePanelTest {};

// The empty hint is re-worded as soon as the language changes and the loop settles, with no
// reopening.
TEST_F(WorkspaceLanguageTest, AChangeOfLanguageReWordsTheStripAndTheBodiesInPlace) {
  EXPECT_TRUE(byText("Choose a project at the top to list its VMs"));
  useSpanish(true);
  settle();
  EXPECT_TRUE(byText("Elige arriba un proyecto para ver sus VMs"));

  // Holding getUsername keeps the SSH body in its connecting state, so the test sees "Conectando…"
  // and can later count that call.
  core().hold(testing::op("getUsername"));
  const std::string overview = workspace().openOverview(vm("web-1"));
  const std::string ssh = workspace().openSsh(vm("web-1"));
  // Runs the loop until the tabs have real widths before their texts and tooltips are read.
  layOut();
  EXPECT_EQ(tabTexts(), (std::vector<std::string>{"web-1 · Resumen", "web-1 · SSH"}));
  EXPECT_EQ(byName("all-tabs-menu")->get_tooltip_text(), "Todas las pestañas");
  EXPECT_EQ(byName("workspace-tab-close")->get_tooltip_text(), "Cerrar pestaña");
  EXPECT_TRUE(byText("Conectando…"));
  // The bodies are kept so the test can check that the same widgets survive the change of
  // language.
  TabBody* const terminal = panel().bodyOf(ssh);
  TabBody* const summary = panel().bodyOf(overview);

  useSpanish(false);
  settle();
  EXPECT_EQ(tabTexts(), (std::vector<std::string>{"web-1 · Overview", "web-1 · SSH"}));
  EXPECT_EQ(byName("all-tabs-menu")->get_tooltip_text(), "All tabs");
  EXPECT_TRUE(byText("Connecting…"));
  EXPECT_EQ(panel().bodyOf(ssh), terminal);
  EXPECT_EQ(panel().bodyOf(overview), summary);
  // One getUsername call after switching back shows the terminal was re-worded, not rebuilt.
  EXPECT_EQ(core().callCount(testing::op("getUsername")), 1)
      << "the terminal was not started again";
  core().releaseOne(testing::op("getUsername"));
}

TEST_F(WorkspaceLanguageTest, TheMenusAndTheRenameDialogSpeakSpanish) {
  useSpanish(true);
  const state::WorkspaceSession session{"session-0", state::SessionType::ssh, vm("web-1"), false,
                                        std::nullopt};
  std::vector<std::string> tabMenu;
  // One existing group named "db" yields the "Añadir a grupo: db" entry; dividers are recorded as
  // "|".
  for (const auto& entry : tabMenuEntries(session, {{"group-0", "db", state::GroupColor::blue}})) {
    tabMenu.push_back(entry.isDivider() ? "|" : entry.label);
  }
  EXPECT_EQ(tabMenu,
            (std::vector<std::string>{"Anclar pestaña", "|", "Nuevo grupo desde esta pestaña",
                                      "Añadir a grupo: db", "Agrupar todas las pestañas de esta VM",
                                      "|", "Cerrar pestaña", "Cerrar las demás",
                                      "Cerrar las pestañas de la derecha"}));
  std::vector<std::string> groupMenu;
  for (const auto& entry : groupMenuEntries(false)) {
    groupMenu.push_back(entry.isDivider() ? "|" : entry.label);
  }
  // The colour entries stay as their English names while the rest of the menu is Spanish.
  EXPECT_EQ(groupMenu,
            (std::vector<std::string>{"Renombrar grupo…", "blue", "purple", "green", "amber", "red",
                                      "grey", "|", "Desagrupar", "Cerrar grupo"}));
  const std::string id = workspace().openOverview(vm("web-1"));
  workspace().newGroupFromSession(id);
  // Choosing "rename" on the group opens the rename dialog, whose title and buttons must read in
  // Spanish.
  applyGroupMenuChoice(context(), value().groups[0], "rename");
  settle();
  EXPECT_TRUE(byText("Renombrar grupo"));
  EXPECT_TRUE(byText("Cancelar"));
  EXPECT_TRUE(byText("OK"));
  press("rename-group-cancel");
  // Cancelling keeps the group's label, which newGroupFromSession took from the VM's name.
  EXPECT_EQ(value().groups[0].label, "web-1");
}

}  // namespace
}  // namespace torvane::app::features::workspace
