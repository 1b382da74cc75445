// The real torvane-desktop program, started as a child process under the test display with the
// fixture application.

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/report_file.h"
#include "tests/fixtures/support/test_env.h"

namespace {

using torvane::fixtures::ChildProcess;
using torvane::fixtures::runProgram;
using torvane::fixtures::waitUntil;
using torvane::test::ReportFile;

// Upper bound for a child that is expected to exit by itself.
constexpr auto kExitLimit = std::chrono::seconds(60);

// "IsViewable", "IsUnMapped", or "" when the window does not exist.
std::string map_state(const std::string& xid) {
  // An xwininfo failure, as for a destroyed window, gives "", and so does output without a map
  // state line.
  const auto result = runProgram({"xwininfo", "-id", xid});
  std::smatch match;
  static const std::regex kMapState("Map State: (\\w+)");
  if (!result.status.exitedWith(0) || !std::regex_search(result.out, match, kMapState)) return "";
  return match[1];
}

std::string property(const std::string& xid, const char* name) {
  // Raw xprop output; callers search it for the quoted title.
  return runProgram({"xprop", "-id", xid, name}).out;
}

// Lines in which GLib, GDK or GTK complain.
std::vector<std::string> complaints(const std::string& stderr_text) {
  std::vector<std::string> found;
  // Matches the "WARNING **" and "CRITICAL **" markers of GLib's log lines.
  static const std::regex kComplaint("(WARNING|CRITICAL) \\*\\*");
  std::istringstream lines(stderr_text);
  for (std::string line; std::getline(lines, line);) {
    if (std::regex_search(line, kComplaint)) found.push_back(line);
  }
  return found;
}

class DesktopProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    // Points the program at the fixture application and keeps settings in memory. The SHELL_APP_
    // switches are cleared so that only a test that sets one changes the fixture's behaviour.
    environment_.setVariable(TORVANE_APP_LIBRARY_VARIABLE, SHELL_APP_LIBRARY);
    environment_.setVariable("GSETTINGS_BACKEND", "memory");
    environment_.setVariable("NO_AT_BRIDGE", "1");
    for (const char* name : {"SHELL_APP_FAIL", "SHELL_APP_ATTACH", "SHELL_APP_QUIT"}) {
      environment_.unsetVariable(name);
    }
  }

  // Starts the program; the fixture reports to `report`.
  std::unique_ptr<ChildProcess> start(const ReportFile& report,
                                      const std::vector<std::string>& arguments = {}) {
    // The fixture learns its report path from this variable, so it is set before the child is
    // made.
    environment_.setVariable("SHELL_APP_REPORT", report.path());
    std::vector<std::string> argv = {TORVANE_DESKTOP_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return std::make_unique<ChildProcess>(argv);
  }

  // Each name gets its own file under the isolated environment, so two programs in one test report
  // apart.
  ReportFile report(const char* name) { return ReportFile(environment_.path(name)); }

  // The window's X id once the root is on screen.
  std::string wait_for_mapped_root(const ReportFile& report, const ChildProcess& program) {
    // Waits for exactly one root_mapped entry and shows stderr if none comes. Returns "" when no
    // xid was reported, which callers reject with ASSERT_FALSE.
    EXPECT_TRUE(waitUntil([&] { return report.count("root_mapped") == 1; }))
        << program.stderrText();
    const auto xids = report.values("xid");
    return xids.empty() ? "" : xids.front();
  }

  torvane::fixtures::IsolatedEnvironment environment_;
};

struct ArgumentCase {
  const char* name;
  std::vector<std::string> arguments;
};

class ArgumentHandOverTest : public DesktopProgramTest,
                             public testing::WithParamInterface<ArgumentCase> {};

TEST_P(ArgumentHandOverTest, EntryPointGetsTheArgumentsUnchangedWithoutTheProgramName) {
  // Makes the program quit once its root is mapped, so `waitForExit` gets a status without a
  // signal.
  environment_.setVariable("SHELL_APP_QUIT", "after-mapped");
  const ReportFile report = this->report("report");
  auto program = start(report, GetParam().arguments);
  const auto status = program->waitForExit(kExitLimit);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->exitedWith(0)) << program->stderrText();
  // argc equals the argument count, so the program name is not passed. For example, {"--help",
  // "second value"} gives argc "2", and "second value" arrives as one argument with its space.
  EXPECT_EQ(report.values("argc"),
            std::vector<std::string>{std::to_string(GetParam().arguments.size())});
  EXPECT_EQ(report.values("arg"), GetParam().arguments);
  EXPECT_EQ(report.values("root_mapped"), std::vector<std::string>{"visible"});
  EXPECT_EQ(report.count("shutdown_hook"), 1u);
  // Comparing against an empty vector prints any GLib, GDK or GTK complaint in the failure
  // message.
  EXPECT_EQ(complaints(program->stderrText()), std::vector<std::string>{});
}

