// The engine view with the fixture application loaded in-process.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <csignal>
#include <string>
#include <vector>

#include "support/main_loop.h"
#include "support/report_file.h"
#include "tests/fixtures/support/temp_dir.h"
#include "torvane/engine/engine.h"

namespace {

using torvane::test::drain_main_loop;
using torvane::test::ReportFile;
using torvane::test::spin_until;

// One window with one view, built as the shell builds it; the fixture's behaviour comes from the
// environment set before construction.
class ViewTest : public testing::Test {
 protected:
  // Runs before build, so every variable the fixture application reads is in place when the view
  // is constructed. The failure, attach and quit switches are cleared because the process
  // environment is shared by all tests, and a value left by an earlier test would otherwise leak
  // in.
  void SetUp() override {
    g_setenv("SHELL_APP_REPORT", report_.path().c_str(), TRUE);
    g_setenv(TORVANE_APP_LIBRARY_ENV, SHELL_APP_LIBRARY, TRUE);
    g_unsetenv("SHELL_APP_FAIL");
    g_unsetenv("SHELL_APP_ATTACH");
    g_unsetenv("SHELL_APP_QUIT");
  }

  // Destroying the window takes the view with it. Draining afterwards lets callbacks queued by
  // that destruction run before the next test starts.
  void TearDown() override {
    if (window_ != nullptr) gtk_widget_destroy(window_);
    drain_main_loop();
    g_unsetenv(TORVANE_APP_LIBRARY_ENV);
  }

  // The view takes the project before this function drops its own reference. Both signal handlers
  // are connected before realize and before any main-loop turn, so no frame or failure raised
  // later is missed.
  void build(std::vector<const char*> arguments = {}) {
    TorvaneProject* project = torvane_project_new();
    // The null entry ends the list for the project. arguments is taken by value, so the caller's
    // vector is left untouched.
    arguments.push_back(nullptr);
    torvane_project_set_entrypoint_arguments(project, const_cast<char**>(arguments.data()));
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    view_ = torvane_view_new(project);
    g_object_unref(project);
    gtk_widget_show(GTK_WIDGET(view_));
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    g_signal_connect(view_, "first-frame",
                     G_CALLBACK(+[](TorvaneView*, gpointer data) { ++*static_cast<int*>(data); }),
                     &first_frames_);
    // Each failure message is kept, so tests can check both how many came and what they say.
    g_signal_connect(view_, "startup-failed",
                     G_CALLBACK(+[](TorvaneView*, const gchar* message, gpointer data) -> gboolean {
                       static_cast<std::vector<std::string>*>(data)->emplace_back(message);
                       return TRUE;
                     }),
                     &failures_);
    // Realized but not shown, so tests can watch startup while the window is still hidden.
    gtk_widget_realize(GTK_WIDGET(view_));
  }

