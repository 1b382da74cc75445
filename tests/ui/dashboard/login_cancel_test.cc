// A browser sign-in under way is ended by the user from the login screen: the native core is
// asked to end that very sign-in, and the screen goes back to its button with no failure shown.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/dashboard/dashboard_fixture.h"

namespace torvane::app::features::dashboard {
namespace {

struct CancelCase {
  const char* label;
  // Pressed while the sign-in waits, with the keyboard on "login-cancel".
  guint key;
  // The ended CLI's call answers as a failure rather than "not signed in".
  bool answeredAsFailure;
};

void PrintTo(const CancelCase& value, std::ostream* out) {
  *out << value.label;
}

class LoginScreenKeys : public DashboardTest {
 protected:
  // Presses `key` on the login button, as a user who tabbed to it does.
  void pressOnTheLoginButton(guint key) {
    Gtk::Widget& button = *byName("login-button");
    ASSERT_TRUE(ui::testing::focusOn(button));
    ui::testing::pressKey(button, key);
    settle();
  }
};

class LoginCancel : public LoginScreenKeys, public ::testing::WithParamInterface<CancelCase> {
 protected:
  void startSignIn() {
    programStatus({true}, {false});
    core().hold(testing::op("gcloudLogin"));
    core().replyUnit(testing::op("cancelGcloudLogin"));
    showDashboard();
    ASSERT_TRUE(waitFor("login-screen"));
    pressOnTheLoginButton(GDK_KEY_Return);
    ASSERT_TRUE(waitFor("login-progress"));
  }
};

TEST_P(LoginCancel, EndsThatSignInAndTheScreenIsReadyForAnotherWithNoFailureShown) {
  ASSERT_NO_FATAL_FAILURE(startSignIn());
  EXPECT_EQ(snackbar(), "Launching browser for login…");
  ASSERT_EQ(focusedName(), "login-cancel") << "the keyboard moves to the one control that acts";

  ui::testing::pressKey(*byName("login-cancel"), GetParam().key);
  settle();
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("cancelGcloudLogin")) == 1; }));
  EXPECT_EQ(core().callArguments(testing::op("cancelGcloudLogin")),
            core().callArguments(testing::op("gcloudLogin")))
      << "the cancel names the sign-in under way";
  EXPECT_FALSE(byName("login-cancel")->is_sensitive()) << "pressed once, until the CLI has ended";

  if (GetParam().answeredAsFailure) {
    core().replyNativeError(testing::op("gcloudLogin"),
                            "gcloud auth login was killed by signal SIGTERM");
  } else {
    core().replyValue(testing::op("gcloudLogin"), false);
  }
  ASSERT_TRUE(core().releaseOne(testing::op("gcloudLogin")));
  ASSERT_TRUE(pumpUntil([&] { return !shown("login-progress"); }));
  EXPECT_TRUE(byName("login-button")->is_sensitive());
  EXPECT_EQ(focusedName(), "login-button");
  EXPECT_EQ(snackbar(), "") << "no failure, and the browser is no longer being launched";
  EXPECT_EQ(core().callCount(testing::op("cancelGcloudLogin")), 1);
  EXPECT_EQ(core().callCount(testing::op("checkGcloudAuth")), 1)
      << "nothing changed to look at again";
}

INSTANTIATE_TEST_SUITE_P(Ways, LoginCancel,
                         ::testing::Values(CancelCase{"CancelButton", GDK_KEY_Return, false},
                                           CancelCase{"Escape", GDK_KEY_Escape, false},
                                           CancelCase{"CancelButtonAndTheEndedCliFailed",
                                                      GDK_KEY_Return, true}),
                         [](const auto& info) { return std::string(info.param.label); });

// The browser sign-in finished just as Cancel was pressed: the account is in, and shown.
TEST_F(DashboardTest, ASignInThatFinishedAsItWasCancelledShowsTheWorkingArea) {
  programStatus({true}, {false, true});
  programAccounts({"a@x.com"});
  core().hold(testing::op("gcloudLogin"));
  core().replyUnit(testing::op("cancelGcloudLogin"));
  showDashboard();
  ASSERT_TRUE(waitFor("login-screen"));
  press("login-button");
  press("login-cancel");
  ASSERT_TRUE(pumpUntil([&] { return core().callCount(testing::op("cancelGcloudLogin")) == 1; }));
  core().replyValue(testing::op("gcloudLogin"), true);
  ASSERT_TRUE(core().releaseOne(testing::op("gcloudLogin")));
  EXPECT_TRUE(waitFor("working-area"));
}

TEST_F(LoginScreenKeys, EscapeWithNoSignInUnderWayAsksNothingOfTheCore) {
  programStatus({true}, {false});
  showDashboard();
  ASSERT_TRUE(waitFor("login-screen"));
  pressOnTheLoginButton(GDK_KEY_Escape);
  EXPECT_EQ(core().callCount(testing::op("cancelGcloudLogin")), 0);
  EXPECT_EQ(core().callCount(testing::op("gcloudLogin")), 0);
}

}  // namespace
}  // namespace torvane::app::features::dashboard
