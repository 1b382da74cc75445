#include "native/src/gcloud/gcloud_cli.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <thread>
#include <utility>

#include <unistd.h>

#include "native/src/core/native_errors.h"
#include "native/src/gcloud/bounded_json.h"
#include "native/src/logging/native_log.h"
#include "native/src/process/process_slots.h"
#include "native/src/text/trimmed.h"

namespace torvane::native::gcloud {
namespace {

std::string commandName(const std::vector<std::string>& args) {
  std::string name = "gcloud";
  for (const auto& a : args) {
    if (a.rfind("--", 0) == 0) break;
    name += " " + a;
  }
  return name;
}

// The code that the classifiers of the application look for, named from the cloud's words:
// the CLI prints only the message of each request that failed.
std::string codeOfPartialFailure(const std::string& lines) {
  std::string lowered = lines;
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto says = [&](const char* words) {
    return lowered.find(words) != std::string::npos;
  };
  if (says("permission") || says("forbidden") || says("has not been used") || says("is disabled")) {
    return "PERMISSION_DENIED (403): ";
  }
  if (says("not found")) return "NOT_FOUND (404): ";
  if (says("credentials") || says("unauthenticated")) return "UNAUTHENTICATED (401): ";
  return {};
}

// A list command whose requests partly failed still exits 0 and prints what it got, with the
// failures as a warning on stderr: "WARNING: Some requests did not succeed." and one " - "
// line per failed request. That is a failure, not a short list.
void throwOnPartialFailure(const std::vector<std::string>& args,
                           const process::ProcessResult& result) {
  const std::string marker = "Some requests did not succeed";
  const auto at = result.errorOutput.find(marker);
  if (at == std::string::npos) return;
  std::string reasons;
  size_t lineStart = result.errorOutput.find('\n', at);
  while (lineStart != std::string::npos && lineStart + 1 < result.errorOutput.size()) {
    const size_t lineEnd = result.errorOutput.find('\n', lineStart + 1);
    const std::string line = text::trimmed(result.errorOutput.substr(
        lineStart + 1, lineEnd == std::string::npos ? std::string::npos : lineEnd - lineStart - 1));
    if (line.rfind("- ", 0) == 0) reasons += (reasons.empty() ? "" : "; ") + line.substr(2);
    lineStart = lineEnd;
  }
  if (reasons.empty()) reasons = text::trimmed(result.errorOutput.substr(at));
  throw core::NativeErrorException(codeOfPartialFailure(reasons) + commandName(args) + ": " +
                                   marker + ": " + reasons);
}

// Whether the command's words (those before its first flag) begin with one of `commands`.
bool isOneOf(const std::vector<std::string>& args,
             const std::vector<std::vector<std::string>>& commands) {
  std::vector<std::string> words;
  for (const auto& a : args) {
    if (a.rfind("--", 0) == 0) break;
    words.push_back(a);
  }
  return std::ranges::any_of(commands, [&](const std::vector<std::string>& command) {
    return words.size() >= command.size() &&
           std::equal(command.begin(), command.end(), words.begin());
  });
}

// The CLI copies what a command prints into its own log file under $CLOUDSDK_CONFIG/logs (mode
// 0644); the commands whose output is a secret run with that file off.
bool printsASecret(const std::vector<std::string>& args) {
  return isOneOf(args, {
                           {"auth", "print-access-token"},
                           {"auth", "print-identity-token"},
                           {"auth", "application-default", "print-access-token"},
                           {"config", "config-helper"},
                           {"compute", "reset-windows-password"},
                       });
}

// The commands that change nothing, or set what a second run sets again: made again after a
// crash, they cost a run and nothing else. Any other command may have done its work before the
// crash (a sign-in's credentials are stored last, after the user signed in in the browser; a
// password reset, a snapshot taken), and a second run would do it twice behind the user's back.
bool harmlessToRunAgain(const std::vector<std::string>& args) {
  return isOneOf(args, {
                           {"version"},
                           {"auth", "list"},
                           {"auth", "print-access-token"},
                           {"auth", "print-identity-token"},
                           {"auth", "application-default", "print-access-token"},
                           {"config", "config-helper"},
                           {"config", "get-value"},
                           {"config", "set"},
                           {"projects", "list"},
                           {"projects", "describe"},
                           {"services", "list"},
                           {"logging", "read"},
                           {"compute", "instances", "list"},
                           {"compute", "instances", "describe"},
                           {"compute", "instances", "get-serial-port-output"},
                           {"compute", "instances", "get-guest-attributes"},
                           {"compute", "machine-types", "list"},
                           {"compute", "snapshots", "list"},
                           {"compute", "firewall-rules", "list"},
                           {"compute", "os-login", "describe-profile"},
                       });
}

// Runs at once share the CLI's own credential and configuration databases; a run that finds one
// locked by another crashes ("gcloud crashed (OperationalError): database is locked") having
// printed nothing. Such a run of a harmless command is made again after a short wait, a few
// times.
bool crashedOnALockedDatabase(const process::ProcessResult& result) {
  return result.started && !result.timedOut && !result.stoppedOnRequest &&
         !result.stoppedAtShutdown && result.exitCode > 0 && result.output.empty() &&
         result.errorOutput.find("(OperationalError): database is locked") != std::string::npos;
}
constexpr std::chrono::milliseconds kLockedDatabaseWaits[] = {
    std::chrono::milliseconds(100), std::chrono::milliseconds(300), std::chrono::milliseconds(700),
    std::chrono::milliseconds(1500)};

// Each CLI process is a Python interpreter of tens of megabytes: a burst of calls queues here
// instead of starting hundreds of them. The start's three reads (the CLI's version, its accounts,
// a token) and the listings of ten projects beside them all fit.
constexpr size_t kMostCliProcesses = 16;

}  // namespace

std::string cliSetup() {
  std::set<std::string> entries;
  for (char** e = environ; e && *e; ++e) {
    if (std::strncmp(*e, "PATH=", 5) == 0 || std::strncmp(*e, "HOME=", 5) == 0 ||
        std::strncmp(*e, "CLOUDSDK_", 9) == 0) {
      entries.insert(*e);
    }
  }
  std::string setup;
  for (const auto& entry : entries) setup += entry + '\n';
  return setup;
}

process::ProcessResult runCliProcess(const std::vector<std::string>& argv,
                                     const process::ProcessOptions& options) {
  // Never destroyed: a call may still run while the process exits.
  static auto* slots = new process::ProcessSlots(kMostCliProcesses);
  return slots->run(argv, options);
}

process::ProcessResult runGcloud(std::vector<std::string> args, std::chrono::milliseconds timeout,
                                 const process::StopRequest* stop,
                                 std::function<void(std::string_view)> onErrorOutput) {
  std::vector<std::string> argv{"gcloud"};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.push_back("--quiet");
  process::ProcessOptions options;
  options.timeout = timeout;
  options.stop = stop;
  options.onErrorOutput = std::move(onErrorOutput);
  options.environment = {{"CLOUDSDK_CORE_DISABLE_PROMPTS", "1"}};
  if (printsASecret(args))
    options.environment.emplace_back("CLOUDSDK_CORE_DISABLE_FILE_LOGGING", "1");
  // Only the command's name is logged: values may be user data.
  logging::logInfo("Running " + commandName(args));
  process::ProcessResult result = runCliProcess(argv, options);
  // A run whose output is watched as it comes is followed by someone: what it showed stays
  // shown, and a second run would show what nobody waits for.
  const bool runAgainOnLock = harmlessToRunAgain(args) && !options.onErrorOutput;
  if (!runAgainOnLock && crashedOnALockedDatabase(result)) {
    logging::logWarning(commandName(args) +
                        " found the CLI's database locked by another run; not run again, as "
                        "it may have done its work before");
  }
  for (const std::chrono::milliseconds wait : kLockedDatabaseWaits) {
    if (!runAgainOnLock || !crashedOnALockedDatabase(result) ||
        (stop != nullptr && stop->raised())) {
      break;
    }
    logging::logWarning(commandName(args) +
                        " found the CLI's database locked by another run: running it " +
                        "again in " + std::to_string(wait.count()) + " ms");
    std::this_thread::sleep_for(wait);
    result = runCliProcess(argv, options);
  }
  return result;
}

std::string gcloudFailureText(const std::vector<std::string>& args,
                              const process::ProcessResult& result) {
  if (!result.started)
    return "The Google Cloud CLI (gcloud) could not be started: " + result.errorOutput;
  if (result.timedOut) return commandName(args) + " timed out";
  std::string text = text::trimmed(result.errorOutput);
  if (text.empty()) text = text::trimmed(result.output);
  const std::string end = commandName(args) + " " + result.endDescription();
  if (result.outputTooLong || text.empty()) return end;
  if (result.errorOutputCut) {
    text = "(only the last " + std::to_string(process::kErrorOutputKept >> 10) +
           " KiB of the CLI's error output are kept)\n" + text;
  }
  // Only a plain failing exit goes without saying.
  return result.exitCode > 0 ? text : text + "\n(" + end + ")";
}

nlohmann::json gcloudJson(std::vector<std::string> args, std::chrono::milliseconds timeout) {
  args.push_back("--format=json");
  return jsonAnswerOf(args, runGcloud(args, timeout));
}

nlohmann::json jsonAnswerOf(const std::vector<std::string>& args,
                            const process::ProcessResult& result) {
  if (!result.succeeded()) throw core::NativeErrorException(gcloudFailureText(args, result));
  throwOnPartialFailure(args, result);
  const std::string out = text::trimmed(result.output);
  // With --format=json the CLI prints a value even for nothing found ("[]"): an empty answer is
  // a broken one, not an empty list.
  if (out.empty()) {
    throw core::NativeErrorException(commandName(args) +
                                     " printed nothing, where JSON output was expected");
  }
  try {
    return parseBoundedJson(out);
  } catch (const JsonTooDeep& e) {
    throw core::NativeErrorException(commandName(args) + " printed " + e.what());
  } catch (const nlohmann::json::exception& e) {
    throw core::NativeErrorException(commandName(args) +
                                     " printed output that is not JSON: " + e.what());
  }
}

std::string gcloudText(std::vector<std::string> args, std::chrono::milliseconds timeout) {
  const auto result = runGcloud(args, timeout);
  if (!result.succeeded()) throw core::NativeErrorException(gcloudFailureText(args, result));
  throwOnPartialFailure(args, result);
  return text::trimmed(result.output);
}

}  // namespace torvane::native::gcloud
