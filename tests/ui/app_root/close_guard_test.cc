// The application root's close guard: the window closes at once without terminal or file tabs, and
// asks first with them; only "Close anyway" destroys it.
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/my_app.h"
#include "app/src/features/workspace/workspace_provider.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/fake_native/fake_core_environment.h"
#include "tests/fixtures/fake_preference_store/test_app_services.h"
#include "tests/unit/ui_platform/ui_test_support.h"

namespace torvane::app {
namespace {

ProjectAwareInstance vm(const std::string& name) {
  GcpInstance i;
  i.name = name;
  i.status = "RUNNING";
  i.zone = "europe-west1-b";
  i.labels = wire::makeList<wire::StringPair>();
  return {"project-a", i};
}

class CloseGuard : public ::testing::Test {
 protected:
  void SetUp() override {
    torvane::testing::fakeCore().reset();
    torvane_messenger_set_method_handler(
        messenger, "torvane/window_manager",
        [](const char* method, GVariant*, TorvaneMethodCall* call, gpointer self) {
          static_cast<CloseGuard*>(self)->windowCalls.emplace_back(method);
          torvane_method_call_respond_success(call, nullptr);
        },
        this, nullptr);
    app = std::make_unique<MyApp>(container, window);
    toplevel.add(app->root());
    toplevel.show_all();
  }

  void TearDown() override {
    toplevel.remove();
    app.reset();
    g_object_unref(messenger);
  }

  void requestClose() {
    GVariantBuilder event;
    g_variant_builder_init(&event, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&event, "{sv}", "eventName", g_variant_new_string("close"));
    torvane_messenger_invoke(messenger, "torvane/window_manager/events", "onWindowEvent",
                             g_variant_new("(a{sv})", &event), nullptr, nullptr);
    ui::testing::pumpPending();
  }

  int destroyed() const {
    return static_cast<int>(std::count(windowCalls.begin(), windowCalls.end(), "destroy"));
  }

  Gtk::Widget* dialogButton(const char* name) { return ui::findByName(app->root(), name); }

  TorvaneMessenger* messenger = torvane_messenger_new();
  WindowControl window{messenger};
  async::FakeClock clock;
  testing::FakePreferenceStore store;
  testing::TestAppServices services{store, clock};
  state::ProviderContainer container{clock};
  Gtk::Window toplevel;
  std::unique_ptr<MyApp> app;
  std::vector<std::string> windowCalls;
};

TEST_F(CloseGuard, OnlyOverviewsCloseAtOnce) {
  container.notifier(workspaceProvider).openOverview(vm("web"));
  requestClose();
  ASSERT_TRUE(ui::testing::pumpUntil([&] { return destroyed() == 1; }));
  EXPECT_EQ(dialogButton("dialog-cancel"), nullptr);
}

TEST_F(CloseGuard, LiveSessionsAreCountedAndCancelKeepsEverything) {
  auto& workspace = container.notifier(workspaceProvider);
  workspace.openSsh(vm("web"));
  workspace.openSsh(vm("web"));
  workspace.openSftp(vm("db"));
  requestClose();
  ASSERT_TRUE(ui::testing::pumpUntil([&] { return dialogButton("dialog-cancel") != nullptr; }));
  EXPECT_NE(ui::findByText(app->root(), "You have 3 active session(s). Close anyway?"), nullptr);
  EXPECT_NE(ui::findByText(app->root(), "Close app?"), nullptr);
  static_cast<Gtk::Button*>(dialogButton("dialog-cancel"))->clicked();
  ui::testing::pumpPending();
  EXPECT_EQ(destroyed(), 0);
  EXPECT_EQ(container.read(workspaceProvider).sessions.size(), 3u);

  requestClose();
  ASSERT_TRUE(ui::testing::pumpUntil([&] { return dialogButton("dialog-confirm") != nullptr; }));
  static_cast<Gtk::Button*>(dialogButton("dialog-confirm"))->clicked();
  ASSERT_TRUE(ui::testing::pumpUntil([&] { return destroyed() == 1; }));
  EXPECT_EQ(torvane::testing::fakeCore().callCount(87), 0) << "closing stops no tunnel";
}

}  // namespace
}  // namespace torvane::app
