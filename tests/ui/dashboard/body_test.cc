// The dashboard's body follows the CLI status: progress, failure, CLI-missing card, login screen
// or working area, keeping the previous body while the status is found again.
#include <gtest/gtest.h>
#include <gtkmm/label.h>
#include <gtkmm/paned.h>
#include <gtkmm/window.h>

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "app/src/state/accounts/gcloud_status_provider.h"
#include "tests/ui/dashboard/dashboard_fixture.h"

namespace torvane::app::features::dashboard {
namespace {

// The five bodies the dashboard switches between; each test expects exactly one of them shown.
const std::vector<std::string> kBodies = {"status-progress", "status-error", "cli-missing-card",
                                          "login-screen", "working-area"};

// installed and authenticated are the single answers given to the install and sign-in checks; body
// is the widget name that must be the only body shown.
struct StatusCase {
  const char* label;
  bool installed;
  bool authenticated;
  const char* body;
};

void PrintTo(const StatusCase& value, std::ostream* out) {
  *out << value.label;
}

class BodyByStatus : public DashboardTest, public ::testing::WithParamInterface<StatusCase> {};

// Accounts are programmed in every case, though only the signed-in case reaches them.
TEST_P(BodyByStatus, ShowsOnlyTheBodyOfTheLoadedStatus) {
  programStatus({GetParam().installed}, {GetParam().authenticated});
  programAccounts({"a@x.com"});
  showDashboard();
  // Waiting for the expected body first means the status has loaded, so progress is no longer the
  // body shown when the five are compared.
  ASSERT_TRUE(waitFor(GetParam().body));
  for (const std::string& body : kBodies) {
    EXPECT_EQ(shown(body), body == GetParam().body) << body;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, BodyByStatus,
    ::testing::Values(StatusCase{"NotInstalled", false, false, "cli-missing-card"},
                      StatusCase{"InstalledSignedOut", true, false, "login-screen"},
                      StatusCase{"SignedIn", true, true, "working-area"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(DashboardTest, ShowsProgressOnlyUntilTheStatusFirstArrives) {
  // Holding the install check leaves it unanswered, which keeps the progress body visible until
  // releaseOne lets that one call answer.
  core().hold(testing::op("checkGcloudInstalled"));
  programStatus({false}, {false});
  showDashboard();
  EXPECT_TRUE(shown("status-progress"));
  ASSERT_TRUE(core().releaseOne(testing::op("checkGcloudInstalled")));
  ASSERT_TRUE(waitFor("cli-missing-card"));
  EXPECT_FALSE(shown("status-progress"));
}

TEST_F(DashboardTest, AFailedStatusShowsErrorAndTheFailure) {
  showFailedStatus();
  // The failure's message follows an "Error: " prefix.
  EXPECT_EQ(textOf("status-error"), "Error: no CLI");
  for (const char* body : {"status-progress", "cli-missing-card", "login-screen", "working-area"}) {
    EXPECT_FALSE(shown(body)) << body;
  }
}

TEST_F(DashboardTest, TheWorkingAreaHoldsTheTreeAtItsWidthBesideTheWorkspace) {
  programStatus({true}, {true});
  programAccounts({"a@x.com"});
  showDashboard();
  ASSERT_TRUE(waitFor("working-area"));
  EXPECT_TRUE(shown("workspace-panel"));
  EXPECT_EQ(textOf("workspace-empty"), "Choose a project at the top to list its VMs")
      << "no project is chosen yet";
}

TEST_F(DashboardTest, CheckAgainKeepsTheCardUntilTheNewStatusArrives) {
  // The install check answers false first and true on the second call, so Check again leads to the
  // login screen.
  programStatus({false, true}, {false});
  showDashboard();
  ASSERT_TRUE(waitFor("cli-missing-card"));
  core().hold(testing::op("checkGcloudInstalled"));
  press("check-again-button");
  // Two calls: the first load and the one the press started, still held.
  EXPECT_EQ(core().callCount(testing::op("checkGcloudInstalled")), 2);
  EXPECT_TRUE(shown("cli-missing-card"));
  // A re-check keeps the card instead of showing progress; progress appears only before the first
  // status.
  EXPECT_FALSE(shown("status-progress"));
  ASSERT_TRUE(core().releaseOne(testing::op("checkGcloudInstalled")));
  ASSERT_TRUE(waitFor("login-screen"));
  EXPECT_FALSE(shown("cli-missing-card"));
}

TEST_F(DashboardTest, TheCliMissingCardOpensTheInstallPageInTheBrowser) {
  programStatus({false}, {false});
  showDashboard();
  ASSERT_TRUE(waitFor("cli-missing-card"));
  EXPECT_EQ(textOf("cli-install-address"), "https://cloud.google.com/sdk/docs/install");
  // press is given the button's label here instead of a widget name.
  press("Open Instructions in Browser");
  // The address is recorded in openedUrls_, and the card stays shown afterwards.
  EXPECT_EQ(openedUrls_, std::vector<std::string>{"https://cloud.google.com/sdk/docs/install"});
  EXPECT_TRUE(shown("cli-missing-card"));
}

TEST_F(DashboardTest, TheCliMissingCardSpeaksSpanish) {
  useSpanish(true);
  programStatus({false}, {false});
  showDashboard();
  ASSERT_TRUE(waitFor("cli-missing-card"));
  EXPECT_TRUE(byText("Se requiere Google Cloud CLI"));
  EXPECT_TRUE(byText("Comprobar de nuevo"));
  EXPECT_TRUE(byText("Abrir instrucciones en el navegador"));
}

TEST_F(DashboardTest, ASuccessfulLoginFindsTheStatusAgainAndShowsTheWorkingArea) {
  // The sign-in check answers false and then true: a successful login makes the status be checked
  // again, and that second answer brings the working area.
  programStatus({true}, {false, true});
  programAccounts({"a@x.com"});
  // The login call is held so that its reply can be set after the press and released at a chosen
  // moment.
  core().hold(testing::op("gcloudLogin"));
  showDashboard();
  ASSERT_TRUE(waitFor("login-screen"));
  press("login-button");
  EXPECT_EQ(snackbar(), "Launching browser for login…");
  core().replyValue(testing::op("gcloudLogin"), true);
  ASSERT_TRUE(core().releaseOne(testing::op("gcloudLogin")));
  ASSERT_TRUE(waitFor("working-area"));
  EXPECT_TRUE(waitFor("action-account"));
  EXPECT_TRUE(shown("action-logout"));
  // The launch message is still the snackbar's text; reaching the working area does not replace
  // it.
  EXPECT_EQ(snackbar(), "Launching browser for login…");
}

TEST_F(DashboardTest, AFailedLoginIsShownAndTheLoginScreenStays) {
  programStatus({true}, {false});
  core().replyNativeError(testing::op("gcloudLogin"), "browser closed");
  showDashboard();
  ASSERT_TRUE(waitFor("login-screen"));
  press("login-button");
  ASSERT_TRUE(pumpUntil([&] { return snackbar() == "Login Failed: browser closed"; }));
  EXPECT_TRUE(shown("login-screen"));
  // One sign-in check only: a failed login does not check the status again.
  EXPECT_EQ(core().callCount(testing::op("checkGcloudAuth")), 1);
}

// A double press, or a press while the browser is still open, must not start a second CLI sign-in.
TEST_F(DashboardTest, ALoginUnderWayIsShownAndAnotherPressStartsNoSecondOne) {
  programStatus({true}, {false});
  core().replyNativeError(testing::op("gcloudLogin"), "browser closed");
  core().hold(testing::op("gcloudLogin"));
  showDashboard();
  ASSERT_TRUE(waitFor("login-screen"));
  press("login-button");
  ASSERT_TRUE(waitFor("login-progress"));
  EXPECT_TRUE(byText("Waiting for the sign-in in your browser…"));
  // The button is made insensitive while the sign-in runs, so the second press below cannot start
  // another call.
  EXPECT_FALSE(byName("login-button")->is_sensitive());
  press("login-button");
  settle();
  EXPECT_EQ(core().callCount(testing::op("gcloudLogin")), 1);
  ASSERT_TRUE(core().releaseOne(testing::op("gcloudLogin")));
  // Once released, the held call answers with the error programmed before it.
  ASSERT_TRUE(pumpUntil([&] { return snackbar() == "Login Failed: browser closed"; }));
  EXPECT_FALSE(shown("login-progress"));
  EXPECT_TRUE(byName("login-button")->is_sensitive()) << "a new sign-in can be started";
}

TEST_F(DashboardTest, ALongLoginFailureKeepsTheSnackbarToItsCauseWithTheWholeTextUnderDetails) {
  programStatus({true}, {false});
  // What the CLI prints when the browser sign-in fails: paragraphs and an address with no spaces.
  std::string failure = "ERROR: (gcloud.auth.login) There was a problem with web authentication.";
  // Eight repeated paragraphs make the text far longer than the snackbar can show.
  for (int i = 0; i < 8; ++i) failure += "\nGo to the following link in your browser and retry.";
  failure +=
      "\nhttps://accounts.google.com/o/oauth2/auth?response_type=code&client_id=32555940559"
      ".apps.googleusercontent.com&redirect_uri=http%3A%2F%2Flocalhost%3A8085%2F&scope=openid"
      "%20https%3A%2F%2Fwww.googleapis.com%2Fauth%2Fcloud-platform&state=abcdefghijklmnop";
  core().replyNativeError(testing::op("gcloudLogin"), failure);
  showDashboard();
  ASSERT_TRUE(waitFor("login-screen"));
  press("login-button");
  ASSERT_TRUE(pumpUntil([&] { return snackbar().starts_with("Login Failed: "); }));
  // The snackbar keeps only the cause, with the CLI's "ERROR: (...)" prefix and everything after
  // the first line dropped.
  EXPECT_EQ(snackbar(), "Login Failed: There was a problem with web authentication.");
  auto* text = dynamic_cast<Gtk::Label*>(byName("snackbar-text"));
  ASSERT_NE(text, nullptr);
  EXPECT_LE(text->get_layout()->get_line_count(), 3);
  Gtk::Widget* snackbar = byName("snackbar");
  ASSERT_NE(snackbar, nullptr);
  // Under a fifth of the window's height: in an 800 px window, less than 160 px.
  EXPECT_LT(snackbar->get_allocated_height() * 5, root().get_allocated_height());
  EXPECT_LE(snackbar->get_allocated_width(), root().get_allocated_width());
  press("Details");
  ASSERT_TRUE(pumpUntil([&] { return byName("failure-details") != nullptr; }));
  // Details shows the whole text, unchanged.
  EXPECT_EQ(textOf("failure-text"), failure) << "the CLI's whole text is one step away";
}

TEST_F(DashboardTest, ALoginFailureAfterTheDashboardWentAwayShowsNothing) {
  programStatus({true}, {false});
  core().replyNativeError(testing::op("gcloudLogin"), "browser closed");
  core().hold(testing::op("gcloudLogin"));
  showDashboard();
  ASSERT_TRUE(waitFor("login-screen"));
  press("login-button");
  // The dashboard goes away while the login is still held, so its failure arrives with no
  // dashboard to show it.
  removeDashboard();
  ASSERT_TRUE(core().releaseOne(testing::op("gcloudLogin")));
  settle();
  // The check passes whatever else the snackbar says, as long as it has no login failure.
  EXPECT_EQ(snackbar().find("Login Failed"), std::string::npos);
}

TEST_F(DashboardTest, TheLoginScreenSpeaksSpanish) {
  useSpanish(true);
  programStatus({true}, {false});
  core().replyNativeError(testing::op("gcloudLogin"), "x");
  showDashboard();
  ASSERT_TRUE(waitFor("login-screen"));
  EXPECT_EQ(textOf("login-button"), "Iniciar sesión en Google Cloud");
  press("login-button");
  // The Spanish prefix "Error al iniciar sesión: " takes the place of "Login Failed: ".
  ASSERT_TRUE(pumpUntil([&] { return snackbar() == "Error al iniciar sesión: x"; }));
}

// The tree's rows ("TERMINATED • n2-standard-4") need more than its first width: the user drags
// the divider, and the next dashboard opens as wide.
TEST_F(DashboardTest, TheTreeWidensByItsDividerAndKeepsItsWidth) {
  showSignedIn({"a@x.com"});
  auto* area = dynamic_cast<Gtk::Paned*>(byName("working-area"));
  ASSERT_NE(area, nullptr);
  auto* window = dynamic_cast<Gtk::Window*>(area->get_toplevel());
  // The window is enlarged so the paned is wide enough to keep the positions below; pumpUntil
  // waits until its allocation is over 1000 px.
  window->resize(1280, 800);
  ASSERT_TRUE(pumpUntil([&] { return area->get_allocated_width() > 1000; }));
  EXPECT_EQ(area->get_position(), 300) << "the width it starts with";
  // Where a drag of the divider leaves it, in steps as the pointer moves.
  for (const int step : {320, 360, 420}) area->set_position(step);
  settle();
  const int widened = area->get_position();
  EXPECT_EQ(widened, 420);
  // The width is stored only once the divider rests: nothing right after the steps, then the final
  // 420 as an int64 after one second of fake clock.
  EXPECT_FALSE(store_.holds("resource_tree_width")) << "saved once the divider rests";
  clock_.advance(std::chrono::seconds(1));
  settle();
  EXPECT_EQ(store_.stored("resource_tree_width"),
            services::Preferences::Value(std::int64_t{widened}));

  removeDashboard();
  // A new dashboard reads the stored width, so its divider opens at 420 and not at 300.
  showDashboard();
  ASSERT_TRUE(waitFor("working-area"));
  area = dynamic_cast<Gtk::Paned*>(byName("working-area"));
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->get_position(), widened);
}

}  // namespace
}  // namespace torvane::app::features::dashboard