  // Declared before report_, which is built from its path; members are built in declaration order.
  torvane::fixtures::TempDir dir_{"torvane-view-test"};
  ReportFile report_{dir_ / "report"};
  GtkWidget* window_ = nullptr;
  TorvaneView* view_ = nullptr;
  int first_frames_ = 0;
  std::vector<std::string> failures_;
};

// Before any main-loop turn there is no root and main has not reported returning, which shows
// realize did not run the application synchronously. After the first frame, the root is the
// fixture's widget, parented to the view and given a real size while the window stays hidden.
TEST_F(ViewTest, FirstFrameComesOnceAfterTheRootIsAttachedWhileTheWindowStaysHidden) {
  build();
  EXPECT_EQ(torvane_view_get_root(view_), nullptr);
  EXPECT_EQ(report_.count("main_returned"), 0) << "the application started inside realize";

  ASSERT_TRUE(spin_until([&] { return first_frames_ > 0; }));
  GtkWidget* root = torvane_view_get_root(view_);
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(gtk_widget_get_name(root), "shell-app-root");
  EXPECT_EQ(gtk_widget_get_parent(root), GTK_WIDGET(view_));
  EXPECT_FALSE(gtk_widget_get_visible(window_));
  GtkAllocation allocation;
  gtk_widget_get_allocation(root, &allocation);
  EXPECT_GT(allocation.width, 1);
  EXPECT_GT(allocation.height, 1);

  gtk_widget_show(window_);
  ASSERT_TRUE(spin_until([&] { return report_.count("root_mapped") == 1; }));
  // Drained after the mapping is seen, so a late second first-frame would be counted before the
  // check.
  drain_main_loop();
  EXPECT_EQ(first_frames_, 1);
  EXPECT_TRUE(failures_.empty());
}

// The fixture is told to attach on a signal. After main has returned and the loop is drained no
// frame has come; raising SIGUSR1 is what leads to exactly one frame and one mapping.
TEST_F(ViewTest, FirstFrameWaitsForADrawWhenTheWindowIsAlreadyShown) {
  g_setenv("SHELL_APP_ATTACH", "on-signal", TRUE);
  build();
  gtk_widget_show(window_);
  ASSERT_TRUE(spin_until([&] { return report_.count("main_returned") == 1; }));
  drain_main_loop();
  EXPECT_EQ(first_frames_, 0);

  raise(SIGUSR1);
  ASSERT_TRUE(spin_until([&] { return first_frames_ == 1; }));
  EXPECT_EQ(report_.count("root_mapped"), 1);
}

// Two entry-point arguments, one holding a space, must reach main unchanged and in order as argc 2
// and two arg lines. register_plugins must be the report's first line, and the assets and locale
// paths must end in data/assets and data/locale.
TEST_F(ViewTest, RegistersPluginsThenRunsMainWithTheEntryPointArguments) {
  build({"--help", "second value"});
  ASSERT_TRUE(spin_until([&] { return report_.count("main_returned") == 1; }));
  const auto lines = report_.lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "register_plugins=");
  EXPECT_EQ(report_.values("abi"), std::vector<std::string>{"1"});
  EXPECT_EQ(report_.values("argc"), std::vector<std::string>{"2"});
  EXPECT_EQ(report_.values("arg"), (std::vector<std::string>{"--help", "second value"}));
  ASSERT_EQ(report_.values("assets").size(), 1u);
  EXPECT_TRUE(g_str_has_suffix(report_.values("assets")[0].c_str(), "/data/assets"));
  ASSERT_EQ(report_.values("locale").size(), 1u);
  EXPECT_TRUE(g_str_has_suffix(report_.values("locale")[0].c_str(), "/data/locale"));
}

TEST_F(ViewTest, ApplicationReachesPluginChannelsThroughTheHostMessenger) {
  build();
  // The handler is installed after build returns. The spin waits until the application reports a
  // screens value, and the two maps in the response give the value 2.
  torvane_messenger_set_method_handler(
      torvane_view_get_messenger(view_), "torvane/screen_info",
      [](const gchar*, GVariant*, TorvaneMethodCall* call, gpointer) {
        torvane_method_call_respond_success(call, g_variant_new_parsed("[{'x': <1>}, {'x': <2>}]"));
      },
      nullptr, nullptr);
  ASSERT_TRUE(spin_until([&] { return !report_.values("screens").empty(); }));
  EXPECT_EQ(report_.values("screens"), std::vector<std::string>{"2"});
}

// Waiting for the first frame makes sure the application is running. The hook is absent until the
// window, and with it the view, is destroyed, and it appears exactly once after the loop drains.
TEST_F(ViewTest, ShutdownHooksRunOnceWhenTheViewIsDestroyed) {
  build();
  ASSERT_TRUE(spin_until([&] { return first_frames_ == 1; }));
  EXPECT_EQ(report_.count("shutdown_hook"), 0);
  gtk_widget_destroy(window_);
  // Cleared so TearDown does not destroy the window a second time.
  window_ = nullptr;
  drain_main_loop();
  EXPECT_EQ(report_.count("shutdown_hook"), 1);
}

// One way startup can fail, with the fragment that the failure message must contain.
struct FailureCase {
  const char* name;
  const char* fail_mode;  // SHELL_APP_FAIL, or NULL
  const char* library;    // in place of the fixture, or NULL
  const char* expected_reason_part;
};

class ViewStartupFailureTest : public ViewTest, public testing::WithParamInterface<FailureCase> {};

