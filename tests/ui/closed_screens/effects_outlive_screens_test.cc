// An action's effect on shared state does not depend on the screen that started it: each screen
// here starts an action, is closed before the action answers (or while the user is still
// answering its question), and the tunnels, the VM and the stores still change as the action
// says. The doctor's fix is followed into the tree in tests/ui/dashboard/changed_vm_reread_test.
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/notebook.h>

#include <cctype>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/src/features/database_connection_panel/database_connection_panel.h"
#include "app/src/features/host_keys/host_key_changed_panel.h"
#include "app/src/features/instance_actions/instance_action.h"
#include "app/src/state/database_profiles/db_profiles_notifier.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "app/src/state/tunnels/tunnel_key.h"
#include "platform/ui/alive_token.h"
#include "tests/fixtures/main_loop/await_future.h"
#include "tests/ui/instance_tools/tool_dialog_test.h"

namespace torvane::app::features::database_connection_panel {
namespace {

constexpr char kProject[] = "alpha-project";
constexpr char kZone[] = "zone-a";

GcpInstance vm(const std::string& name, const std::string& status) {
  GcpInstance record;
  record.name = name;
  record.zone = kZone;
  record.status = status;
  return record;
}

// The table's cases drive the screens as the user does, through these.
class EffectsOutliveScreensTest : public ToolDialogTest {
 public:
  using ToolDialogTest::answer;
  using ToolDialogTest::answerUnit;
  using ToolDialogTest::byName;
  using ToolDialogTest::calls;
  using ToolDialogTest::context;
  using ToolDialogTest::core;
  using ToolDialogTest::entry;
  using ToolDialogTest::nativeOp;
  using ToolDialogTest::page_;
  using ToolDialogTest::press;
  using ToolDialogTest::pumpUntil;
  using ToolDialogTest::root;
  using ToolDialogTest::settle;

  EffectsOutliveScreensTest() {
    tunnels_ =
        container().watch(state::activeConnectionsProvider, [](const state::TunnelTable&) {});
  }

  state::DbProfilesNotifier& profiles() { return container().notifier(state::dbProfilesProvider); }

  bool tunnelOpen(const std::string& name, int port) {
    const state::TunnelStatePtr tunnel =
        container()
            .read(state::activeConnectionsProvider)
            .find(state::makeTunnelKey({kProject, kZone, name}, port));
    return tunnel != nullptr && tunnel->status == state::TunnelStatus::connected;
  }

  // Clicks the shown button, without letting anything else happen first.
  void click(const std::string& name) {
    auto* button = dynamic_cast<Gtk::Button*>(byName(name));
    ASSERT_NE(button, nullptr) << name;
    button->clicked();
  }

  // Runs the overview's action on web-1 as a view whose token is `shown`.
  void runFromOverview(std::string_view actionId, ui::AliveToken shown) {
    const instance_actions::InstanceAction* action = instance_actions::findInstanceAction(actionId);
    ASSERT_NE(action, nullptr) << actionId;
    async::spawn(action->run({actionId, context(),
                              state::ProjectAwareInstance{kProject, vm("web-1", "RUNNING")},
                              std::move(shown)}));
  }

 private:
  torvane::state::Subscription tunnels_;
};

struct ClosedScreenCase {
  const char* what;
  // Starts the action from its screen and closes the screen before the action has answered.
  std::function<void(EffectsOutliveScreensTest&)> startThenClose;
  // What the user then finds in the tree, the tunnels or the store; the action's answer is let
  // through first.
  std::function<bool(EffectsOutliveScreensTest&)> effectSeen;
};

void PrintTo(const ClosedScreenCase& c, std::ostream* out) {
  *out << c.what;
}

class EffectsOutliveScreensTable : public EffectsOutliveScreensTest,
                                   public ::testing::WithParamInterface<ClosedScreenCase> {};

const ClosedScreenCase kCases[] = {
    {"a saved database profile's Connect opens its tunnel and launches its client",
     [](EffectsOutliveScreensTest& t) {
       const auto when = async::FakeClock::defaultStart();
       const state::DbConnectionProfile profile{
           "1",  "Orders", DatabaseType::postgreSql, 5432, std::nullopt, "svc", std::nullopt,
           when, when};
       torvane::testing::awaitFuture(t.profiles().addProfile(profile)).value();
       t.answer("getAvailableClientsForDbType",
                wire::makeList<DbClientType>({DbClientType::dBeaver}));
       t.answer("startConnection", uint16_t{41000});
       t.answer("launchDb", DbLaunchResult{DbClientType::dBeaver, false});
       async::spawn(showDatabaseConnectionPanel(t.context(), {kProject, kZone, "db-1"}));
       t.settle();
       dynamic_cast<Gtk::Notebook*>(t.byName("database-tabs"))->set_current_page(1);
       ASSERT_TRUE(t.pumpUntil([&] { return t.byName("database-profile-1-connect") != nullptr; }));
       // Closed while the profile's last use is being stored.
       t.click("database-profile-1-connect");
       t.root().cancelAllDialogs();
     },
     [](EffectsOutliveScreensTest& t) {
       return t.calls("launchDb") == 1 && t.tunnelOpen("db-1", 5432);
     }},
    {"forgetting a changed host key forgets it when its tab closed during the question",
     [](EffectsOutliveScreensTest& t) {
       t.answerUnit("forgetHostKeys");
       auto panel = std::make_unique<host_keys::HostKeyChangedPanel>(
           t.root(), state::InstanceRef{kProject, kZone, "ssh-1"}, [] {}, [] {});
       t.page_.pack_start(*panel);
       panel->show_all();
       t.settle();
       t.press("host-key-forget");
       panel.reset();
       t.press("dialog-confirm");
     },
     [](EffectsOutliveScreensTest& t) {
       return t.calls("forgetHostKeys") == 1;
     }},
    {"a custom tunnel opens on the chosen port when its overview closed meanwhile",
     [](EffectsOutliveScreensTest& t) {
       t.answer("startConnection", uint16_t{41080});
       auto overview = std::make_unique<ui::AliveFlag>();
       t.runFromOverview("custom-tunnel", overview->token());
       t.settle();
       t.entry("custom-port-field").set_text("8080");
       overview.reset();
       t.press("custom-tunnel-connect");
     },
     [](EffectsOutliveScreensTest& t) {
       return t.tunnelOpen("web-1", 8080);
     }},
    {"a confirmed stop stops the VM when its overview closed during the question",
     [](EffectsOutliveScreensTest& t) {
       t.answerUnit("stopInstanceClientLib");
       auto overview = std::make_unique<ui::AliveFlag>();
       t.runFromOverview("stop", overview->token());
       t.settle();
       overview.reset();
       t.press("overview-confirm-ok");
     },
     [](EffectsOutliveScreensTest& t) {
       return t.calls("stopInstanceClientLib") == 1;
     }},
};

TEST_P(EffectsOutliveScreensTable, TheEffectIsThereAfterTheScreenClosed) {
  GetParam().startThenClose(*this);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(pumpUntil([&] { return GetParam().effectSeen(*this); }));
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, EffectsOutliveScreensTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ClosedScreenCase>& info) {
                           std::string name;
                           bool upper = true;
                           for (const char* c = info.param.what; *c != '\0'; ++c) {
                             if (std::isalnum(static_cast<unsigned char>(*c))) {
                               name += upper ? static_cast<char>(std::toupper(*c)) : *c;
                               upper = false;
                             } else {
                               upper = true;
                             }
                           }
                           return name;
                         });

}  // namespace
}  // namespace torvane::app::features::database_connection_panel
