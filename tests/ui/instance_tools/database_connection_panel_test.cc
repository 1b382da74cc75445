// The database panel against the fake native core: the entries of a new connection, the ports it
// accepts, the tunnel and the launch, saving a profile, and the saved profiles' quick connect.
#include "app/src/features/database_connection_panel/database_connection_panel.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/notebook.h>
#include <gtkmm/radiobutton.h>

#include <string>
#include <vector>

#include "app/src/plugins/preference_store/preference_keys.h"
#include "app/src/state/database_profiles/db_profiles_notifier.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/instance_tools/tool_dialog_test.h"

namespace torvane::app::features::database_connection_panel {
namespace {

// A stored PostgreSQL profile with user "svc", created and last used 24 hours before the fake
// clock's start. An unset database or client stays nullopt.
state::DbConnectionProfile profile(const std::string& id, const std::string& name,
                                   std::optional<std::string> database,
                                   std::optional<DbClientType> client, int port = 5432) {
  const auto when = async::FakeClock::defaultStart() - std::chrono::hours(24);
  return state::DbConnectionProfile{
      id, name, DatabaseType::postgreSql, port, std::move(database), "svc", client, when, when};
}

class DatabaseConnectionPanelTest : public ToolDialogTest {
 protected:
  // Queues the native replies a connect needs. Two clients are available, the tunnel's local port
  // is 41000, and the launch reports DBeaver without a fallback. An empty list makes the panel
  // find no clients.
  void program(std::vector<DbClientType> clients = {DbClientType::dBeaver,
                                                    DbClientType::mySqlWorkbench}) {
    answer("getAvailableClientsForDbType", wire::makeList(std::move(clients)));
    answer("startConnection", uint16_t{41000});
    answer("launchDb", DbLaunchResult{DbClientType::dBeaver, false});
  }

  // Writes each profile as JSON text under the profiles key. Tests call it before open() so the
  // panel finds them when it loads.
  void storeProfiles(const std::vector<state::DbConnectionProfile>& profiles) {
    std::vector<std::string> texts;
    for (const state::DbConnectionProfile& p : profiles) texts.push_back(p.toJson().dump());
    store_.put(plugins::preference_keys::kDbConnectionProfiles, texts);
  }

  void open() {
    // The panel is opened for instance db-vm in proj-a, zone us-central1-a, and settle() lets it
    // build before the test looks for widgets.
    async::spawn(showDatabaseConnectionPanel(context(), {"proj-a", "us-central1-a", "db-vm"}));
    settle();
  }

  void choose(const std::string& name) {
    // Type, client and custom-port widgets are all toggle buttons, and a chip counts as chosen
    // when it is active.
    auto* chip = dynamic_cast<Gtk::ToggleButton*>(byName(name));
    ASSERT_NE(chip, nullptr) << name;
    chip->set_active(true);
    settle();
  }
  bool chosen(const std::string& name) {
    auto* chip = dynamic_cast<Gtk::ToggleButton*>(byName(name));
    return chip != nullptr && chip->get_active();
  }
  void tickCustomPort(bool ticked) {
    dynamic_cast<Gtk::CheckButton*>(byName("database-custom-port"))->set_active(ticked);
    settle();
  }
  bool portEditable() { return byName("database-port")->is_sensitive(); }

  void showTab(int page) {
    dynamic_cast<Gtk::Notebook*>(byName("database-tabs"))->set_current_page(page);
    settle();
  }

  // The settings of launch call `index`.
  DbConnectionSettings launched(int index = 0) {
    // sent decodes the arguments of the index-th call; launchDb's only argument is the settings.
    return std::get<0>(sent<DbConnectionSettings>("launchDb", index));
  }
  int tunnelPort(int index = 0) {
    // startConnection's arguments are project, zone, instance and remote port, so element 3 is the
    // port.
    return std::get<3>(
        sent<std::string, std::string, std::string, uint16_t>("startConnection", index));
  }

