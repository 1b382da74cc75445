// The cloud's fields in an instance's overview: the name, machine type, zone, status and labels
// show what they would hide or reorder, escaped.
#include <gtkmm/label.h>

#include "platform/ui/widget_search.h"
#include "tests/fixtures/ui_support/hostile_texts.h"
#include "tests/ui/workspace/overview_test_support.h"

namespace torvane::app::features::workspace {
namespace {

using torvane::testing::HostileText;
using torvane::testing::unseenIn;

// Runs once for each text in hostileTexts(); HostileTextName gives each instance its name.
class OverviewOutsideText : public OverviewTest,
                            public ::testing::WithParamInterface<HostileText> {};

TEST_P(OverviewOutsideText, TheHeaderAndTheLabelsShowWhatTheFieldsHide) {
  const HostileText& hostile = GetParam();
  state::ProjectAwareInstance vm = detailedVm();
  // hostile.raw is appended to or put in front of each cloud field. Every check below expects
  // hostile.shown, the escaped form, in the same place.
  vm.instance.name = "web" + hostile.raw;
  vm.instance.machineType = "e2-medium" + hostile.raw;
  vm.instance.status = "RUNNING" + hostile.raw;
  vm.instance.labels = wire::makeList<wire::StringPair>(
      {{"owner", hostile.raw + "moc.live"}, {"team" + hostile.raw, "red"}});
  openOverview(vm);

  EXPECT_EQ(textOf("overview-name"), "web" + hostile.shown);
  EXPECT_EQ(textOf("overview-machine-type"), "e2-medium" + hostile.shown);
  // The zone and the status are joined by two spaces, a bullet and two spaces, as in "zone-a  •
  // RUNNING".
  EXPECT_EQ(textOf("overview-zone-status"), vm.instance.zone + "  •  RUNNING" + hostile.shown);
  EXPECT_TRUE(holds("overview-labels", "owner: " + hostile.shown + "moc.live"));
  EXPECT_TRUE(holds("overview-labels", "team" + hostile.shown + ": red"));
  // Every label under overview-body is checked, not only the named ones, so unseenIn must return
  // an empty list for each of them.
  for (Gtk::Widget* label : ui::findAll(*byName("overview-body"), [](Gtk::Widget& widget) {
         return dynamic_cast<Gtk::Label*>(&widget) != nullptr;
       })) {
    EXPECT_EQ(unseenIn(ui::textOf(*label)), std::vector<std::string>{}) << ui::textOf(*label);
  }
}

INSTANTIATE_TEST_SUITE_P(HostileSet, OverviewOutsideText,
                         ::testing::ValuesIn(torvane::testing::hostileTexts()),
                         torvane::testing::HostileTextName());

}  // namespace
}  // namespace torvane::app::features::workspace
