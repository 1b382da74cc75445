// Runs the cloud CLI the same way everywhere: found on PATH, no prompts, JSON out, the user's own
// configuration directory (CLOUDSDK_CONFIG) honoured because the environment is passed on.
#pragma once

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "native/src/process/process_runner.h"

namespace torvane::native::gcloud {

// Runs a gcloud command line as it is (argv[0] "gcloud"). At most a few CLI processes run at
// once; further calls wait for their turn. Never throws.
process::ProcessResult runCliProcess(const std::vector<std::string>& argv,
                                     const process::ProcessOptions& options);

// Runs `gcloud ARGS... --quiet` with CLOUDSDK_CORE_DISABLE_PROMPTS=1, ended early once `stop`
// (may be null) is raised, telling `onErrorOutput` (may be empty) what it prints on stderr as it
// comes; never throws.
process::ProcessResult runGcloud(std::vector<std::string> args,
                                 std::chrono::milliseconds timeout = std::chrono::seconds(120),
                                 const process::StopRequest* stop = nullptr,
                                 std::function<void(std::string_view)> onErrorOutput = nullptr);

// Runs `gcloud ARGS... --format=json --quiet` and parses what it prints; printing nothing is a
// format error like printing what is not JSON. A failure throws
// NativeErrorException with the CLI's own error text, so its codes (PERMISSION_DENIED, NOT_FOUND,
// ...) remain. So does a run that exits 0 but warns that some of its requests did not succeed: the
// text keeps the CLI's words and names the code (PERMISSION_DENIED (403), NOT_FOUND (404)) they
// report.
nlohmann::json gcloudJson(std::vector<std::string> args,
                          std::chrono::milliseconds timeout = std::chrono::seconds(120));

// What gcloudJson makes of a finished run of ARGS (which hold --format=json): the parsed answer,
// or the NativeErrorException gcloudJson throws.
nlohmann::json jsonAnswerOf(const std::vector<std::string>& args,
                            const process::ProcessResult& result);

// Like gcloudJson for commands that print plain text; returns it with surrounding white space
// removed.
std::string gcloudText(std::vector<std::string> args,
                       std::chrono::milliseconds timeout = std::chrono::seconds(120));

// What decides which CLI runs with which configuration and accounts: PATH, HOME and every
// CLOUDSDK_ variable, as one text. What the CLI answered under one setup says nothing of another.
std::string cliSetup();

// The error text of a failed run, as the user should read it.
std::string gcloudFailureText(const std::vector<std::string>& args,
                              const process::ProcessResult& result);

}  // namespace torvane::native::gcloud
