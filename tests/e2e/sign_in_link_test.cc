// Signing in where no browser opens, against the real native core and the real CLI with the
// local cloud: the desktop's opener fails, the CLI prints its link and waits; the login screen
// and Add Account show that link with a copy button, and the copy puts it on the clipboard.
#include <atk/atk.h>
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/linkbutton.h>
#include <gtkmm/window.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "app/src/bridge/api/bridge_generated.h"
#include "app/src/features/accounts/account_management_dialog.h"
#include "app/src/features/dashboard/login_view.h"
#include "app/src/services/app_stylesheet.h"
#include "platform/state/provider_container.h"
#include "platform/ui/alive_token.h"
#include "platform/ui/root_layer.h"
#include "platform/ui/texts.h"
#include "platform/ui/theme_controller.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/catalogues/catalogue_dirs.h"
#include "tests/fixtures/fake_preference_store/test_app_services.h"
#include "tests/fixtures/local_cloud/local_cloud.h"
#include "tests/fixtures/main_loop/await_future.h"
#include "tests/fixtures/support/child_process.h"
#include "tests/fixtures/support/file_text.h"
#include "tests/fixtures/ui_support/ui_test_support.h"
#include "tests/ui/screenshots/window_capture.h"

namespace torvane::e2e {
namespace {

using ui::testing::pressKey;
using ui::testing::pumpUntil;

// Signs in where no browser can open and checks the link the CLI prints instead. Once per suite it
// builds an isolated environment, a local cloud and a PATH whose xdg-open always fails, with
// BROWSER unset, and it starts the native core at most once per process. Each test gets fresh app
// services and a provider container in a shown window. showLoginScreen or showAccountDialog then
// puts the place under test into the root layer, and pressEnterOn starts a sign-in from the
// keyboard. SignInPlace runs one test over both places, naming the control that starts the sign-in
// and the waiting state whose "-link" and "-copy-link" widgets are checked.
class SignInLinkEndToEnd : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    environment_ = new fixtures::IsolatedEnvironment();
    cloud_ = new fixtures::LocalCloud(*environment_);
    // No browser can be opened: the desktop's opener fails, as on a machine without one.
    const std::filesystem::path noBrowser = environment_->path("no-browser");
    std::filesystem::create_directories(noBrowser);
    // The script exits with 3 whatever it is asked to open, so every attempt to open a browser
    // fails.
    fixtures::writeFile(noBrowser / "xdg-open", "#!/bin/sh\nexit 3\n");
    ::chmod((noBrowser / "xdg-open").c_str(), 0755);
    // Prepending puts this xdg-open ahead of any other on the inherited PATH.
    environment_->setVariable("PATH", noBrowser.string() + ":" + std::getenv("PATH"));
    environment_->unsetVariable("BROWSER");
    environment_->setVariable("TORVANE_NATIVE_DIR", TORVANE_NATIVE_LIB_DIR);
    // Once per process, whichever suite comes first.
    static bool coreStarted = false;
    // SignInLinkShown runs this same function as its own suite setup, so both suites share this
    // one flag. It is set only after init succeeds, so an init that throws is tried again by the
    // next suite.
    if (coreStarted) return;
    ASSERT_NO_THROW(torvane::testing::awaitFuture(app::bridge::NativeCore::init()).value());
    coreStarted = true;
  }

  static void TearDownTestSuite() {
    delete cloud_;
    delete environment_;
  }

  void SetUp() override {
    services_ = std::make_unique<app::testing::TestAppServices>(store_, async::realClock());
    container_ = std::make_unique<state::ProviderContainer>(async::realClock());
    window_.set_default_size(1000, 700);
    window_.add(root_);
    window_.show_all();
    ui::testing::giveKeyboardFocus(window_);
  }

