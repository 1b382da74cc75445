// What the CLI prints goes into its own log files under $CLOUDSDK_CONFIG/logs, readable by every
// user: the calls whose output is a secret run with that log off.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "native/generated/handlers.h"
#include "native/src/gcloud/gcloud_cli.h"
#include "native/src/rest/access_token.h"
#include "tests/fixtures/support/file_text.h"
#include "tests/fixtures/support/isolated_environment.h"

namespace torvane::native::windows_credentials {
namespace {

namespace fs = std::filesystem;
using fixtures::IsolatedEnvironment;

constexpr const char* kNoFileLog = "CLOUDSDK_CORE_DISABLE_FILE_LOGGING";

// The log files the CLI wrote under `config`, and whether any of them holds `text`.
struct CliLogs {
  int files = 0;
  bool hold = false;
};
CliLogs cliLogs(const fs::path& config, const std::string& text) {
  CliLogs logs;
  std::error_code ec;
  for (const auto& entry : fs::recursive_directory_iterator(config / "logs", ec)) {
    if (!entry.is_regular_file()) continue;
    ++logs.files;
    logs.hold = logs.hold || fixtures::readFile(entry.path()).find(text) != std::string::npos;
  }
  return logs;
}

TEST(CliLog, TheRealCliLogsNoAccessTokenItPrints) {
  IsolatedEnvironment env;
  env.setVariable("PATH", "/usr/bin:/bin");
  if (!fs::exists("/usr/bin/gcloud")) GTEST_SKIP() << "the Google Cloud CLI is not installed";
  const std::string token = "ya29.secret-token-for-the-log-test";
  env.setVariable("CLOUDSDK_AUTH_ACCESS_TOKEN", token);

  EXPECT_EQ(rest::cliAccessToken(), token);
  EXPECT_FALSE(cliLogs(env.cloudsdkConfig(), token).hold);

  // Other commands keep the CLI's own log, which holds what they print.
  ASSERT_TRUE(gcloud::runGcloud({"config", "get-value", "core/disable_prompts"}).succeeded());
  EXPECT_GT(cliLogs(env.cloudsdkConfig(), "disable_prompts").files, 0);
}

TEST(CliLog, ANewWindowsPasswordIsSetWithTheCliLogOff) {
  IsolatedEnvironment env;
  env.writeScenario({{"rules",
                      {{{"match", {"compute", "reset-windows-password"}},
                        {"stdout", {{"username", "admin"}, {"password", "Xq7#pL2$vN9!log"}}}},
                       {{"match", {"compute", "instances", "list"}}, {"stdout", "[]\n"}}}}});
  ops::generateWindowsPassword("my-project", "europe-west1-b", "win-1", "admin", "");
  ops::listInstances("my-project");

  // By command: the list may read an access token beside it, which is a secret too.
  std::map<std::string, bool> logOffByCommand;
  for (const auto& call : env.recordedInvocations()) {
    logOffByCommand[call["argv"][1].get<std::string>()] = call["env"].value(kNoFileLog, "") == "1";
  }
  EXPECT_TRUE(logOffByCommand.at("reset-windows-password"));
  EXPECT_FALSE(logOffByCommand.at("instances"));
  if (logOffByCommand.contains("print-access-token")) {
    EXPECT_TRUE(logOffByCommand["print-access-token"]);
  }
  EXPECT_LE(logOffByCommand.size(), 3u) << "no other command runs";
  ops::clearAllWindowsCredentials();
}

}  // namespace
}  // namespace torvane::native::windows_credentials
