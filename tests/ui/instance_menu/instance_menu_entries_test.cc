// Which entries the menu offers, by the instance's exact status and its operating system.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/src/features/instance_menu/instance_menu_entries.h"
#include "platform/ui/texts.h"
#include "tests/ui/instance_menu/menu_test_support.h"

namespace torvane::app::features::instance_menu {
namespace {

// Values in order, "|" for a divider.
std::vector<std::string> valuesOf(const std::vector<InstanceMenuEntry>& entries) {
  // Dividers have no action, so isDivider is checked before action is read.
  std::vector<std::string> values;
  for (const InstanceMenuEntry& entry : entries) {
    values.push_back(entry.isDivider() ? "|" : std::string(entry.action->id));
  }
  return values;
}

// The divider and the tools as the table orders them: every instance has them, whichever tools
// there are.
std::vector<std::string> toolValues() {
  // Same ordering as the table's menuOrder, but with ids instead of translated labels.
  std::vector<const instance_actions::InstanceAction*> tools;
  for (const instance_actions::InstanceAction& action : instance_actions::instanceActions()) {
    if (action.menuGroup == instance_actions::MenuGroup::tools) tools.push_back(&action);
  }
  std::ranges::sort(tools, {}, &instance_actions::InstanceAction::menuOrder);
  std::vector<std::string> values = {"|"};
  for (const instance_actions::InstanceAction* tool : tools) values.emplace_back(tool->id);
  return values;
}

struct EntriesCase {
  const char* what;
  const char* status;
  bool windows;
  // The entries before the divider and the tools that every case gets.
  std::vector<std::string> values;
};

TEST(InstanceMenuEntriesTest, FollowTheStatusAndTheOperatingSystem) {
  const std::vector<std::string> tools = toolValues();
  // Worked: a stopped instance gives start, then the divider and the tools; STAGING gives only the
  // divider and the tools; "running" in lower case gives the same, as the status must match
  // exactly.
  const std::vector<EntriesCase> cases = {
      {"running Linux",
       "RUNNING",
       false,
       {"ssh", "vnc", "sftp", "sshfs", "|", "stop", "suspend", "reset"}},
      {"running Windows", "RUNNING", true, {"rdp", "winpass", "|", "stop", "suspend", "reset"}},
      {"stopped", "STOPPED", false, {"start"}},
      {"stopped Windows", "STOPPED", true, {"start"}},
      {"suspended", "SUSPENDED", false, {"resume"}},
      {"terminated, as the cloud reports a stopped VM", "TERMINATED", false, {"start"}},
      {"staging: only the tools, after a leading divider", "STAGING", true, {}},
      {"status compared exactly", "running", false, {}},
      {"no status", "", false, {}},
  };
  for (const EntriesCase& c : cases) {
    std::vector<std::string> expected = c.values;
    expected.insert(expected.end(), tools.begin(), tools.end());
    // The entries come from the facts factsOf takes from the instance, not from the instance
    // itself.
    EXPECT_EQ(valuesOf(instanceMenuEntries(
                  instance_actions::factsOf(webInstance(c.status, c.windows).instance))),
              expected)
        << c.what;
  }
}

struct LabelCase {
  const char* value;
  const char* en;
  const char* es;
};

// Each label in English and, through the catalogue, in Spanish.
TEST(InstanceMenuEntriesTest, EveryEntryHasItsLabelsAndAnIcon) {
  const std::vector<LabelCase> cases = {
      {"rdp", "RDP", "RDP"},
      {"ssh", "SSH", "SSH"},
      {"vnc", "VNC", "VNC"},
      {"sftp", "SFTP", "SFTP"},
      {"sshfs", "Mount SSHFS", "Montar SSHFS"},
      {"winpass", "Windows Password", "Contraseña de Windows"},
      {"stop", "Stop", "Detener"},
      {"suspend", "Suspend", "Suspender"},
      {"reset", "Reset", "Reiniciar"},
      {"start", "Start", "Iniciar"},
      {"resume", "Resume", "Reanudar"},
      {"diagnostics", "Diagnostics", "Diagnóstico"},
      {"doctor", "Doctor", "Doctor"},
      {"snapshots", "Snapshots", "Snapshots"},
  };
  // No single status offers every entry, so four instance kinds are gathered; the tools repeat,
  // but find_if takes the first match.
  std::vector<InstanceMenuEntry> offered;
  for (const auto& [status, windows] : std::vector<std::pair<const char*, bool>>{
           {"RUNNING", false}, {"RUNNING", true}, {"STOPPED", false}, {"SUSPENDED", false}}) {
    for (const InstanceMenuEntry& entry :
         instanceMenuEntries(instance_actions::factsOf(webInstance(status, windows).instance)))
      if (!entry.isDivider()) offered.push_back(entry);
  }
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(c.value);
    const auto found =
        std::find_if(offered.begin(), offered.end(),
                     [&](const InstanceMenuEntry& e) { return e.action->id == c.value; });
    ASSERT_NE(found, offered.end());
    // menuLabel is a C string, hence the C-string comparison for the English text.
    EXPECT_STREQ(found->action->menuLabel, c.en);
    ui::setActiveLanguage("es");
    EXPECT_EQ(ui::tr(found->action->menuLabel), c.es);
    // The source language is restored on each pass so the next English check is not made in
    // Spanish.
    ui::setActiveLanguage(ui::kSourceLanguage);
    // Every entry must name an icon, not an empty string.
    EXPECT_STRNE(found->action->iconName, "");
  }
}

TEST(InstanceMenuEntriesTest, LifecycleAndToolIconsCarryTheirColours) {
  // A running Linux instance offers stop, suspend, reset and all the tools.
  const std::vector<InstanceMenuEntry> running =
      instanceMenuEntries(instance_actions::factsOf(webInstance().instance));
  const std::vector<std::pair<std::string, ui::Argb>> expected = {
      {"stop", ui::palette::orange}, {"suspend", ui::palette::amber},
      {"reset", ui::palette::red},   {"diagnostics", ui::palette::orange},
      {"doctor", ui::palette::teal}, {"snapshots", ui::palette::indigo}};
  for (const auto& [value, colour] : expected) {
    const auto found = std::find_if(
        running.begin(), running.end(),
        [&](const InstanceMenuEntry& e) { return !e.isDivider() && e.action->id == value; });
    ASSERT_NE(found, running.end()) << value;
    EXPECT_EQ(found->action->hue, colour) << value;
  }
  // A stopped instance's first entry is Start, whose colour is green.
  EXPECT_EQ(instanceMenuEntries(instance_actions::factsOf(webInstance("STOPPED").instance))
                .front()
                .action->hue,
            ui::palette::green);
}

}  // namespace
}  // namespace torvane::app::features::instance_menu