  void TearDown() override {
    alive_.markGone();
    // The alive flag is marked gone first so callbacks holding its token stop. Open dialogs are
    // then cancelled and their pending work pumped before the window and views are torn down.
    root_.cancelAllDialogs();
    ui::testing::pumpPending();
    window_.remove();
    // The login view was built from a context that refers to the container, so it goes before the
    // container does.
    login_.reset();
    container_.reset();
    services_.reset();
  }

  app::features::ScreenContext context() { return {root_, *container_}; }
  void showLoginScreen() {
    login_ = std::make_unique<app::features::dashboard::LoginView>(context(), alive_.token());
    root_.setContent(*login_);
    login_->show_all();
  }
  void showAccountDialog() {
    // content_ is an empty box that stands behind the dialog as the root's content.
    root_.setContent(content_);
    app::features::accounts::showAccountManagementDialog(context());
  }

  // The text another X client reads from the clipboard, which this process owns.
  std::string clipboardSeenByAnotherClient() {
    fixtures::ChildProcess reader({"xclip", "-o", "-selection", "clipboard"});
    std::optional<fixtures::ExitStatus> status;
    // This process owns the clipboard and has to answer xclip's request from its main loop.
    // Waiting only 5 ms per pump keeps the loop running; a blocking wait would stall the answer.
    pumpUntil([&] {
      status = reader.waitForExit(std::chrono::milliseconds(5));
      return status.has_value();
    });
    // The output is returned even when the read failed, so the caller's comparison still reports
    // what came back.
    EXPECT_TRUE(status && status->exitedWith(0)) << reader.stderrText();
    return reader.stdoutText();
  }

  Gtk::Widget* shown(const std::string& name) { return ui::findByName(root_, name); }
  Gtk::Widget& widget(const std::string& name) {
    Gtk::Widget* found = shown(name);
    if (found == nullptr) throw std::runtime_error("no widget " + name);
    return *found;
  }
  // Presses Enter on the control, as a user who tabbed to it.
  void pressEnterOn(const std::string& name) {
    Gtk::Widget& control = widget(name);
    // Focusing first makes the Return press reach the control the way it would after tabbing to
    // it.
    control.grab_focus();
    pressKey(control, GDK_KEY_Return);
  }

  ui::RootLayer root_;
  Gtk::Window window_;

 private:
  static fixtures::IsolatedEnvironment* environment_;
  static fixtures::LocalCloud* cloud_;
  app::testing::FakePreferenceStore store_;
  std::unique_ptr<app::testing::TestAppServices> services_;
  Gtk::Box content_;
  ui::AliveFlag alive_;
  std::unique_ptr<state::ProviderContainer> container_;
  std::unique_ptr<app::features::dashboard::LoginView> login_;
};

fixtures::IsolatedEnvironment* SignInLinkEndToEnd::environment_ = nullptr;
fixtures::LocalCloud* SignInLinkEndToEnd::cloud_ = nullptr;

struct SignInPlace {
  const char* name;
  std::function<void(SignInLinkEndToEnd&)> open;
  // The control that starts the sign-in, and the name of its waiting state.
  const char* starter;
  const char* waiting;
};

// Makes gtest print the place's name rather than the struct's bytes.
void PrintTo(const SignInPlace& place, std::ostream* out) {
  *out << place.name;
}

class SignInLinkShown : public SignInLinkEndToEnd,
                        public ::testing::WithParamInterface<SignInPlace> {};