// The options include GApplication's own, which must reach the entry point rather than be taken by
// the program.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ArgumentHandOverTest,
    testing::Values(ArgumentCase{"none", {}},
                    ArgumentCase{"option_and_value", {"--help", "second value"}},
                    ArgumentCase{"application_options", {"--gapplication-service", "-v"}}),
    [](const testing::TestParamInfo<ArgumentCase>& info) { return std::string(info.param.name); });

struct GlSettingCase {
  const char* name;
  const char* given;         // GDK_GL in the program's environment, or NULL
  const char* seen;          // what the application and the programs it starts see
  const char* driverMapped;  // "1" or "0"; NULL: up to the display's GL support
};

class GlSettingTest : public DesktopProgramTest,
                      public testing::WithParamInterface<GlSettingCase> {};

// The program draws nothing with GL: the display opens without loading a GL driver, and the
// environment the application (and every program it starts) sees is the one the program got.
TEST_P(GlSettingTest, TheDisplayOpensWithoutAGlDriverUnlessTheUserAsksForOne) {
  const GlSettingCase& c = GetParam();
  // The unset case clears GDK_GL so a value from the outer environment cannot leak in.
  if (c.given != nullptr) {
    environment_.setVariable("GDK_GL", c.given);
  } else {
    environment_.unsetVariable("GDK_GL");
  }
  environment_.setVariable("SHELL_APP_QUIT", "after-mapped");
  const ReportFile report = this->report("report");
  auto program = start(report);
  const auto status = program->waitForExit(kExitLimit);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->exitedWith(0)) << program->stderrText();
  EXPECT_EQ(report.values("gdk_gl"), std::vector<std::string>{c.seen});
  // When the user sets GDK_GL, whether a driver is mapped depends on the display, so it is left
  // unchecked.
  if (c.driverMapped != nullptr) {
    EXPECT_EQ(report.values("gl_driver_mapped"), std::vector<std::string>{c.driverMapped});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, GlSettingTest,
    testing::Values(GlSettingCase{"unset", nullptr, "(unset)", "0"},
                    GlSettingCase{"the_users_own", "legacy", "legacy", nullptr}),
    [](const testing::TestParamInfo<GlSettingCase>& info) { return std::string(info.param.name); });

TEST_F(DesktopProgramTest, WindowStaysUnmappedUntilTheFirstFrame) {
  // The fixture holds back its attach until SIGUSR1. The window therefore exists but is unmapped
  // after main returns, and only the signal lets the first frame show it.
  environment_.setVariable("SHELL_APP_ATTACH", "on-signal");
  const ReportFile report = this->report("report");
  auto program = start(report);
  ASSERT_TRUE(waitUntil([&] { return report.count("main_returned") == 1; }))
      << program->stderrText();
  ASSERT_EQ(report.count("xid"), 1u);
  const std::string xid = report.values("xid").front();
  EXPECT_EQ(map_state(xid), "IsUnMapped");

  program->sendSignal(SIGUSR1);
  EXPECT_TRUE(waitUntil([&] { return map_state(xid) == "IsViewable"; }));
  // "0" shows the window was not yet visible when the fixture attached.
  EXPECT_EQ(report.values("window_visible_at_attach"), std::vector<std::string>{"0"});
  EXPECT_EQ(report.values("screens"), std::vector<std::string>{"1"});
}

TEST_F(DesktopProgramTest, WithoutGnomeShellTheWindowHasAPlainTitle) {
  const ReportFile report = this->report("report");
  auto program = start(report);
  // No window manager runs here, so the plain-title branch is taken. The title is checked both in
  // the report and in the X properties set on the window.
  const std::string xid = wait_for_mapped_root(report, *program);
  ASSERT_FALSE(xid.empty());
  EXPECT_EQ(report.values("titlebar"), std::vector<std::string>{"plain"});
  EXPECT_EQ(report.values("title"), std::vector<std::string>{"Torvane"});
  EXPECT_NE(property(xid, "WM_NAME").find("\"Torvane\""), std::string::npos);
  EXPECT_NE(property(xid, "_NET_WM_NAME").find("\"Torvane\""), std::string::npos);
}

