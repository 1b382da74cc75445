#include "native/generated/handlers.h"
#include "native/src/accounts/sign_in_reads.h"
#include "native/src/cli_files/cli_answers.h"
#include "native/src/gcloud/gcloud_cli.h"
#include "native/src/logging/native_log.h"
#include "native/src/process/process_runner.h"

namespace torvane::native::ops {

// A gcloud on PATH counts only when it runs: a broken installation is reported as missing. An
// installation whose own files are whole is taken as one that runs, without starting it (a Python
// start-up beside the first listings); anything else is run.
bool checkGcloudInstalled() {
  if (!process::findOnPath("gcloud")) return false;
  // The sign-in check comes next and the account list after it: their reads run meanwhile.
  accounts::readSignInAhead();
  if (cli_files::cliInstalledAsFilesShow()) return true;
  process::ProcessOptions options;
  options.timeout = std::chrono::seconds(60);
  options.environment = {{"CLOUDSDK_CORE_DISABLE_PROMPTS", "1"}};
  const auto result = gcloud::runCliProcess({"gcloud", "--version"}, options);
  if (!result.succeeded()) {
    logging::logWarning("gcloud is on PATH but 'gcloud --version' " + result.endDescription());
  }
  return result.succeeded();
}

}  // namespace torvane::native::ops
