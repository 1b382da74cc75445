// The title bar: which actions show in which status, the account chip's forms, the tunnel badge
// and the auto-refresh toggle.
#include <gtest/gtest.h>
#include <gtkmm/image.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/src/features/dashboard/account_chip.h"
#include "app/src/state/instances/auto_refresh.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "tests/fixtures/main_loop/await_future.h"
#include "tests/ui/dashboard/dashboard_fixture.h"

namespace torvane::app::features::dashboard {
namespace {

// Names a title-bar action and the tooltip it should carry in English and in Spanish.
struct AlwaysShownAction {
  const char* name;
  const char* english;
  const char* spanish;
};

// The actions expected to be visible, sensitive and labelled in every status, including before the
// CLI check ends.
const std::vector<AlwaysShownAction> kAlwaysShown = {
    {"action-tunnel-manager", "Tunnel Manager", "Gestor de túneles"},
    {"action-auto-refresh", "Enable auto-refresh", "Habilitar actualización automática"},
    {"action-history", "Connection History", "Historial de conexiones"},
    {"action-export-logs", "Export Logs", "Exportar registros"},
    {"action-settings", "Settings", "Configuración"},
    {"action-add-instance", "Add Instance Manually", "Añadir instancia manualmente"},
    {"action-about", "About", "Acerca de"},
};

// The order of these values must match the names in nameOf, which indexes its array by the enum's
// value.
enum class Status { loading, failed, notInstalled, signedOut, signedIn };

class ActionsByStatus : public DashboardTest, public ::testing::WithParamInterface<Status> {
 protected:
  void showIn(Status status) {
    switch (status) {
      case Status::loading:
        // Holding the install check keeps the status pending, so the dashboard stays on its
        // progress indicator.
        core().hold(testing::op("checkGcloudInstalled"));
        showDashboard();
        ASSERT_TRUE(shown("status-progress"));
        break;
      case Status::failed:
        showFailedStatus();
        break;
      case Status::notInstalled:
        programStatus({false}, {false});
        showDashboard();
        ASSERT_TRUE(waitFor("cli-missing-card"));
        break;
      case Status::signedOut:
        programStatus({true}, {false});
        showDashboard();
        ASSERT_TRUE(waitFor("login-screen"));
        break;
      case Status::signedIn:
        showSignedIn({"a@x.com"});
        break;
    }
  }
};

TEST_P(ActionsByStatus, AccountActionsOnlyWhenSignedInTheOthersAlways) {
  showIn(GetParam());
  const bool signedIn = GetParam() == Status::signedIn;
  // Account and logout appear exactly when signed in, so each status checks both the shown and the
  // hidden case.
  EXPECT_EQ(shown("action-account"), signedIn);
  EXPECT_EQ(shown("action-logout"), signedIn);
  for (const AlwaysShownAction& action : kAlwaysShown) {
    ASSERT_TRUE(shown(action.name)) << action.name;
    // Dereferenced only after the ASSERT above has confirmed the widget is shown.
    EXPECT_TRUE(byName(action.name)->get_sensitive()) << action.name;
    EXPECT_EQ(tooltipOf(action.name), action.english);
  }
}

const char* nameOf(Status status) {
  static const char* const kNames[] = {"Loading", "Failed", "NotInstalled", "SignedOut",
                                       "SignedIn"};
  // Indexes by enum value: Status::signedOut is 3 and gives "SignedOut".
  return kNames[static_cast<int>(status)];
}

void PrintTo(Status status, std::ostream* out) {
  *out << nameOf(status);
}

// Gives each instantiated test its suffix, such as
// "Statuses/ActionsByStatus.AccountActionsOnlyWhenSignedInTheOthersAlways/SignedOut".
std::string statusName(const ::testing::TestParamInfo<Status>& info) {
  return nameOf(info.param);
}

INSTANTIATE_TEST_SUITE_P(Statuses, ActionsByStatus,
                         ::testing::Values(Status::loading, Status::failed, Status::notInstalled,
                                           Status::signedOut, Status::signedIn),
                         statusName);

TEST_F(DashboardTest, TheTitleBarSpeaksSpanish) {
  useSpanish(true);
  showSignedIn({"a@x.com"});
  EXPECT_EQ(tooltipOf("action-logout"), "Cerrar sesión");
  for (const AlwaysShownAction& action : kAlwaysShown) {
    EXPECT_EQ(tooltipOf(action.name), action.spanish);
  }
  EXPECT_EQ(textOf("app-name"), "Torvane");
  EXPECT_TRUE(shown("app-logo"));
}

TEST_F(DashboardTest, TheAccountActionsGoAwayWhenTheStatusTurnsSignedOut) {
  // The sign-in check is programmed to answer true and then false, so the first check shows the
  // signed-in dashboard and the one after the invalidation shows the login screen.
  programStatus({true}, {true, false});
  programAccounts({"a@x.com"});
  showDashboard();
  ASSERT_TRUE(waitFor("action-account"));
  // Invalidating the status provider makes it check again, and that check reports signed out.
  container().invalidate(state::gcloudStatusProvider);
  ASSERT_TRUE(waitFor("login-screen"));
  EXPECT_FALSE(shown("action-account"));
  EXPECT_FALSE(shown("action-logout"));
}

// The e-mail, the pill and the icon's colour for a number of accounts.
struct ChipCase {
  // Names the case for printing and for the test name.
  const char* label;
  std::vector<std::string> accounts;
  std::string shownEmail;
  // The expected text of the count pill; nullopt means the pill must be hidden.
  std::optional<std::string> pill;
};

void PrintTo(const ChipCase& value, std::ostream* out) {
  *out << value.label;
}

class AccountChipForms : public DashboardTest, public ::testing::WithParamInterface<ChipCase> {};

TEST_P(AccountChipForms, ShowTheShortenedEmailAndTheOtherAccounts) {
  showSignedIn(GetParam().accounts);
  EXPECT_EQ(textOf("account-chip-email"), GetParam().shownEmail);
  EXPECT_EQ(shown("account-count-pill"), GetParam().pill.has_value());
  if (GetParam().pill) {
    EXPECT_EQ(textOf("account-count-pill"), *GetParam().pill);
  }
  // The blue hue is expected exactly in the cases that show a pill.
  EXPECT_EQ(hasStyleClass("account-chip-icon", "hue-blue"), GetParam().pill.has_value())
      << "the icon turns blue beside other accounts";
  // While the chip shows an e-mail, the account action carries no tooltip.
  EXPECT_EQ(tooltipOf("action-account"), "");
}

// 16 letters plus "@mail.com" make 25 characters; k26 has one more letter. Cut to 23 characters,
// k26 keeps "abcdefghijklmnopq@mail." and the added "..." gives the four dots expected above.
const std::string k25 = "abcdefghijklmnop@mail.com";
const std::string k26 = "abcdefghijklmnopq@mail.com";

INSTANTIATE_TEST_SUITE_P(
    Accounts, AccountChipForms,
    ::testing::Values(
        ChipCase{"OneAccountOf25Characters", {k25}, k25, std::nullopt},
        ChipCase{"TwoAccountsOf26Characters", {k26, "b@x.com"}, "abcdefghijklmnopq@mail....", "+1"},
        ChipCase{"FiveAccounts",
                 {"a@x.com", "b@x.com", "c@x.com", "d@x.com", "e@x.com"},
                 "a@x.com",
                 "+4"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ShortenedEmail, KeepsTwentyFiveCharactersAndCutsLongerToTwentyThree) {
  EXPECT_EQ(k25.size(), 25u);
  EXPECT_EQ(shortenedEmail(k25), k25);
  EXPECT_EQ(shortenedEmail(k26), k26.substr(0, 23) + "...");
  // An empty address stays empty rather than becoming "...".
  EXPECT_EQ(shortenedEmail(""), "");
}

TEST(ShortenedEmail, CountsCharactersNotBytes) {
  // 25 characters, 28 bytes: shown whole.
  const std::string accented = "jos\u00e9.mu\u00f1oz.gr@\u00e9xample.com";
  EXPECT_EQ(shortenedEmail(accented), accented);
  // 26 characters: the first 23 whole characters are kept.
  EXPECT_EQ(shortenedEmail("\u00e9" + accented), "\u00e9jos\u00e9.mu\u00f1oz.gr@\u00e9xample....");
}

TEST_F(DashboardTest, WithoutAnActiveAccountTheChipIsAnIconWithALoadingOrManageTooltip) {
  programStatus({true}, {true});
  // Two accounts with no active one, so the chip has no e-mail to show.
  programAccounts({"a@x.com", "b@x.com"}, std::nullopt);
  // Holding the account listing keeps the chip in its loading form until it is released below.
  core().hold(testing::op("listGcloudAccounts"));
  showDashboard();
  ASSERT_TRUE(waitFor("action-account"));
  EXPECT_EQ(tooltipOf("action-account"), "Loading accounts…");
  EXPECT_FALSE(shown("account-chip-email"));
  ASSERT_TRUE(core().releaseOne(testing::op("listGcloudAccounts")));
  ASSERT_TRUE(pumpUntil([&] { return tooltipOf("action-account") == "Manage Accounts"; }));
  EXPECT_FALSE(shown("account-chip-email"));
  EXPECT_FALSE(shown("account-count-pill"));
}

TEST_F(DashboardTest, TheTunnelBadgeFollowsTheTableLive) {
  programStatus({true}, {false});
  showDashboard();
  ASSERT_TRUE(waitFor("login-screen"));
  EXPECT_FALSE(shown("tunnel-badge"));

  openTunnels({{"web-1", 40001}, {"web-2", 40002}, {"web-3", 40003}, {"web-4", 0}});
  // Three opened, the fourth failed: four entries, one in error.
  EXPECT_EQ(textOf("tunnel-badge"), "4");
  EXPECT_TRUE(hasStyleClass("tunnel-badge", "badge-error"));
  EXPECT_FALSE(hasStyleClass("tunnel-badge", "badge-ok"));

  // The stop reply is programmed before the disconnect so that its stop call is answered; removing
  // the failed web-4 entry leaves three healthy ones.
  core().replyUnit(testing::op("stopConnection"));
  torvane::testing::awaitFuture(container()
                                    .notifier(state::activeConnectionsProvider)
                                    .disconnect({"proj-a", "zone-a", "web-4"}, 22));
  settle();
  EXPECT_EQ(textOf("tunnel-badge"), "3");
  EXPECT_TRUE(hasStyleClass("tunnel-badge", "badge-ok"));
  EXPECT_FALSE(hasStyleClass("tunnel-badge", "badge-error"));

  torvane::testing::awaitFuture(
      container().notifier(state::activeConnectionsProvider).disconnectAll());
  settle();
  EXPECT_FALSE(shown("tunnel-badge"));
}

TEST_F(DashboardTest, TheAutoRefreshToggleAnnouncesAndRedrawsEachPress) {
  // Not-installed status is enough: the toggle works outside sign-in.
  programStatus({false}, {false});
  showDashboard();
  EXPECT_FALSE(hasStyleClass("auto-refresh-icon", "auto-refresh-on"));

  press("action-auto-refresh");
  // State, snackbar and tooltip are read straight after the press, with no pumping in between.
  EXPECT_TRUE(container().read(state::autoRefreshProvider).enabled);
  EXPECT_EQ(snackbar(), "Auto-refresh enabled (30s interval)");
  EXPECT_EQ(tooltipOf("action-auto-refresh"), "Auto-refresh enabled (30s)");
  EXPECT_TRUE(hasStyleClass("auto-refresh-icon", "auto-refresh-on"));

  press("action-auto-refresh");
  EXPECT_FALSE(container().read(state::autoRefreshProvider).enabled);
  EXPECT_EQ(snackbar(), "Auto-refresh disabled");
  EXPECT_EQ(tooltipOf("action-auto-refresh"), "Enable auto-refresh");
  EXPECT_FALSE(hasStyleClass("auto-refresh-icon", "auto-refresh-on"));
  auto* icon = dynamic_cast<Gtk::Image*>(byName("auto-refresh-icon"));
  ASSERT_NE(icon, nullptr);
  // The icon name is the same in both states; only the "auto-refresh-on" style class marks the
  // enabled one.
  EXPECT_EQ(icon->property_icon_name().get_value(), "view-refresh-symbolic");

  // Its snackbars stay two seconds.
  clock_.advance(std::chrono::milliseconds(1900));
  settle();
  EXPECT_EQ(snackbar(), "Auto-refresh disabled");
  clock_.advance(std::chrono::milliseconds(200));
  settle();
  EXPECT_EQ(snackbar(), "");
}

TEST_F(DashboardTest, TheAutoRefreshToggleSpeaksSpanish) {
  useSpanish(true);
  programStatus({false}, {false});
  showDashboard();
  press("action-auto-refresh");
  EXPECT_EQ(snackbar(), "Actualización automática activada (intervalo de 30s)");
  EXPECT_EQ(tooltipOf("action-auto-refresh"), "Actualización automática activada (30s)");
  press("action-auto-refresh");
  EXPECT_EQ(snackbar(), "Actualización automática desactivada");
}

}  // namespace
}  // namespace torvane::app::features::dashboard