TEST_F(DesktopProgramTest, UnderGnomeShellTheWindowHasAHeaderBarWithCloseButton) {
  // A fake window manager naming itself GNOME Shell. Its "ready" line ensures it is running before
  // the program decides its titlebar.
  ChildProcess window_manager({FAKE_WINDOW_MANAGER, "GNOME Shell"});
  ASSERT_EQ(window_manager.readStdoutLine(std::chrono::seconds(30)), "ready")
      << window_manager.stderrText();
  const ReportFile report = this->report("report");
  auto program = start(report);
  ASSERT_TRUE(waitUntil([&] { return report.count("main_returned") == 1; }))
      << program->stderrText();
  EXPECT_EQ(report.values("titlebar"), std::vector<std::string>{"header"});
  EXPECT_EQ(report.values("header_title"), std::vector<std::string>{"Torvane"});
  EXPECT_EQ(report.values("close_button"), std::vector<std::string>{"1"});
}

// Two programs started one after the other must get separate processes and separate root windows.
TEST_F(DesktopProgramTest, TwoStartsGiveTwoIndependentWindows) {
  const ReportFile first_report = report("first");
  const ReportFile second_report = report("second");
  auto first = start(first_report);
  auto second = start(second_report);
  const std::string first_xid = wait_for_mapped_root(first_report, *first);
  const std::string second_xid = wait_for_mapped_root(second_report, *second);
  ASSERT_FALSE(first_xid.empty());
  ASSERT_FALSE(second_xid.empty());
  EXPECT_NE(first_xid, second_xid);
  EXPECT_NE(first->pid(), second->pid());
  // The toolkit's map of the root is a request the display server carries out a moment later.
  EXPECT_TRUE(waitUntil([&] { return map_state(first_xid) == "IsViewable"; }));
  EXPECT_TRUE(waitUntil([&] { return map_state(second_xid) == "IsViewable"; }));
  // A zero wait only polls, so both programs must still be running after their windows appeared.
  EXPECT_FALSE(first->waitForExit(std::chrono::milliseconds(0)).has_value());
  EXPECT_FALSE(second->waitForExit(std::chrono::milliseconds(0)).has_value());
}

struct FailingStartCase {
  const char* name;
  const char* fail_mode;  // SHELL_APP_FAIL, or NULL
  const char* library;    // in place of the fixture, or NULL
  const char* expected_reason_part;
};

class FailingStartTest : public DesktopProgramTest,
                         public testing::WithParamInterface<FailingStartCase> {};

// Each cause is injected through the environment, either a fixture fail mode or a replacement
// library. The program must exit 1 with "Start-up failed: " and the cause in stderr.
TEST_P(FailingStartTest, ExitsWithStatusOneAndTheReasonAndLeavesNoWindow) {
  const FailingStartCase& failure = GetParam();
  if (failure.fail_mode != nullptr) environment_.setVariable("SHELL_APP_FAIL", failure.fail_mode);
  if (failure.library != nullptr) {
    environment_.setVariable(TORVANE_APP_LIBRARY_VARIABLE, failure.library);
  }
  const ReportFile report = this->report("report");
  auto program = start(report);
  const auto status = program->waitForExit(kExitLimit);
  ASSERT_TRUE(status.has_value()) << "a failed start-up left the program running";
  EXPECT_TRUE(status->exitedWith(1)) << program->stderrText();
  EXPECT_NE(program->stderrText().find(std::string("Start-up failed: ")), std::string::npos)
      << program->stderrText();
  EXPECT_NE(program->stderrText().find(failure.expected_reason_part), std::string::npos)
      << program->stderrText();
  EXPECT_EQ(report.count("root_mapped"), 0u);
  // Any window the fixture reported must be gone by exit, so xwininfo finds none.
  for (const auto& xid : report.values("xid")) EXPECT_EQ(map_state(xid), "");
}

INSTANTIATE_TEST_SUITE_P(
    Causes, FailingStartTest,
    testing::Values(FailingStartCase{"library_missing", nullptr, "/nonexistent/libtorvane_app.so",
                                     "/nonexistent/libtorvane_app.so"},
                    FailingStartCase{"entry_point_missing", nullptr, LIBRARY_WITHOUT_ENTRY_POINTS,
                                     "torvane_app_register_plugins"},
                    FailingStartCase{"main_returns_non_zero", "return", nullptr, "returned 3"},
                    FailingStartCase{"failure_reported", "report", nullptr,
                                     "fixture was told to fail"}),
    [](const testing::TestParamInfo<FailingStartCase>& info) {
      // The case name becomes the test name suffix, as in the other suites.
      return std::string(info.param.name);
    });

}  // namespace
