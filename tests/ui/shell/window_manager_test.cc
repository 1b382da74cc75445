/*
 * Tests the window-manager plug-in by sending method calls over a messenger and watching a real
 * GTK window. Each fixture test builds a realized, unshown window holding a label, and
 * serve_window_manager answers on that label's messenger. A test may install a handler on the
 * events channel that records each event as method:eventName. call flattens every answer to a
 * string, so expectations stay one-line. A window-less label and a parameterized suite for
 * window_state_events are covered separately.
 */
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "support/invoke_result.h"
#include "support/main_loop.h"
#include "torvane/plugins/window_manager_plugin.h"
#include "window_manager.h"
#include "window_state_events.h"

namespace {

using torvane::test::drain_main_loop;
using torvane::test::InvokeResult;
using torvane::test::spin_until;

// Builds the one-element tuple holding a map that setPreventClose expects.
GVariant* prevent_close_args(bool prevent) {
  return g_variant_new_parsed("({'isPreventClose': <%b>},)", prevent);
}

// A window holding a plain widget in place of the engine view, served by the plug-in.
class WindowManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    // The weak pointer sets window_ to null when the window is destroyed. Tests use this to see
    // that a close went through, and TearDown uses it to destroy only a window still alive.
    g_object_add_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
    GtkWidget* view = gtk_label_new("view");
    gtk_container_add(GTK_CONTAINER(window_), view);
    // As in the shell, whose view is realized with its window; GTK ignores close requests
    // for windows that were never realized.
    gtk_widget_realize(window_);
    torvane::plugins::window_manager::serve_window_manager(messenger_, view);
  }

  void TearDown() override {
    if (window_ != nullptr) gtk_widget_destroy(window_);
    g_object_unref(messenger_);
    drain_main_loop();
  }

  void listen_for_events() {
    // Each event is answered with success so the plug-in's call completes. A map without eventName
    // leaves the recorded name empty.
    torvane_messenger_set_method_handler(
        messenger_, TORVANE_WINDOW_MANAGER_EVENTS_CHANNEL,
        [](const gchar* method, GVariant* args, TorvaneMethodCall* call, gpointer data) {
          const gchar* name = "";
          g_autoptr(GVariant) map = g_variant_get_child_value(args, 0);
          g_variant_lookup(map, "eventName", "&s", &name);
          static_cast<std::vector<std::string>*>(data)->push_back(std::string(method) + ":" + name);
          torvane_method_call_respond_success(call, nullptr);
        },
        &events_, nullptr);
  }

  // Each call uses a fresh InvokeResult, so no answer carries into the next. An error code wins
  // over a result, a boolean result becomes true or false, and anything else is ok.
  std::string call(const char* method, GVariant* args = nullptr) {
    InvokeResult answer;
    torvane::test::invoke_and_wait(messenger_, TORVANE_WINDOW_MANAGER_CHANNEL, method, args,
                                   answer);
    if (answer.error_code) return *answer.error_code;
    if (answer.result != nullptr && g_variant_is_of_type(answer.result, G_VARIANT_TYPE_BOOLEAN)) {
      return g_variant_get_boolean(answer.result) ? "true" : "false";
    }
    return "ok";
  }

  // Built by the member initializer, so it exists before SetUp hands it to serve_window_manager;
  // TearDown drops it.
  TorvaneMessenger* messenger_ = torvane_messenger_new();
  GtkWidget* window_ = nullptr;
  std::vector<std::string> events_;
};

// With prevent-close on, a close request becomes one close event to the application and the window
// stays. The close method then brings a second event while the window still stays. Only destroy
// removes the window, and it does so synchronously, as the check right after it shows.
TEST_F(WindowManagerTest, PreventCloseHandsTheCloseRequestToTheApplication) {
  listen_for_events();
  EXPECT_EQ(call("ensureInitialized"), "ok");
  EXPECT_EQ(call("isPreventClose"), "false");
  EXPECT_EQ(call("setPreventClose", prevent_close_args(true)), "ok");
  EXPECT_EQ(call("isPreventClose"), "true");

  gtk_window_close(GTK_WINDOW(window_));
  ASSERT_TRUE(spin_until([&] { return !events_.empty(); }));
  drain_main_loop();
  EXPECT_EQ(events_, std::vector<std::string>{"onWindowEvent:close"});
  ASSERT_NE(window_, nullptr) << "the window closed although the application decides";

  EXPECT_EQ(call("close"), "ok");
  ASSERT_TRUE(spin_until([&] { return events_.size() == 2; }));
  EXPECT_NE(window_, nullptr);

  EXPECT_EQ(call("destroy"), "ok");
  EXPECT_EQ(window_, nullptr);
}

