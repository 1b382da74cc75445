// The login screen against the real native core: a browser sign-in that waits for the browser is
// ended with the screen's Cancel, the CLI it started is gone, no failure is shown and a new sign-in
// can be started. The scenario CLI stands in for the browser sign-in, which the real one cannot do
// offline.
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <memory>
#include <string>
#include <vector>

#include "app/src/bridge/api/bridge_generated.h"
#include "app/src/features/dashboard/login_view.h"
#include "platform/state/provider_container.h"
#include "platform/ui/alive_token.h"
#include "platform/ui/root_layer.h"
#include "platform/ui/widget_search.h"
#include "tests/e2e/sign_in_processes.h"
#include "tests/fixtures/main_loop/await_future.h"
#include "tests/fixtures/support/isolated_environment.h"
#include "tests/fixtures/ui_support/ui_test_support.h"

namespace torvane::e2e {
namespace {

using ui::testing::pressKey;
using ui::testing::pumpUntil;

// Longer than any test's run: only a cancel ends it.
const nlohmann::json kWaitingSignIn = {
    {"rules", {{{"match", {"auth", "login"}}, {"sleep_ms", 3'600'000}}}}};

class SignInCancelEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    environment_ = new fixtures::IsolatedEnvironment();
    environment_->setVariable("TORVANE_NATIVE_DIR", TORVANE_NATIVE_LIB_DIR);
    ASSERT_NO_THROW(torvane::testing::awaitFuture(app::bridge::NativeCore::init()).value());
  }

  static void TearDownTestSuite() { delete environment_; }

  void SetUp() override {
    environment_->writeScenario(kWaitingSignIn);
    container_ = std::make_unique<state::ProviderContainer>(async::realClock());
    view_ = std::make_unique<app::features::dashboard::LoginView>(
        app::features::ScreenContext{root_, *container_}, alive_.token());
    root_.setContent(*view_);
    window_.set_default_size(800, 600);
    window_.add(root_);
    window_.show_all();
    ui::testing::giveKeyboardFocus(window_);
  }

  void TearDown() override {
    alive_.markGone();
    window_.remove();
    view_.reset();
    container_.reset();
  }

  // The shown widget of that name; nullptr when none is shown.
  Gtk::Widget* shown(const std::string& name) { return ui::findByName(root_, name); }
  Gtk::Widget& widget(const std::string& name) {
    Gtk::Widget* found = shown(name);
    if (found == nullptr) throw std::runtime_error("no widget " + name);
    return *found;
  }

  // The pids of the CLI's sign-ins so far.
  static std::vector<pid_t> signInPids() { return e2e::signInPids(*environment_); }

  // Presses Enter on the login button, as a user who tabbed to it; the pid of the CLI it started.
  pid_t startSignIn() {
    const size_t before = signInPids().size();
    Gtk::Widget& button = widget("login-button");
    button.grab_focus();
    pressKey(button, GDK_KEY_Return);
    if (!pumpUntil([&] { return signInPids().size() == before + 1; })) return -1;
    return signInPids().back();
  }

  static fixtures::IsolatedEnvironment* environment_;
  Gtk::Window window_;
  ui::RootLayer root_;
  ui::AliveFlag alive_;
  std::unique_ptr<state::ProviderContainer> container_;
  std::unique_ptr<app::features::dashboard::LoginView> view_;
};

fixtures::IsolatedEnvironment* SignInCancelEndToEnd::environment_ = nullptr;

TEST_F(SignInCancelEndToEnd, CancelEndsTheWaitingCliAndTheScreenCanSignInAgain) {
  const pid_t cli = startSignIn();
  ASSERT_GT(cli, 0) << "the sign-in never ran the CLI";
  ASSERT_TRUE(pumpUntil([&] { return shown("login-progress") != nullptr; }));
  EXPECT_FALSE(widget("login-button").is_sensitive());
  EXPECT_FALSE(processGone(cli));

  ASSERT_TRUE(widget("login-cancel").is_focus());
  pressKey(widget("login-cancel"), GDK_KEY_Return);

  EXPECT_TRUE(pumpUntil([&] { return processGone(cli); })) << "the CLI " << cli << " still runs";
  EXPECT_TRUE(groupGone(cli));
  ASSERT_TRUE(pumpUntil([&] { return widget("login-button").is_sensitive(); }));
  EXPECT_EQ(shown("login-progress"), nullptr);
  EXPECT_EQ(root_.snackbars().currentText(), "") << "a cancel is no failure";

  const pid_t again = startSignIn();
  ASSERT_GT(again, 0) << "the button starts a new sign-in";
  EXPECT_NE(again, cli);
  pressKey(widget("login-cancel"), GDK_KEY_Escape);
  EXPECT_TRUE(pumpUntil([&] { return processGone(again) && groupGone(again); }));
  EXPECT_TRUE(pumpUntil([&] { return widget("login-button").is_sensitive(); }));
  EXPECT_EQ(root_.snackbars().currentText(), "");
}

}  // namespace
}  // namespace torvane::e2e
