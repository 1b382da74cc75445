// The overview's values that need no screen: resource numbers written the same in every locale,
// ports and display sizes read from text, and which actions each state of a VM allows.
#include <gtest/gtest.h>

#include <algorithm>
#include <locale>
#include <set>
#include <string_view>

#include "app/src/features/connection_dialogs/custom_port_choice.h"
#include "app/src/features/connection_dialogs/display_size.h"
#include "app/src/features/instance_actions/instance_action.h"
#include "app/src/features/workspace/overview/resource_values.h"

namespace torvane::app::features::workspace {
namespace {

// One division to write: the quotient numerator / denominator and the text it must give with one
// decimal.
struct Quotient {
  std::uint64_t numerator;
  std::uint64_t denominator;
  const char* written;
};

TEST(ResourceValues, OneDecimalRoundsHalvesAwayFromZero) {
  // Worked halves: 3840/1024 is 3.75, giving 3.8; 105/100 is 1.05, giving 1.1; 1/20 is 0.05,
  // giving 0.1. Both 1.05 and 0.05 round down when taken through binary floating point. 149/100 is
  // 1.49, giving 1.5, and 144/100 gives 1.4. 4294967295/1024 is just under 4194304, so it rounds
  // up to 4194304.0.
  for (const Quotient& q :
       {Quotient{3840, 1024, "3.8"}, Quotient{4096, 1024, "4.0"}, Quotient{1536, 1024, "1.5"},
        Quotient{105, 100, "1.1"}, Quotient{1, 20, "0.1"}, Quotient{149, 100, "1.5"},
        Quotient{144, 100, "1.4"}, Quotient{0, 1024, "0.0"},
        Quotient{4294967295u, 1024, "4194304.0"}}) {
    EXPECT_EQ(withOneDecimal(q.numerator, q.denominator), q.written)
        << q.numerator << " / " << q.denominator;
  }
}

// A locale whose decimal separator is a comma, as many are.
struct CommaDecimals : std::numpunct<char> {
  // A comma decimal point with dots grouping by threes would write 16384.0 as 16.384,0 if the
  // formatting followed the global locale.
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

TEST(ResourceValues, TheLocaleDoesNotChangeHowNumbersAreWritten) {
  // std::locale::global returns the previous global locale. It is restored below so that later
  // tests run under it. The EXPECTs in between do not abort, so the restore always runs.
  const std::locale before =
      std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
  EXPECT_EQ(memoryValue(3840u), "3.8 GB");
  // 16 * 1024 * 1024 divided by 1024 is 16384, written with no grouping separator and with a dot
  // for the decimal.
  EXPECT_EQ(memoryValue(16u * 1024 * 1024), "16384.0 GB");
  EXPECT_EQ(diskValue(2048u), "2048 GB");
  EXPECT_EQ(cpuValue(2u), "2 vCPUs");
  std::locale::global(before);
  // An absent memory value is written as N/A rather than as a number.
  EXPECT_EQ(memoryValue(std::nullopt), "N/A");
}

TEST(PortText, OnlyWholeNumbersFrom1To65535AreAPort) {
  // Surrounding spaces are trimmed. Signs, inner spaces, letters and exponent forms are refused,
  // as are 0 and 65536 outside the range.
  EXPECT_EQ(connection_dialogs::parsePort("22"), 22);
  EXPECT_EQ(connection_dialogs::parsePort(" 8080 "), 8080);
  EXPECT_EQ(connection_dialogs::parsePort("65535"), 65535);
  for (const char* refused : {"", " ", "0", "65536", "-22", "+22", "22a", "2 2", "web", "1e3"}) {
    EXPECT_EQ(connection_dialogs::parsePort(refused), std::nullopt) << '"' << refused << '"';
  }
}

TEST(CustomPortChoice, ATypedPortIsCustomAndAnUnusableOneOnlyUndoesATypedChoice) {
  connection_dialogs::CustomPortChoice choice;
  // The first preset is the one whose port is 3389, as the check two steps below asserts.
  const connection_dialogs::PortPreset& rdp = connection_dialogs::portPresets().front();
  choice.choose(rdp);
  EXPECT_TRUE(choice.isChosen(rdp));
  // Emptying the typed field does not clear the chosen preset.
  choice.type("");
  EXPECT_EQ(choice.selectedPort(), 3389) << "the emptied field keeps the preset";
  // Typed text makes the choice custom even when it equals the preset's port.
  choice.type("3389");
  EXPECT_FALSE(choice.isChosen(rdp)) << "typed, though it is the preset's port";
  EXPECT_TRUE(choice.isCustom());
  // 70000 is past 65535, so the typed choice yields no port.
  choice.type("70000");
  EXPECT_EQ(choice.selectedPort(), std::nullopt);
  choice.choose(rdp);
  // Unchoosing after picking a preset leaves no port either.
  choice.unchoose();
  EXPECT_EQ(choice.selectedPort(), std::nullopt);
}

// Text that is not a whole number yields the given default, so 1.5 counts as no number. A whole
// number outside 1 to 16384 yields nullopt.
TEST(DisplaySize, TextsThatAreNoNumberStandForTheDefaultAndOutOfRangeNumbersForNothing) {
  EXPECT_EQ(connection_dialogs::dimensionOf("1280", connection_dialogs::kDefaultWidth), 1280u);
  EXPECT_EQ(connection_dialogs::dimensionOf("", connection_dialogs::kDefaultWidth),
            connection_dialogs::kDefaultWidth);
  EXPECT_EQ(connection_dialogs::dimensionOf("wide", connection_dialogs::kDefaultHeight),
            connection_dialogs::kDefaultHeight);
  EXPECT_EQ(connection_dialogs::dimensionOf("1.5", connection_dialogs::kDefaultHeight),
            connection_dialogs::kDefaultHeight);
  EXPECT_EQ(connection_dialogs::dimensionOf("1", connection_dialogs::kDefaultWidth), 1u);
  EXPECT_EQ(connection_dialogs::dimensionOf("16384", connection_dialogs::kDefaultWidth), 16384u);
  // -1 is read as an out-of-range number, not as text. 4294967297 is 2^32 + 1, which would be 1 if
  // cut to 32 bits, and the last value exceeds even 64 bits; all must be refused.
  for (const char* refused : {"0", "-1", "16385", "4294967297", "99999999999999999999"}) {
    EXPECT_EQ(connection_dialogs::dimensionOf(refused, connection_dialogs::kDefaultWidth),
              std::nullopt)
        << refused;
  }
}

// One VM state: its label, the facts given to the actions, and the tools expected to be both shown
// and enabled.
struct StateCase {
  const char* what;
  instance_actions::InstanceFacts facts;
  std::set<std::string_view> enabled;
};

// The tools that only read are the menu's tools group, whichever there are.
std::set<std::string_view> readingTools() {
  std::set<std::string_view> reading;
  // The reading tools are taken from the action catalogue rather than listed, so adding a
  // tools-group action changes the expectation without editing the test.
  for (const instance_actions::InstanceAction& action : instance_actions::instanceActions()) {
    if (action.menuGroup == instance_actions::MenuGroup::tools) reading.insert(action.id);
  }
  return reading;
}

TEST(OverviewActions, TheToolsNeedARunningIdleVmExceptThoseThatOnlyRead) {
  const std::set<std::string_view> reading = readingTools();
  ASSERT_FALSE(reading.empty());
  // These three need a running VM with no tunnel connecting; the rest come from the reading group.
  std::set<std::string_view> tools{"database", "sshfs", "winpass"};
  tools.insert(reading.begin(), reading.end());
  // Running and idle enables every tool. Busy, terminated or suspended enables only the reading
  // ones. A VM no longer listed enables none, even if last seen running.
  for (const StateCase& c :
       {StateCase{"running", {.running = true}, tools},
        StateCase{"running, a tunnel connecting", {.running = true, .busy = true}, reading},
        StateCase{"terminated", {}, reading}, StateCase{"suspended", {.suspended = true}, reading},
        StateCase{"no longer listed, last seen running", {.running = true, .gone = true}, {}}}) {
    std::set<std::string_view> enabled;
    for (std::string_view tool : tools) {
      const instance_actions::InstanceAction* action = instance_actions::findInstanceAction(tool);
      ASSERT_NE(action, nullptr) << tool;
      // A tool counts only when it has a place in the overview and is enabled for these facts.
      if (action->inOverview(c.facts) && action->enabled(c.facts)) enabled.insert(tool);
    }
    EXPECT_EQ(enabled, c.enabled) << c.what;
  }
  // Whether a tunnel is connected or not, exactly one catalogue row has no place, since the
  // connect and disconnect buttons share a slot.
  for (const instance_actions::InstanceFacts& facts :
       {instance_actions::InstanceFacts{}, instance_actions::InstanceFacts{.connected = true}}) {
    const auto places = std::ranges::count_if(
        instance_actions::instanceActions(),
        [&](const instance_actions::InstanceAction& action) { return action.inOverview(facts); });
    // Every row but one of the two tunnel buttons, which take turns in one place.
    EXPECT_EQ(places, std::ssize(instance_actions::instanceActions()) - 1) << "the grid's places";
  }
}

TEST(OverviewActions, AVmNoLongerListedOnlyLetsItsLeftoverTunnelsBeClosed) {
  // A gone VM that still has tunnels, busy or not, allows closing them and nothing else.
  for (const instance_actions::InstanceFacts& facts :
       {instance_actions::InstanceFacts{.running = true, .connected = true, .gone = true},
        instance_actions::InstanceFacts{
            .running = true, .connected = true, .busy = true, .gone = true}}) {
    std::set<std::string_view> enabled;
    for (const instance_actions::InstanceAction& action : instance_actions::instanceActions()) {
      if (action.inOverview(facts) && action.enabled(facts)) enabled.insert(action.id);
    }
    EXPECT_EQ(enabled, std::set<std::string_view>{"disconnect-all"}) << facts.busy;
  }
}

}  // namespace
}  // namespace torvane::app::features::workspace
