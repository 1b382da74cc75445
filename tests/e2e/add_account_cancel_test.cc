// Add Account against the real native core: while the browser sign-in waits, the account dialog
// shows the sign-in's waiting state with Cancel; Cancel ends the CLI it started and gives the
// dialog back its accounts list, with no failure shown. The scenario CLI stands in for the browser
// sign-in, which the real one cannot do offline.
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/window.h>

#include <memory>
#include <string>
#include <vector>

#include "app/src/bridge/api/bridge_generated.h"
#include "app/src/features/accounts/account_management_dialog.h"
#include "platform/state/provider_container.h"
#include "platform/ui/root_layer.h"
#include "platform/ui/widget_search.h"
#include "tests/e2e/sign_in_processes.h"
#include "tests/fixtures/fake_preference_store/test_app_services.h"
#include "tests/fixtures/main_loop/await_future.h"
#include "tests/fixtures/support/isolated_environment.h"
#include "tests/fixtures/ui_support/ui_test_support.h"

namespace torvane::e2e {
namespace {

using ui::testing::pressKey;
using ui::testing::pumpUntil;

// One account signed in; the browser sign-in of another is longer than any test's run: only a
// cancel ends it.
const nlohmann::json kWaitingAddedSignIn = {
    {"rules",
     {{{"match", {"auth", "list"}},
       {"stdout", {{{"account", "ada@example.com"}, {"status", "ACTIVE"}}}}},
      {{"match", {"auth", "print-access-token"}}, {"stdout", "ya29.fake-token\n"}},
      {{"match", {"auth", "login"}}, {"sleep_ms", 3'600'000}}}}};

class AddAccountCancelEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    environment_ = new fixtures::IsolatedEnvironment();
    environment_->setVariable("TORVANE_NATIVE_DIR", TORVANE_NATIVE_LIB_DIR);
    ASSERT_NO_THROW(torvane::testing::awaitFuture(app::bridge::NativeCore::init()).value());
  }

  static void TearDownTestSuite() { delete environment_; }

  void SetUp() override {
    environment_->writeScenario(kWaitingAddedSignIn);
    // The accounts' projects are kept by the storage service once the list has loaded.
    services_ = std::make_unique<app::testing::TestAppServices>(store_, async::realClock());
    container_ = std::make_unique<state::ProviderContainer>(async::realClock());
    root_.setContent(content_);
    window_.set_default_size(800, 600);
    window_.add(root_);
    window_.show_all();
    ui::testing::giveKeyboardFocus(window_);
    app::features::accounts::showAccountManagementDialog(
        app::features::ScreenContext{root_, *container_});
  }

  void TearDown() override {
    root_.cancelAllDialogs();
    ui::testing::pumpPending();
    window_.remove();
    container_.reset();
    services_.reset();
  }

  // The shown widget of that name; nullptr when none is shown.
  Gtk::Widget* shown(const std::string& name) { return ui::findByName(root_, name); }
  Gtk::Widget& widget(const std::string& name) {
    Gtk::Widget* found = shown(name);
    if (found == nullptr) throw std::runtime_error("no widget " + name);
    return *found;
  }
  // The list shows the signed-in account.
  bool listShown() {
    return shown("account-list") != nullptr && shown("account-row-ada@example.com") != nullptr;
  }

  // The pids of the CLI's sign-ins so far.
  static std::vector<pid_t> signInPids() { return e2e::signInPids(*environment_); }

  // Presses Enter on Add Account, as a user who tabbed to it; the pid of the CLI it started.
  pid_t addAccount() {
    const size_t before = signInPids().size();
    Gtk::Widget& button = widget("add-account-button");
    button.grab_focus();
    pressKey(button, GDK_KEY_Return);
    if (!pumpUntil([&] { return signInPids().size() == before + 1; })) return -1;
    return signInPids().back();
  }

  static fixtures::IsolatedEnvironment* environment_;
  app::testing::FakePreferenceStore store_;
  std::unique_ptr<app::testing::TestAppServices> services_;
  Gtk::Window window_;
  ui::RootLayer root_;
  Gtk::Box content_;
  std::unique_ptr<state::ProviderContainer> container_;
};

fixtures::IsolatedEnvironment* AddAccountCancelEndToEnd::environment_ = nullptr;

TEST_F(AddAccountCancelEndToEnd, TheWaitingStateShowsAndCancelEndsTheCliAndGoesBackToTheList) {
  ASSERT_TRUE(pumpUntil([&] { return listShown(); })) << "the signed-in account is listed";
  const pid_t cli = addAccount();
  ASSERT_GT(cli, 0) << "Add Account never ran the CLI";
  ASSERT_TRUE(pumpUntil([&] { return shown("add-account-progress") != nullptr; }));
  EXPECT_NE(
      ui::findByText(widget("add-account-progress"), "Waiting for the sign-in in your browser…"),
      nullptr);
  EXPECT_EQ(shown("account-list"), nullptr) << "the waiting state stands in place of the list";
  EXPECT_FALSE(widget("add-account-button").is_sensitive());
  EXPECT_FALSE(processGone(cli));

  ASSERT_TRUE(widget("add-account-cancel").is_focus())
      << "the keyboard moves to the one control that acts";
  pressKey(widget("add-account-cancel"), GDK_KEY_Return);

  EXPECT_TRUE(pumpUntil([&] { return processGone(cli); })) << "the CLI " << cli << " still runs";
  EXPECT_TRUE(groupGone(cli));
  ASSERT_TRUE(pumpUntil([&] { return shown("add-account-progress") == nullptr; }));
  EXPECT_TRUE(pumpUntil([&] { return listShown(); })) << "back to the accounts list";
  EXPECT_EQ(root_.openDialogCount(), 1u) << "the dialog stays open";
  EXPECT_EQ(shown("accounts-error"), nullptr) << "a cancel is no failure";
  EXPECT_TRUE(widget("add-account-button").is_sensitive());
  EXPECT_TRUE(widget("add-account-button").is_focus());

  const pid_t again = addAccount();
  ASSERT_GT(again, 0) << "Add Account starts a new sign-in";
  ASSERT_TRUE(pumpUntil([&] { return shown("add-account-progress") != nullptr; }));
  pressKey(widget("add-account-cancel"), GDK_KEY_Escape);
  EXPECT_TRUE(pumpUntil([&] { return processGone(again) && groupGone(again); }));
  EXPECT_EQ(root_.openDialogCount(), 1u) << "Escape ends the sign-in, not the dialog";
  EXPECT_TRUE(pumpUntil([&] { return listShown(); }));
}

}  // namespace
}  // namespace torvane::e2e
