// Every instance action that can fail, from each place that offers it (the overview's grid and the
// context menu), against a native core that fails it: the failure in the user's words on the
// window, the raw text one press away under Details, and no tunnel left open by a launch that
// failed.
#include <gtest/gtest.h>
#include <gtkmm/label.h>
#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/src/features/instance_actions/instance_action_group.h"
#include "app/src/features/instance_menu/instance_context_menu.h"
#include "platform/ui/widget_search.h"
#include "tests/ui/workspace/fake_secret_store.h"
#include "tests/ui/workspace/overview_test_support.h"

namespace torvane::app::features::workspace {
namespace {

const std::string kNoRdpClient =
    "No RDP client is installed: install Remmina, FreeRDP (xfreerdp), KRDC or GNOME Connections";
const std::string kNoVncClient = "No VNC client is installed: install Remmina or TigerVNC";
const std::string kNoTerminal =
    "No terminal emulator was found (x-terminal-emulator, gnome-terminal, konsole or xterm)";

// What the CLI prints when the cloud answers a power operation with 500.
std::string internalError(const std::string& verb) {
  return "ERROR: (gcloud.compute.instances." + verb +
         ") Could not fetch resource:\n - Internal error. Please try again or contact Google "
         "Support. (Code: '5f2d1a')\nTraceback (most recent call last):\n  File \"gcloud.py\"";
}

// Texts that belong under Details only.
constexpr std::string_view kRawMarks[] = {"NativeError(", "ERROR: (", "Traceback"};

class ActionFailures;

// How an action fails, and what the user is shown for it.
struct Failure {
  // The instance it is offered for.
  const char* status;
  bool windows;
  // Programs the native core to fail the action.
  std::function<void(ActionFailures&)> fail;
  // What the user answers in the dialogs the action asks first.
  std::function<void(ActionFailures&)> answer;
  std::string words;
  std::string raw;
};

struct Walk {
  std::string action;
  instance_actions::ActionPlace place;
  Failure failure;
};

void PrintTo(const Walk& walk, std::ostream* out) {
  *out << walk.action
       << (walk.place == instance_actions::ActionPlace::menu ? " from the menu" : " from the grid");
}

class ActionFailures : public OverviewTest, public ::testing::WithParamInterface<Walk> {
 public:
  using OverviewTest::core;
  using OverviewTest::press;
  using OverviewTest::pumpUntil;
  using OverviewTest::shown;

  // Starts the action where the walk says, as a click there does.
  void start(const Walk& walk, const state::ProjectAwareInstance& instance) {
    if (walk.place == instance_actions::ActionPlace::overview) {
      openOverview(instance);
      press("overview-" + walk.action);
      return;
    }
    instance_menu::showInstanceContextMenu(context(), panel(), 10, 10, instance);
    settle();
    const std::vector<Gtk::Menu*> menus = menusOf(panel());
    ASSERT_EQ(menus.size(), 1u);
    choose(*menus.front(), "instance-menu-" + walk.action);
  }

  void confirm() {
    ASSERT_TRUE(pumpUntil([&] { return shown("overview-confirm-ok"); }));
    press("overview-confirm-ok");
  }