TEST_P(SignInLinkShown, TheCliLinkIsShownWithACopyButtonThatPutsItOnTheClipboard) {
  const SignInPlace& place = GetParam();
  place.open(*this);
  ASSERT_TRUE(
      pumpUntil([&] { return shown(place.starter) && widget(place.starter).is_sensitive(); }));
  pressEnterOn(place.starter);
  // The waiting state's name is kept as a std::string so the widget names can be built from it,
  // such as "login-progress-link".
  const std::string waiting = place.waiting;
  ASSERT_TRUE(pumpUntil([&] { return shown(waiting + "-link") != nullptr; }))
      << "the CLI's link never showed";

  auto* link = dynamic_cast<Gtk::LinkButton*>(shown(waiting + "-link"));
  ASSERT_NE(link, nullptr) << "an https link is offered as a link";
  const std::string uri = link->get_uri();
  EXPECT_EQ(uri.rfind("https://", 0), 0u) << uri;
  EXPECT_NE(uri.find("client_id="), std::string::npos) << uri;
  EXPECT_EQ(ui::textOf(*link), uri) << "shown as the CLI printed it";
  EXPECT_NE(ui::findByText(widget(waiting),
                           "If no browser opened, visit this link in any browser to sign in:"),
            nullptr);

  Gtk::Widget& copy = widget(waiting + "-copy-link");
  EXPECT_STREQ(atk_object_get_name(gtk_widget_get_accessible(copy.gobj())), "Copy link");
  // clicked() emits the button's signal directly, with no pointer event.
  dynamic_cast<Gtk::Button&>(copy).clicked();
  EXPECT_EQ(clipboardSeenByAnotherClient(), uri);
  EXPECT_EQ(root_.snackbars().currentText(), "Link copied to clipboard");

  // Cancelled, the CLI ends and the link goes with the waiting state.
  pressKey(widget(waiting), GDK_KEY_Escape);
  // The waiting widget disappearing is taken as the sign that the cancel has gone through.
  EXPECT_TRUE(pumpUntil([&] { return shown(waiting) == nullptr; }));
}

// The name lambda gives the instances "LoginScreen" and "AddAccount".
INSTANTIATE_TEST_SUITE_P(
    Places, SignInLinkShown,
    ::testing::Values(SignInPlace{"LoginScreen", [](SignInLinkEndToEnd& t) { t.showLoginScreen(); },
                                  "login-button", "login-progress"},
                      SignInPlace{"AddAccount",
                                  [](SignInLinkEndToEnd& t) { t.showAccountDialog(); },
                                  "add-account-button", "add-account-progress"}),
    [](const ::testing::TestParamInfo<SignInPlace>& info) { return info.param.name; });

// Pictures for people to look at: the login screen with the link, in both themes and languages.
TEST_F(SignInLinkEndToEnd, PicturesOfTheLinkOnTheLoginScreen) {
  // Without the catalogue directory, "es" would find no translations.
  ui::setCatalogueDirectory(TORVANE_LOCALE_DIR);
  for (const char* language : {"en", "es"}) {
    for (const auto& [mode, look] :
         {std::pair{ui::ThemeMode::light, "light"}, std::pair{ui::ThemeMode::dark, "dark"}}) {
      ui::setActiveLanguage(std::string(language));
      // A theme controller is built for each pass with that pass's mode, before the screen is
      // shown.
      ui::ThemeController theme(app::services::appStylesheet(), ui::systemColourSchemeSource(),
                                mode);
      showLoginScreen();
      pressEnterOn("login-button");
      ASSERT_TRUE(pumpUntil([&] { return shown("login-progress-link") != nullptr; }));
      // Waiting for three drawn frames makes the picture show the link rather than an unpainted
      // window.
      ASSERT_TRUE(ui::testing::drawFrames(window_, 3));
      // For example, the dark pass in Spanish writes "sign-in-link-dark-es.png".
      const std::string file = std::string("sign-in-link-") + look + "-" + language + ".png";
      EXPECT_TRUE(app::features::accounts::writeWindowPng(
          window_, std::filesystem::path(TORVANE_SCREENSHOT_DIR) / file))
          << file;
      // Escape cancels the waiting sign-in, so the next pass starts from an idle screen with a new
      // CLI run.
      pressKey(widget("login-progress"), GDK_KEY_Escape);
      ASSERT_TRUE(pumpUntil([&] { return shown("login-progress") == nullptr; }));
    }
  }
  // The source language is restored so later tests see untranslated texts.
  ui::setActiveLanguage(ui::kSourceLanguage);
}

}  // namespace
}  // namespace torvane::e2e
