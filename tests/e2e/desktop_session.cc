/*
 * Sets up an end-to-end test's environment, starts the bundled program, drives it with a Python
 * script given the program's pid and step words, runs the real CLI, and checks what the local
 * cloud recorded. SetUp only adjusts environment variables. startProgram must run before drive or
 * report, because both use program_. report gathers the driver's output, the program's stderr and
 * its log files into one failure message.
 */
#include "tests/e2e/desktop_session.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>

#include "tests/fixtures/support/file_text.h"

namespace torvane::e2e {
namespace {

using fixtures::ChildProcess;
using fixtures::ExitStatus;

// Backstops for a driver or a CLI call that hangs. The driver bounds each of its steps itself, and
// on a loaded machine a run of steps, or one CLI call, takes many times as long as on an idle one.
constexpr auto kDriverLimit = std::chrono::minutes(10);
constexpr auto kCliLimit = std::chrono::minutes(3);

}  // namespace

void DesktopSession::SetUp() {
  environment_.setVariable("TORVANE_NATIVE_DIR", TORVANE_BUNDLE_LIB_DIR);
  // The memory backend keeps GSettings changes out of the user's real settings.
  environment_.setVariable("GSETTINGS_BACKEND", "memory");
  // The toolkit publishes its widgets on the accessibility bus only without this.
  environment_.unsetVariable("NO_AT_BRIDGE");
  environment_.unsetVariable("TORVANE_APP_LIBRARY");
}

void DesktopSession::startProgram() {
  program_ = std::make_unique<ChildProcess>(std::vector<std::string>{TORVANE_DESKTOP_PROGRAM});
}

// The driver's arguments are python3, the script, the program's pid, then the steps in order.
void DesktopSession::drive(const std::vector<std::string>& steps) {
  std::vector<std::string> argv{"/usr/bin/python3", TORVANE_E2E_DRIVER,
                                std::to_string(program_->pid())};
  argv.insert(argv.end(), steps.begin(), steps.end());
  ChildProcess driver(argv);
  const auto deadline = std::chrono::steady_clock::now() + kDriverLimit;
  std::optional<ExitStatus> status;
  // The loop polls for the driver's exit every 20 ms. Between polls it drains at most one stderr
  // line of the program. It stops when the driver exits or when ten minutes pass, in which case
  // status stays empty.
  while (!(status = driver.waitForExit(std::chrono::milliseconds(20))) &&
         std::chrono::steady_clock::now() < deadline) {
    program_->readStderrLine(std::chrono::milliseconds(5));
  }
  // A failed assert returns only from drive, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
  // the test.
  ASSERT_TRUE(status.has_value()) << "the driver did not finish\n" << report(driver);
  ASSERT_TRUE(status->exitedWith(0)) << report(driver);
}

void DesktopSession::runCli(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{"gcloud"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  ChildProcess cli(argv);
  // A call that is still running after three minutes gives no status and fails here.
  const std::optional<ExitStatus> status = cli.waitForExit(kCliLimit);
  ASSERT_TRUE(status && status->exitedWith(0)) << cli.stderrText();
}

std::string DesktopSession::report(const ChildProcess& driver) const {
  std::string log;
  std::error_code error;
  // The error_code overload makes a missing log directory yield an empty log instead of throwing.
  for (const auto& file :
       std::filesystem::directory_iterator(environment_.stateHome() / "torvane" / "logs", error)) {
    log += fixtures::readFile(file.path());
  }
  return "driver steps:\n" + driver.stdoutText() + "\ndriver stderr:\n" + driver.stderrText() +
         "\nprogram stderr:\n" + program_->stderrText() + "\nprogram log:\n" + log;
}

// This needs an exact match of a whole recorded line, for example "POST
// /compute/v1/.../instances/web-frontend/stop".
bool DesktopSession::cloudReceived(const std::string& requestLine) const {
  const auto lines = cloud_.requestLines();
  return std::find(lines.begin(), lines.end(), requestLine) != lines.end();
}

// The whole argument vector must match, in order, with nothing extra.
bool DesktopSession::gcloudWasAsked(const std::vector<std::string>& argv) const {
  const auto calls = cloud_.cliCalls();
  return std::find(calls.begin(), calls.end(), argv) != calls.end();
}

const std::vector<std::pair<std::string, std::string>>& usableProjects() {
  static const std::vector<std::pair<std::string, std::string>> projects{
      {"alpha-project", "Alpha"}, {"beta-project", "Beta"}, {"gamma-project", "Gamma"}};
  return projects;
}

// For the search "web", the steps are: dashboard, open-projects, tick:Alpha, tick:Beta,
// tick:Gamma, done, search:web.
std::vector<std::string> stepsToFind(const std::string& search) {
  std::vector<std::string> steps{"dashboard", "open-projects"};
  for (const auto& [id, name] : usableProjects()) steps.push_back("tick:" + name);
  steps.insert(steps.end(), {"done", "search:" + search});
  return steps;
}

}  // namespace torvane::e2e