  FakeSecretStore secrets_{store_.messenger()};
};

void failLifecycle(ActionFailures& t, const std::string& operation, const std::string& verb) {
  t.core().replyNativeError(testing::op(operation + "InstanceClientLib"),
                            "HTTP 500: Internal error");
  t.core().replyNativeError(testing::op(operation + "Instance"), internalError(verb));
}

Failure lifecycle(const char* status, const std::string& operation, const std::string& verb,
                  const std::string& failed, bool confirmed) {
  return Failure{status,
                 false,
                 [=](ActionFailures& t) { failLifecycle(t, operation, verb); },
                 [confirmed](ActionFailures& t) {
                   if (confirmed) t.confirm();
                 },
                 failed +
                     "Could not fetch resource: Internal error. Please try again or contact "
                     "Google Support. (Code: '5f2d1a')",
                 "Traceback (most recent call last)"};
}

void openTunnels(ActionFailures& t) {
  t.core().replyValue(testing::op("startConnection"), uint16_t{40100});
  t.core().replyUnit(testing::op("stopConnection"));
}

// A client that is not installed, over a tunnel that opens. The grid asks for the connection's
// settings first (`connect` answers them); the menu does not.
Failure clientLaunch(bool windows, const char* operation, const std::string& failure,
                     const char* connect, const std::string& client) {
  return Failure{"RUNNING",
                 windows,
                 [=](ActionFailures& t) {
                   openTunnels(t);
                   t.core().replyNativeError(testing::op(operation), failure);
                 },
                 [=](ActionFailures& t) {
                   if (t.GetParam().place != instance_actions::ActionPlace::overview) return;
                   ASSERT_TRUE(t.pumpUntil([&] { return t.shown(connect); }));
                   t.press(connect);
                 },
                 "Could not launch the " + client + " client: " + failure,
                 failure};
}

// The failing way of each action that can fail from its place; the places come from the table.
std::vector<std::pair<std::string, Failure>> failures() {
  const auto noAnswer = [](ActionFailures&) {
  };
  return {
      {"rdp", clientLaunch(true, "launchRdp", kNoRdpClient, "rdp-connect", "RDP")},
      {"vnc", clientLaunch(false, "launchVnc", kNoVncClient, "vnc-connect", "VNC")},
      {"ssh",
       {"RUNNING", false,
        [](ActionFailures& t) { t.core().replyNativeError(testing::op("launchSsh"), kNoTerminal); },
        noAnswer, "Could not open an SSH terminal: " + kNoTerminal, kNoTerminal}},
      {"start", lifecycle("TERMINATED", "start", "start", "Failed to start instance: ", false)},
      {"stop", lifecycle("RUNNING", "stop", "stop", "Failed to stop instance: ", true)},
      {"reset", lifecycle("RUNNING", "reset", "reset", "Failed to reset instance: ", true)},
      {"suspend", lifecycle("RUNNING", "suspend", "suspend", "Failed to suspend instance: ", true)},
      {"resume", lifecycle("SUSPENDED", "resume", "resume", "Failed to resume instance: ", false)},
  };
}

// The places whose failures another screen tells: the tab, dialog, card or tool the action opens,
// each with tests of its own.
const std::set<std::pair<std::string, instance_actions::ActionPlace>> kToldByWhatOpens = {
    {"ssh", instance_actions::ActionPlace::overview},
    {"sftp", instance_actions::ActionPlace::overview},
    {"sftp", instance_actions::ActionPlace::menu},
    {"sshfs", instance_actions::ActionPlace::overview},
    {"sshfs", instance_actions::ActionPlace::menu},
    {"custom-tunnel", instance_actions::ActionPlace::overview},
    {"database", instance_actions::ActionPlace::overview},
    {"winpass", instance_actions::ActionPlace::overview},
    {"winpass", instance_actions::ActionPlace::menu},
    {"diagnostics", instance_actions::ActionPlace::overview},
    {"diagnostics", instance_actions::ActionPlace::menu},
    {"doctor", instance_actions::ActionPlace::overview},
    {"doctor", instance_actions::ActionPlace::menu},
    {"snapshots", instance_actions::ActionPlace::overview},
    {"snapshots", instance_actions::ActionPlace::menu},
    {"test-iap", instance_actions::ActionPlace::overview},
    {"disconnect-all", instance_actions::ActionPlace::overview}};

bool runsAt(const instance_actions::InstanceAction& action, instance_actions::ActionPlace place) {
  return place == instance_actions::ActionPlace::overview
             ? action.run != nullptr
             : action.menuRun != nullptr && action.menuGroup != instance_actions::MenuGroup::none;
}

// Every row at every place that runs it, with the failing way its id has there.
std::vector<Walk> walks() {
  std::vector<Walk> found;
  for (const auto& [id, failure] : failures()) {
    const instance_actions::InstanceAction* action = instance_actions::findInstanceAction(id);
    if (action == nullptr) continue;
    state::ProjectAwareInstance instance = detailedVm(failure.status, failure.windows);
    for (const instance_actions::ActionPlace place :
         {instance_actions::ActionPlace::overview, instance_actions::ActionPlace::menu}) {
      if (!runsAt(*action, place) || kToldByWhatOpens.contains({id, place})) continue;
      if (instance_actions::isEnabled(*action, place, instance_actions::factsOf(instance.instance)))
        found.push_back({id, place, failure});
    }
  }
  return found;
}

TEST(ActionFailurePlaces, EveryPlaceOfEveryActionIsWalkedOrToldByWhatItOpens) {
  std::set<std::pair<std::string, instance_actions::ActionPlace>> walked;
  for (const Walk& walk : walks()) walked.insert({walk.action, walk.place});
  for (const instance_actions::InstanceAction& action : instance_actions::instanceActions()) {
    for (const instance_actions::ActionPlace place :
         {instance_actions::ActionPlace::overview, instance_actions::ActionPlace::menu}) {
      if (!runsAt(action, place)) continue;
      const std::pair<std::string, instance_actions::ActionPlace> key{std::string(action.id),
                                                                      place};
      EXPECT_TRUE(walked.contains(key) || kToldByWhatOpens.contains(key))
          << action.id
          << (place == instance_actions::ActionPlace::menu ? " from the menu" : " from the grid")
          << " has no failure walked";
    }
  }
}

TEST_P(ActionFailures, TellTheFailureInWordsWithTheRawTextUnderDetails) {
  const Walk& walk = GetParam();
  walk.failure.fail(*this);
  start(walk, detailedVm(walk.failure.status, walk.failure.windows));
  ASSERT_FALSE(HasFatalFailure());
  walk.failure.answer(*this);
  ASSERT_FALSE(HasFatalFailure());

  ASSERT_TRUE(pumpUntil([&] { return snackbar() == walk.failure.words; })) << snackbar();
  for (const std::string_view mark : kRawMarks)
    EXPECT_EQ(snackbar().find(mark), std::string::npos) << "outside Details: " << snackbar();
  press("Details");
  ASSERT_TRUE(pumpUntil([&] { return shown("failure-text"); }));
  EXPECT_NE(ui::textOf(*byName("failure-text")).find(walk.failure.raw), std::string::npos)
      << ui::textOf(*byName("failure-text"));

  settle();
  EXPECT_EQ(core().callCount(testing::op("stopConnection")),
            core().callCount(testing::op("startConnection")))
      << "a tunnel opened for the launch is still running";
  const state::TunnelTable table = tunnels().state();
  for (const auto& [key, entry] : table.entries())
    EXPECT_NE(entry->status, state::TunnelStatus::connected) << key << " was left open";
}

INSTANTIATE_TEST_SUITE_P(Places, ActionFailures, ::testing::ValuesIn(walks()));

}  // namespace
}  // namespace torvane::app::features::workspace
