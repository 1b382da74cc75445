// The application root over a fake native core, in a window of its own, with the window manager's
// calls recorded.
#pragma once

#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/my_app.h"
#include "app/src/state/instances/project_aware_instance.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/fake_native/fake_core_environment.h"
#include "tests/fixtures/fake_preference_store/test_app_services.h"
#include "tests/fixtures/ui_support/ui_test_support.h"

namespace torvane::app {

// Builds an instance named `name` in project "project-a", running in one fixed zone with an empty
// label list, for the tests to open in the workspace.
inline state::ProjectAwareInstance vm(const std::string& name) {
  GcpInstance i;
  i.name = name;
  i.status = "RUNNING";
  i.zone = "europe-west1-b";
  i.labels = wire::makeList<wire::StringPair>();
  return {"project-a", i};
}

class AppRootTest : public ::testing::Test {
 protected:
  // The shared fake core is reset first so state from earlier tests does not carry over. Each
  // method the app sends on "torvane/window_manager" is appended to windowCalls by name and
  // answered with success, so a test reads the window's fate from that list.
  void SetUp() override {
    torvane::testing::fakeCore().reset();
    torvane_messenger_set_method_handler(
        messenger, "torvane/window_manager",
        [](const char* method, GVariant*, TorvaneMethodCall* call, gpointer self) {
          static_cast<AppRootTest*>(self)->windowCalls.emplace_back(method);
          torvane_method_call_respond_success(call, nullptr);
        },
        this, nullptr);
    app = std::make_unique<MyApp>(container, window);
    // The app's root goes into a toplevel of its own and is shown, so its widgets are mapped and
    // can be searched by name.
    toplevel.add(app->root());
    toplevel.show_all();
  }

  // Undoes SetUp in reverse: the root leaves the toplevel before the app is destroyed, and the
  // messenger is released last.
  void TearDown() override {
    toplevel.remove();
    app.reset();
    g_object_unref(messenger);
  }

  // Sends the window manager's event dictionary with eventName "close" on the events channel, then
  // runs pending main-loop work so the app has reacted before the test looks.
  void requestClose() {
    GVariantBuilder event;
    g_variant_builder_init(&event, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&event, "{sv}", "eventName", g_variant_new_string("close"));
    torvane_messenger_invoke(messenger, "torvane/window_manager/events", "onWindowEvent",
                             g_variant_new("(a{sv})", &event), nullptr, nullptr);
    ui::testing::pumpPending();
  }

  // Number of recorded "destroy" calls: 0 means the window stayed open, 1 that it was closed once.
  int destroyed() const {
    return static_cast<int>(std::count(windowCalls.begin(), windowCalls.end(), "destroy"));
  }

  Gtk::Widget* dialogButton(const char* name) { return ui::findByName(app->root(), name); }

  // Members are built in declaration order: the messenger first, since the window control takes
  // it, then clock and store before the services and container that take them.
  TorvaneMessenger* messenger = torvane_messenger_new();
  services::WindowControl window{messenger};
  async::FakeClock clock;
  testing::FakePreferenceStore store;
  testing::TestAppServices services{store, clock};
  torvane::state::ProviderContainer container{clock};
  Gtk::Window toplevel;
  std::unique_ptr<MyApp> app;
  std::vector<std::string> windowCalls;
};

}  // namespace torvane::app