// With prevent-close off, the close goes through and nothing reaches the events channel.
TEST_F(WindowManagerTest, WithoutPreventCloseTheWindowCloses) {
  listen_for_events();
  EXPECT_EQ(call("setPreventClose", prevent_close_args(false)), "ok");
  gtk_window_close(GTK_WINDOW(window_));
  ASSERT_TRUE(spin_until([&] { return window_ == nullptr; }));
  drain_main_loop();
  EXPECT_EQ(events_, std::vector<std::string>{});
}

// No events handler is set here. The window survives the close synchronously but is gone once the
// loop runs, so a prevented close that nobody answers still ends in closing.
TEST_F(WindowManagerTest, CloseRequestNobodyServesStillClosesTheWindow) {
  EXPECT_EQ(call("setPreventClose", prevent_close_args(true)), "ok");
  gtk_window_close(GTK_WINDOW(window_));
  EXPECT_NE(window_, nullptr);
  EXPECT_TRUE(spin_until([&] { return window_ == nullptr; }));
}

// focus shows a hidden window, as show does.
TEST_F(WindowManagerTest, ShowAndFocusPresentTheWindow) {
  EXPECT_FALSE(gtk_widget_get_visible(window_));
  EXPECT_EQ(call("show"), "ok");
  EXPECT_TRUE(gtk_widget_get_visible(window_));
  gtk_widget_hide(window_);
  EXPECT_EQ(call("focus"), "ok");
  EXPECT_TRUE(gtk_widget_get_visible(window_));
}

// Missing arguments, a non-boolean flag, and a bare boolean in place of the tuple are all refused.
// A refused call leaves the flag false, and an unknown method gets the not-implemented error.
TEST_F(WindowManagerTest, RejectsMalformedArgumentsAndUnknownMethods) {
  EXPECT_EQ(call("setPreventClose"), "invalid_arguments");
  EXPECT_EQ(call("setPreventClose", g_variant_new_parsed("({'isPreventClose': <'yes'>},)")),
            "invalid_arguments");
  EXPECT_EQ(call("setPreventClose", g_variant_new_boolean(TRUE)), "invalid_arguments");
  EXPECT_EQ(call("isPreventClose"), "false");
  EXPECT_EQ(call("maximizeEverything"), TORVANE_ERROR_NOT_IMPLEMENTED);
}

// Every window method answers no_window when the served widget has no toplevel. The label is
// ref-sunk so the test owns it and can release it.
TEST(WindowManagerWithoutWindowTest, WindowMethodsAnswerNoWindow) {
  TorvaneMessenger* messenger = torvane_messenger_new();
  GtkWidget* orphan = g_object_ref_sink(gtk_label_new("not in a window"));
  torvane::plugins::window_manager::serve_window_manager(messenger, orphan);
  for (const char* method : {"ensureInitialized", "destroy", "close", "show", "focus"}) {
    InvokeResult answer;
    torvane::test::invoke_and_wait(messenger, TORVANE_WINDOW_MANAGER_CHANNEL, method, nullptr,
                                   answer);
    EXPECT_EQ(answer.error_code, "no_window") << method;
  }
  g_object_unref(messenger);
  g_object_unref(orphan);
}

// changed is the mask of bits that changed, now is the state after the change, and expected lists
// the event names in order.
struct StateCase {
  GdkWindowState changed;
  GdkWindowState now;
  std::vector<std::string> expected;
};

class WindowStateEventsTest : public testing::TestWithParam<StateCase> {};

TEST_P(WindowStateEventsTest, NamesTheChange) {
  std::vector<std::string> names;
  for (const char* name :
       torvane::plugins::window_manager::window_state_events(GetParam().changed, GetParam().now)) {
    names.emplace_back(name);
  }
  EXPECT_EQ(names, GetParam().expected);
}

constexpr auto kMaximized = GDK_WINDOW_STATE_MAXIMIZED;
constexpr auto kIconified = GDK_WINDOW_STATE_ICONIFIED;
constexpr auto kFocused = GDK_WINDOW_STATE_FOCUSED;
constexpr auto kNone = static_cast<GdkWindowState>(0);

// Maximized set in both masks gives maximize; changed but now clear gives unmaximize. Iconified
// changed while only maximized is now set gives restore. Both changed and both set give maximize
// then minimize, and a focus change names nothing.
INSTANTIATE_TEST_SUITE_P(Changes, WindowStateEventsTest,
                         testing::Values(StateCase{kMaximized, kMaximized, {"maximize"}},
                                         StateCase{kMaximized, kNone, {"unmaximize"}},
                                         StateCase{kIconified, kIconified, {"minimize"}},
                                         StateCase{kIconified, kMaximized, {"restore"}},
                                         StateCase{
                                             static_cast<GdkWindowState>(kMaximized | kIconified),
                                             static_cast<GdkWindowState>(kMaximized | kIconified),
                                             {"maximize", "minimize"}},
                                         StateCase{kFocused, kFocused, {}}));

}  // namespace