// The overrides are set after SetUp and replace its values. Exactly one failure is expected,
// carrying the case's reason, with no first frame and no root.
TEST_P(ViewStartupFailureTest, ReportsTheReasonAndNeverAFirstFrame) {
  const FailureCase& failure = GetParam();
  if (failure.fail_mode != nullptr) g_setenv("SHELL_APP_FAIL", failure.fail_mode, TRUE);
  if (failure.library != nullptr) g_setenv(TORVANE_APP_LIBRARY_ENV, failure.library, TRUE);
  build();
  ASSERT_TRUE(spin_until([&] { return !failures_.empty(); }));
  // Draining first lets any second queued failure be counted by the size check.
  drain_main_loop();
  ASSERT_EQ(failures_.size(), 1u);
  EXPECT_NE(failures_[0].find(failure.expected_reason_part), std::string::npos) << failures_[0];
  EXPECT_EQ(first_frames_, 0);
  EXPECT_EQ(torvane_view_get_root(view_), nullptr);
}

// Each case's name becomes the test name suffix. The missing library must be named by its path,
// and a library without entry points by the register-plugins symbol. The fixture modes expect
// their own texts.
INSTANTIATE_TEST_SUITE_P(
    Causes, ViewStartupFailureTest,
    testing::Values(FailureCase{"library_missing", nullptr, "/nonexistent/libtorvane_app.so",
                                "/nonexistent/libtorvane_app.so"},
                    FailureCase{"entry_point_missing", nullptr, LIBRARY_WITHOUT_ENTRY_POINTS,
                                "torvane_app_register_plugins"},
                    FailureCase{"main_returns_non_zero", "return", nullptr, "returned 3"},
                    FailureCase{"main_throws", "throw", nullptr, "fixture was told to throw"},
                    FailureCase{"failure_reported", "report", nullptr, "fixture was told to fail"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The registry is the view itself, cast. A registrar carries the plug-in name, the view and the
// view's messenger, and empty or null names give no registrar. The registrar, held by the test's
// reference, answers a null view once the view is destroyed.
TEST_F(ViewTest, RegistryHandsOutRegistrarsWithTheViewAndItsMessenger) {
  build();
  auto* registry = TORVANE_PLUGIN_REGISTRY(view_);
  TorvanePluginRegistrar* registrar =
      torvane_plugin_registry_get_registrar_for_plugin(registry, "SomePlugin");
  ASSERT_NE(registrar, nullptr);
  EXPECT_STREQ(torvane_plugin_registrar_get_name(registrar), "SomePlugin");
  EXPECT_EQ(torvane_plugin_registrar_get_view(registrar), GTK_WIDGET(view_));
  EXPECT_EQ(torvane_plugin_registrar_get_messenger(registrar), torvane_view_get_messenger(view_));
  EXPECT_EQ(torvane_plugin_registry_get_registrar_for_plugin(registry, ""), nullptr);
  EXPECT_EQ(torvane_plugin_registry_get_registrar_for_plugin(registry, nullptr), nullptr);

  gtk_widget_destroy(window_);
  window_ = nullptr;
  EXPECT_EQ(torvane_plugin_registrar_get_view(registrar), nullptr);
  g_object_unref(registrar);
}

// Not a fixture test, so it clears the library override itself. The defaults are computed from the
// directory of the running binary, read through /proc/self/exe: the library is under lib, and
// assets and locale are under data. The argument list starts empty. Setting the variable then
// makes the library path that value.
TEST(ProjectTest, DefaultsLieBesideTheProgramUnlessTheLibraryIsOverridden) {
  g_unsetenv(TORVANE_APP_LIBRARY_ENV);
  g_autofree gchar* program = g_file_read_link("/proc/self/exe", nullptr);
  g_autofree gchar* directory = g_path_get_dirname(program);
  g_autofree gchar* library = g_build_filename(directory, "lib", "libtorvane_app.so", nullptr);
  g_autofree gchar* assets = g_build_filename(directory, "data", "assets", nullptr);
  g_autofree gchar* locale = g_build_filename(directory, "data", "locale", nullptr);

  TorvaneProject* project = torvane_project_new();
  EXPECT_STREQ(torvane_project_get_app_library_path(project), library);
  EXPECT_STREQ(torvane_project_get_assets_path(project), assets);
  EXPECT_STREQ(torvane_project_get_locale_path(project), locale);
  EXPECT_EQ(torvane_project_get_entrypoint_arguments(project)[0], nullptr);
  g_object_unref(project);

  g_setenv(TORVANE_APP_LIBRARY_ENV, "/elsewhere/libapp.so", TRUE);
  project = torvane_project_new();
  EXPECT_STREQ(torvane_project_get_app_library_path(project), "/elsewhere/libapp.so");
  g_object_unref(project);
  g_unsetenv(TORVANE_APP_LIBRARY_ENV);
}

}  // namespace
