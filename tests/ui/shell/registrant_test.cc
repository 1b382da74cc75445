// The shell's plug-in registration against a registry that the test controls.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <set>
#include <string>
#include <vector>

#include "generated_plugin_registrant.h"
#include "support/invoke_result.h"
#include "support/main_loop.h"
#include "torvane/engine/engine.h"

namespace {

using torvane::test::InvokeResult;

// A registry that passes requests on to a real view, except for the names it refuses, and
// records which registrars it handed out and in which order they were released.
struct FakeRegistryState {
  // The view whose registrar lookups this fake forwards; the fake does not own it.
  TorvanePluginRegistry* real = nullptr;
  std::set<std::string> refused;
  std::vector<std::string> requested;
  std::vector<std::string> released;
};

#define FAKE_TYPE_REGISTRY (fake_registry_get_type())
G_DECLARE_FINAL_TYPE(FakeRegistry, fake_registry, FAKE, REGISTRY, GObject)

struct _FakeRegistry {
  GObject parent_instance;
  FakeRegistryState* state;
};

struct ReleaseRecord {
  FakeRegistryState* state;
  std::string name;
};

// Records every request, refused ones included, and returns null for refused names. Each other
// registrar gets a weak reference whose callback appends the name to released when the registrar
// object goes away, which shows the order in which register_plugins lets go of them.
TorvanePluginRegistrar* fake_get_registrar(TorvanePluginRegistry* registry, const gchar* name) {
  FakeRegistryState* state = FAKE_REGISTRY(registry)->state;
  state->requested.emplace_back(name);
  if (state->refused.count(name) != 0) return nullptr;
  TorvanePluginRegistrar* registrar =
      torvane_plugin_registry_get_registrar_for_plugin(state->real, name);
  g_object_weak_ref(
      G_OBJECT(registrar),
      [](gpointer data, GObject*) {
        auto* record = static_cast<ReleaseRecord*>(data);
        record->state->released.push_back(record->name);
        delete record;
      },
      new ReleaseRecord{state, name});
  return registrar;
}

void fake_registry_iface_init(TorvanePluginRegistryInterface* iface) {
  // get_registrar_for_plugin is the only interface method the fake fills in.
  iface->get_registrar_for_plugin = fake_get_registrar;
}

G_DEFINE_TYPE_WITH_CODE(FakeRegistry, fake_registry, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(TORVANE_TYPE_PLUGIN_REGISTRY,
                                              fake_registry_iface_init))

void fake_registry_class_init(FakeRegistryClass*) {}
void fake_registry_init(FakeRegistry*) {}

class RegistrantTest : public testing::Test {
 protected:
  void SetUp() override {
    project_ = torvane_project_new();
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    view_ = torvane_view_new(project_);
    // The view is placed in a toplevel window, so destroying the window in TearDown also destroys
    // the view.
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    state_.real = TORVANE_PLUGIN_REGISTRY(view_);
    registry_ = FAKE_REGISTRY(g_object_new(FAKE_TYPE_REGISTRY, nullptr));
    registry_->state = &state_;
  }

  void TearDown() override {
    g_object_unref(registry_);
    gtk_widget_destroy(window_);
    g_object_unref(project_);
    torvane::test::drain_main_loop();
  }

  std::string answer_code(const char* channel, const char* method) {
    InvokeResult answer;
    torvane::test::invoke_and_wait(torvane_view_get_messenger(view_), channel, method, nullptr,
                                   answer);
    // An absent error code means success and becomes "ok", so callers compare a single string.
    return answer.error_code.value_or("ok");
  }

  FakeRegistryState state_;
  TorvaneProject* project_ = nullptr;
  GtkWidget* window_ = nullptr;
  TorvaneView* view_ = nullptr;
  FakeRegistry* registry_ = nullptr;
};

TEST_F(RegistrantTest, RegistersAllFourInOrderAndReleasesRegistrarsInReverse) {
  register_plugins(TORVANE_PLUGIN_REGISTRY(registry_));
  const std::vector<std::string> order = {"FileDropPlugin", "SecureStoragePlugin",
                                          "ScreenInfoPlugin", "WindowManagerPlugin"};
  EXPECT_EQ(state_.requested, order);
  // Registrars are released in exactly the reverse of the request order.
  EXPECT_EQ(state_.released, std::vector<std::string>(order.rbegin(), order.rend()));
  // These calls go through the real view's messenger, so an "ok" shows that the plug-in's handler
  // was installed on the view.
  EXPECT_EQ(answer_code("torvane/screen_info", "getScreens"), "ok");
  EXPECT_EQ(answer_code("torvane/window_manager", "isPreventClose"), "ok");
  EXPECT_EQ(answer_code("torvane/secure_storage", "noSuchMethod"), TORVANE_ERROR_NOT_IMPLEMENTED);
}

TEST_F(RegistrantTest, PluginWithoutRegistrarIsSkippedAndTheOthersRegistered) {
  state_.refused = {"ScreenInfoPlugin"};
  std::vector<std::string> warnings;
  // A handler on the default log domain collects warnings during registration only, and is removed
  // right after.
  const guint log_handler = g_log_set_handler(
      nullptr, G_LOG_LEVEL_WARNING,
      [](const gchar*, GLogLevelFlags, const gchar* message, gpointer data) {
        static_cast<std::vector<std::string>*>(data)->emplace_back(message);
      },
      &warnings);
  register_plugins(TORVANE_PLUGIN_REGISTRY(registry_));
  g_log_remove_handler(nullptr, log_handler);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("ScreenInfoPlugin"), std::string::npos) << warnings[0];
  // All four names are still requested; the refused one gets no registrar, so only three are
  // released, still in reverse order.
  EXPECT_EQ(state_.requested.size(), 4u);
  EXPECT_EQ(state_.released, (std::vector<std::string>{"WindowManagerPlugin", "SecureStoragePlugin",
                                                       "FileDropPlugin"}));
  // The skipped plug-in left its channel unserved on the view.
  EXPECT_EQ(answer_code("torvane/screen_info", "getScreens"), TORVANE_ERROR_NOT_IMPLEMENTED);
  EXPECT_EQ(answer_code("torvane/window_manager", "isPreventClose"), "ok");
}

}  // namespace