  std::vector<state::DbConnectionProfile> profiles() {
    return container().read(state::dbProfilesProvider);
  }
};

TEST_F(DatabaseConnectionPanelTest, OpensOnMySqlWithItsPortFixedAndAutomaticClientChoice) {
  program();
  open();
  ASSERT_NE(byName("database-connection-panel"), nullptr);
  EXPECT_EQ(textOf("database-title"), "Database Connection");
  EXPECT_EQ(textOf("database-subtitle"), "db-vm");
  EXPECT_TRUE(chosen("database-type-mySql"));
  EXPECT_EQ(textOf("database-port"), "3306");
  EXPECT_EQ(entry("database-port").get_placeholder_text(), "3306");
  EXPECT_FALSE(portEditable());
  EXPECT_TRUE(chosen("database-client-auto"));
  EXPECT_EQ(textOf("database-client-dBeaver"), "DBeaver");
  EXPECT_EQ(textOf("database-client-mySqlWorkbench"), "MySQL Workbench");
  // The client list is asked for the type on screen, MySQL.
  EXPECT_EQ(std::get<0>(sent<DatabaseType>("getAvailableClientsForDbType")), DatabaseType::mySql);
}

TEST_F(DatabaseConnectionPanelTest, EachTypeBringsItsDefaultPortAndTheClientChoiceStartsOver) {
  program();
  open();
  // A specific client is chosen first, so the switch back to automatic on each type change can be
  // seen.
  choose("database-client-dBeaver");
  // MySQL comes last, so the loop also covers going back to the type the panel opened on.
  const std::vector<std::pair<std::string, std::string>> cases = {{"postgreSql", "5432"},
                                                                  {"sqlServer", "1433"},
                                                                  {"redis", "6379"},
                                                                  {"mongoDb", "27017"},
                                                                  {"mySql", "3306"}};
  for (const auto& [type, port] : cases) {
    SCOPED_TRACE(type);
    choose("database-type-" + type);
    EXPECT_EQ(textOf("database-port"), port);
    EXPECT_EQ(entry("database-port").get_placeholder_text(), port);
    EXPECT_TRUE(chosen("database-client-auto"));
  }
}

TEST_F(DatabaseConnectionPanelTest, ACustomPortStaysEditableAcrossTypesUntilUnticked) {
  program();
  open();
  tickCustomPort(true);
  EXPECT_TRUE(portEditable());
  // A type change still writes the new type's default over the typed port; only the editability
  // survives.
  entry("database-port").set_text("15432");
  choose("database-type-redis");
  EXPECT_EQ(textOf("database-port"), "6379");
  EXPECT_TRUE(portEditable());
  // Typed again so the untick below has to put the default back.
  entry("database-port").set_text("15432");
  tickCustomPort(false);
  EXPECT_EQ(textOf("database-port"), "6379");
  EXPECT_FALSE(portEditable());
}

TEST_F(DatabaseConnectionPanelTest, ConnectOpensATunnelToThePortAndLaunchesTheChosenClient) {
  program();
  open();
  choose("database-client-mySqlWorkbench");
  // A blank name and an empty username show the difference the settings keep: blank text is passed
  // on, empty text becomes none.
  entry("database-name").set_text(" ");
  entry("database-username").set_text("");
  // This launch reply reports a fallback to DBeaver, which is what the "(fallback)" message below
  // reflects.
  answer("launchDb", DbLaunchResult{DbClientType::dBeaver, true});
  // Holding the tunnel call lets the test read the in-progress message before releaseOne lets it
  // finish.
  core().hold(testing::op("startConnection"));
  press("database-connect");
  EXPECT_EQ(snackbar(), "Creating tunnel to port 3306…");
  core().releaseOne(testing::op("startConnection"));
  ASSERT_TRUE(pumpUntil([&] { return calls("launchDb") == 1; }));
  settle();
  const auto [project, zone, instance, port] =
      sent<std::string, std::string, std::string, uint16_t>("startConnection");
  EXPECT_EQ(project, "proj-a");
  EXPECT_EQ(zone, "us-central1-a");
  EXPECT_EQ(instance, "db-vm");
  EXPECT_EQ(port, 3306);
  const DbConnectionSettings settings = launched();
  EXPECT_EQ(settings.dbType, DatabaseType::mySql);
  EXPECT_EQ(settings.host, "127.0.0.1");
  EXPECT_EQ(settings.port, 41000);
  EXPECT_EQ(settings.databaseName, " ") << "a blank is sent as it is";
  EXPECT_EQ(settings.username, std::nullopt) << "an empty field is none";
  EXPECT_EQ(settings.instanceName, "db-vm");
  EXPECT_EQ(settings.preferredClient, DbClientType::mySqlWorkbench);
  EXPECT_EQ(snackbar(), "Launched DBeaver (fallback)");
  EXPECT_EQ(calls("stopConnection"), 0) << "the tunnel stays open";
}

struct PortCase {
  const char* typed;
  // Zero marks a port the panel refuses, since no accepted case uses it.
  int expected;  // 0: refused
};

TEST_F(DatabaseConnectionPanelTest, TheTypedPortIsUsedWhenItIsATcpPortAndTheDefaultWhenNotANumber) {
  program();
  // Each accepted case closes its tunnel at the end of its turn, which needs a stopConnection
  // reply.
  core().replyUnit(testing::op("stopConnection"));
  core().hold(testing::op("startConnection"));
  open();
  tickCustomPort(true);
  // "" and "abc" fall back to MySQL's 3306. 65535 is the highest accepted port, and "0", "70000"
  // and "-5" are refused.
  const std::vector<PortCase> cases = {{"15432", 15432}, {"", 3306}, {"abc", 3306},
                                       {"65535", 65535}, {"0", 0},   {"70000", 0},
                                       {"-5", 0}};
  for (const PortCase& c : cases) {
    SCOPED_TRACE(c.typed);
    // Hiding the snackbar stops an earlier case's message from being read as this case's.
    root().snackbars().hide();
    // The count before the press makes each check relative, and tunnelPort(tunnels) reads exactly
    // this case's call.
    const int tunnels = calls("startConnection");
    entry("database-port").set_text(c.typed);
    press("database-connect");
    if (c.expected == 0) {
      EXPECT_EQ(textOf("database-port-problem"), "The port must be a number from 1 to 65535");
      EXPECT_EQ(snackbar(), "");
      EXPECT_EQ(calls("startConnection"), tunnels);
    } else {
      EXPECT_EQ(snackbar(), "Creating tunnel to port " + std::to_string(c.expected) + "…");
      ASSERT_TRUE(pumpUntil([&] { return calls("startConnection") == tunnels + 1; }));
      EXPECT_EQ(tunnelPort(tunnels), c.expected);
      core().releaseOne(testing::op("startConnection"));
    }
    // The next case may only press once the button is enabled again.
    ASSERT_TRUE(pumpUntil([&] { return byName("database-connect")->is_sensitive(); }));
    // Closed again, as in the tunnel manager: an open tunnel to the port would be used again.
    if (c.expected != 0) {
      // Disconnecting through the holder clears the tunnel record, so the next accepted port opens
      // a new tunnel instead of reusing this one.
      auto closed = container()
                        .notifier(state::activeConnectionsProvider)
                        .disconnect({"proj-a", "us-central1-a", "db-vm"}, c.expected);
      ASSERT_TRUE(pumpUntil([&] { return closed.isReady(); }));
    }
  }
}

TEST_F(DatabaseConnectionPanelTest, AnOpenTunnelToThePortIsUsedAgainAndStaysAfterAFailedLaunch) {
  program();
  open();
  // The first connect opens a tunnel to 3306 and launches successfully.
  press("database-connect");
  ASSERT_TRUE(pumpUntil([&] { return calls("launchDb") == 1; }));
  // Dropping the queued success makes the native error the next launch reply.
  core().clearReplies(testing::op("launchDb"));
  core().replyNativeError(testing::op("launchDb"), "No client for MySQL databases is installed");
  press("database-connect");
  ASSERT_TRUE(pumpUntil([&] {
    return snackbar() == "Connection failed: No client for MySQL databases is installed";
  })) << snackbar();
  // The second connect reuses the open tunnel, so only one tunnel call is made, and it stays
  // listed after the failed launch.
  EXPECT_EQ(calls("startConnection"), 1);
  EXPECT_EQ(calls("stopConnection"), 0) << "the tunnel was there before this launch";
  EXPECT_EQ(container().read(state::activeConnectionsProvider).size(), 1u);
}

// The native core launches only a client it finds installed: with none, a launch could only fail.
TEST_F(DatabaseConnectionPanelTest, WithoutClientsForTheTypeItWarnsAndLaunchesNothing) {
  program({});
  open();
  choose("database-type-redis");
  EXPECT_EQ(textOf("database-no-clients-text"),
            "No compatible clients found for Redis.\nPlease install one of the supported clients.");
  EXPECT_EQ(byName("database-client-auto"), nullptr);
  EXPECT_FALSE(byName("database-connect")->is_sensitive());
  // Activating the insensitive button directly checks that even a forced press starts neither a
  // tunnel nor a launch.
  byName("database-connect")->activate();
  settle();
  EXPECT_EQ(calls("startConnection"), 0);
  EXPECT_EQ(calls("launchDb"), 0);
}

// Here no tunnel existed before the press, so a failed launch stops the one it opened and leaves
// no active connection.
TEST_F(DatabaseConnectionPanelTest, AClientThatDoesNotStartIsToldAndItsTunnelClosed) {
  program();
  core().replyUnit(testing::op("stopConnection"));
  core().clearReplies(testing::op("launchDb"));
  core().replyNativeError(testing::op("launchDb"), "No client for MySQL databases is installed");
  open();
  press("database-connect");
  ASSERT_TRUE(pumpUntil([&] {
    return snackbar() == "Connection failed: No client for MySQL databases is installed";
  })) << snackbar();
  EXPECT_TRUE(pumpUntil([&] { return calls("stopConnection") == 1; }))
      << "the tunnel opened for the client is left open";
  EXPECT_TRUE(container().read(state::activeConnectionsProvider).empty());
  EXPECT_TRUE(byName("database-connect")->is_sensitive());
}

TEST_F(DatabaseConnectionPanelTest, AFailedTunnelIsReportedAndTheButtonComesBack) {
  program();
  core().clearReplies(testing::op("startConnection"));
  // The tunnel fails with kind "permission_denied"; the snackbar below shows the panel's own
  // message for that kind, not the gcloud text.
  core().replyTunnelFailure(
      testing::op("startConnection"), "permission_denied",
      "ERROR: (gcloud.compute.start-iap-tunnel) Error while connecting [4033: 'not authorized'].");
  core().hold(testing::op("startConnection"));
  open();
  press("database-connect");
  EXPECT_EQ(snackbar(), "Creating tunnel to port 3306…");
  // While the tunnel call is held, the button reads "Connecting…" and is disabled.
  EXPECT_EQ(textOf("database-connect"), "Connecting…");
  EXPECT_FALSE(byName("database-connect")->is_sensitive());
  core().releaseOne(testing::op("startConnection"));
  ASSERT_TRUE(pumpUntil([&] {
    return snackbar() == "Connection failed: Access denied. Check your GCP permissions.";
  })) << snackbar();
  EXPECT_EQ(textOf("database-connect"), "Connect & Launch");
  EXPECT_TRUE(byName("database-connect")->is_sensitive());
  EXPECT_EQ(calls("launchDb"), 0);
}

TEST_F(DatabaseConnectionPanelTest, TheEntriesAreTakenWhenConnectIsPressed) {
  program();
  core().hold(testing::op("startConnection"));
  open();
  choose("database-type-postgreSql");
  entry("database-name").set_text("orders");
  press("database-connect");
  // Changes made while the tunnel is pending must not reach the launch, which keeps the PostgreSQL
  // type and the name "orders".
  choose("database-type-mongoDb");
  entry("database-name").set_text("other");
  core().releaseOne(testing::op("startConnection"));
  ASSERT_TRUE(pumpUntil([&] { return calls("launchDb") == 1; }));
  EXPECT_EQ(launched().dbType, DatabaseType::postgreSql);
  EXPECT_EQ(launched().databaseName, "orders");
}

TEST_F(DatabaseConnectionPanelTest, SavingStoresTheTrimmedNameAndTheEntries) {
  program();
  open();
  // Activating the empty name field tries a save; the refusal appears under the field, not as a
  // snackbar.
  entry("database-profile-name").activate();
  EXPECT_EQ(textOf("database-profile-name-problem"), "Please enter a profile name")
      << "Enter in the name field saves, and the refusal is said under the field";
  EXPECT_EQ(snackbar(), "");
  choose("database-type-postgreSql");
  tickCustomPort(true);
  // 99999 is out of range, so this save is refused and nothing is stored.
  entry("database-port").set_text("99999");
  entry("database-profile-name").set_text("  Prod  ");
  press("database-save-profile");
  EXPECT_EQ(textOf("database-port-problem"), "The port must be a number from 1 to 65535");
  EXPECT_TRUE(profiles().empty());

  entry("database-port").set_text("15432");
  entry("database-username").set_text("svc");
  choose("database-client-dBeaver");
  press("database-save-profile");
  ASSERT_TRUE(pumpUntil([&] { return snackbar() == "Profile \"Prod\" saved"; }));
  ASSERT_EQ(profiles().size(), 1u);
  const state::DbConnectionProfile saved = profiles().front();
  EXPECT_EQ(saved.name, "Prod");
  EXPECT_EQ(saved.databaseType, DatabaseType::postgreSql);
  EXPECT_EQ(saved.remotePort, 15432);
  // The empty database field is stored as none, the surrounding spaces of the name are trimmed,
  // and only the name field is cleared after saving.
  EXPECT_EQ(saved.databaseName, std::nullopt);
  EXPECT_EQ(saved.username, "svc");
  EXPECT_EQ(saved.preferredClient, DbClientType::dBeaver);
  EXPECT_EQ(textOf("database-profile-name"), "");
  EXPECT_EQ(textOf("database-username"), "svc") << "the other entries stay";
  EXPECT_TRUE(store_.holds(plugins::preference_keys::kDbConnectionProfiles));
}

TEST_F(DatabaseConnectionPanelTest, ASaveTheStoreDoesNotTakeIsToldAndNothingIsListed) {
  storeProfiles({profile("1", "Orders", std::nullopt, std::nullopt)});
  program();
  open();
  // From here every store write fails; the message names the store's failure, and the typed name
  // stays for another try.
  store_.failWrites(true);
  entry("database-profile-name").set_text("Prod");
  press("database-save-profile");
  ASSERT_TRUE(pumpUntil([&] { return !snackbar().empty(); }));
  EXPECT_EQ(snackbar(), "Could not save profile \"Prod\": the disk is full");
  EXPECT_EQ(textOf("database-profile-name"), "Prod") << "kept for another try";
  showTab(1);
  ASSERT_TRUE(pumpUntil([&] { return byName("database-profile-1") != nullptr; }));
  const std::vector<Gtk::Widget*> cards =
      ui::findAllByStyleClass(*byName("database-saved-profiles-tab"), "tool-card");
  EXPECT_EQ(cards.size(), 1u) << "only what was stored is listed";
  EXPECT_EQ(profiles().size(), 1u);

  // A delete the store does not take is told too, and the card stays.
  press("database-profile-1-delete");
  press("dialog-confirm");
  ASSERT_TRUE(pumpUntil([&] { return snackbar().starts_with("Could not delete the profile: "); }));
  EXPECT_NE(byName("database-profile-1"), nullptr);
}

TEST_F(DatabaseConnectionPanelTest, WithoutProfilesTheSavedTabSaysHowToMakeOne) {
  program();
  open();
  showTab(1);
  EXPECT_NE(byName("database-no-profiles"), nullptr);
  EXPECT_NE(byText("No saved profiles"), nullptr);
  EXPECT_NE(byText("Create a connection and save it as a profile for quick access"), nullptr);
}

TEST_F(DatabaseConnectionPanelTest, ProfileCardsShowTheirTypePortDatabaseAndClient) {
  storeProfiles({profile("1", "Orders", std::string("orders"), DbClientType::pgAdmin),
                 profile("2", "Scratch", std::nullopt, std::nullopt, 15432)});
  program();
  open();
  showTab(1);
  ASSERT_TRUE(pumpUntil([&] { return byName("database-profile-1") != nullptr; }));
  EXPECT_EQ(textOf("database-profile-1-name"), "Orders");
  EXPECT_EQ(textOf("database-profile-1-type"), "PostgreSQL (Port 5432)");
  EXPECT_EQ(textOf("database-profile-1-database"), "Database: orders");
  EXPECT_EQ(textOf("database-profile-1-client"), "Client: pgAdmin 4");
  EXPECT_EQ(textOf("database-profile-2-type"), "PostgreSQL (Port 15432)");
  EXPECT_EQ(byName("database-profile-2-database"), nullptr);
  EXPECT_EQ(textOf("database-profile-2-client"), "Client: Auto");
}

TEST_F(DatabaseConnectionPanelTest, QuickConnectMarksTheProfileUsedThenLaunchesItOnThisVm) {
  storeProfiles({profile("1", "Orders", std::string("orders"), std::nullopt)});
  program();
  answer("launchDb", DbLaunchResult{DbClientType::dBeaver, true});
  open();
  showTab(1);
  ASSERT_TRUE(pumpUntil([&] { return byName("database-profile-1-connect") != nullptr; }));
  // Holding the tunnel call proves lastUsed is written before the tunnel finishes.
  core().hold(testing::op("startConnection"));
  press("database-profile-1-connect");
  ASSERT_TRUE(pumpUntil([&] { return calls("startConnection") == 1; }));
  // lastUsed is stored in the profile time format of the fake clock's current time.
  EXPECT_EQ(profiles().front().lastUsed, state::profileTime(clock_.now())) << "before the tunnel";
  EXPECT_EQ(textOf("database-profile-1-connect"), "...");
  EXPECT_EQ(snackbar(), "Creating tunnel to port 5432…");
  core().releaseOne(testing::op("startConnection"));
  ASSERT_TRUE(pumpUntil([&] { return calls("launchDb") == 1; }));
  settle();
  // Reading only the first three arguments gives the instance, showing the profile is launched on
  // this panel's VM.
  EXPECT_EQ(std::get<2>(sent<std::string, std::string, std::string>("startConnection")), "db-vm");
  EXPECT_EQ(launched().preferredClient, std::nullopt);
  EXPECT_EQ(launched().databaseName, "orders");
  EXPECT_EQ(launched().username, "svc");
  // The launch reply reports a fallback, yet the quick connect's message leaves it out.
  EXPECT_EQ(snackbar(), "Launched DBeaver") << "without saying it was a fallback";
  EXPECT_EQ(textOf("database-profile-1-connect"), "Connect");
}

TEST_F(DatabaseConnectionPanelTest, AStoredPortOutsideTheTcpRangeIsNotLaunched) {
  // A stored port of 70000 is refused at quick connect, before any tunnel call.
  storeProfiles({profile("1", "Odd", std::nullopt, std::nullopt, 70000)});
  program();
  open();
  showTab(1);
  ASSERT_TRUE(pumpUntil([&] { return byName("database-profile-1-connect") != nullptr; }));
  press("database-profile-1-connect");
  EXPECT_EQ(snackbar(), "The port must be a number from 1 to 65535");
  settle();
  EXPECT_EQ(calls("startConnection"), 0);
}

TEST_F(DatabaseConnectionPanelTest, DeletingAProfileAsksFirst) {
  storeProfiles({profile("1", "Orders", std::nullopt, std::nullopt)});
  program();
  open();
  showTab(1);
  ASSERT_TRUE(pumpUntil([&] { return byName("database-profile-1-delete") != nullptr; }));
  press("database-profile-1-delete");
  EXPECT_NE(byText("Are you sure you want to delete \"Orders\"?"), nullptr);
  // Escape closes the confirmation without deleting.
  ui::testing::pressKey(*byName("confirm-dialog"), GDK_KEY_Escape);
  settle();
  EXPECT_EQ(profiles().size(), 1u);
  press("database-profile-1-delete");
  press("dialog-confirm");
  ASSERT_TRUE(pumpUntil([&] { return byName("database-no-profiles") != nullptr; }));
  EXPECT_TRUE(profiles().empty());
}

TEST_F(DatabaseConnectionPanelTest, SpeaksSpanish) {
  useSpanish(true);
  storeProfiles({profile("1", "Orders", std::string("orders"), std::nullopt)});
  // No clients are queued, so the no-clients text appears for the opening type, MySQL.
  program({});
  open();
  EXPECT_EQ(textOf("database-title"), "Conexión a base de datos");
  EXPECT_EQ(textOf("database-tab-new"), "Nueva conexión");
  EXPECT_EQ(textOf("database-tab-saved"), "Perfiles guardados");
  EXPECT_EQ(textOf("database-connect"), "Conectar e iniciar");
  EXPECT_EQ(textOf("database-custom-port"), "Puerto personalizado");
  // Screen readers name the fields by the words beside them.
  EXPECT_EQ(entry("database-port").get_accessible()->get_name(), "Puerto remoto");
  EXPECT_EQ(entry("database-name").get_accessible()->get_name(),
            "Nombre de la base de datos (opcional)");
  EXPECT_EQ(textOf("database-no-clients-text"),
            "No se encontraron clientes compatibles para MySQL.\nInstala uno de los clientes "
            "admitidos.");
  showTab(1);
  ASSERT_TRUE(pumpUntil([&] { return byName("database-profile-1") != nullptr; }));
  EXPECT_EQ(textOf("database-profile-1-type"), "PostgreSQL (Puerto 5432)");
  EXPECT_EQ(textOf("database-profile-1-database"), "Base de datos: orders");
  EXPECT_EQ(textOf("database-profile-1-client"), "Cliente: Automático");
  EXPECT_EQ(textOf("database-profile-1-connect"), "Conectar");
}

TEST_F(DatabaseConnectionPanelTest, AnOpenPanelRewordsItselfWhenTheLanguageChanges) {
  storeProfiles({profile("1", "Orders", std::nullopt, std::nullopt)});
  program();
  open();
  choose("database-type-redis");
  // The language changes while the panel is open with Redis chosen; the texts change and the
  // choice stays.
  useSpanish(true);
  settle();
  EXPECT_EQ(textOf("database-title"), "Conexión a base de datos");
  EXPECT_EQ(textOf("database-tab-new"), "Nueva conexión");
  EXPECT_EQ(textOf("database-client-auto"), "Automático");
  EXPECT_TRUE(chosen("database-type-redis")) << "the entries stay";
  showTab(1);
  ASSERT_TRUE(pumpUntil([&] { return byName("database-profile-1") != nullptr; }));
  EXPECT_EQ(textOf("database-profile-1-client"), "Cliente: Automático");
}

}  // namespace
}  // namespace torvane::app::features::database_connection_panel
