// The CLI reads behind the doctor's checks. Each read has a bound: when it runs out, the command's
// whole process group is stopped and the read says it got no answer. Reads that do not depend on
// one another run side by side.
#pragma once

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace torvane::native::doctor {

struct DoctorReadRequest {
  std::vector<std::string> args;  // after "gcloud"
  std::chrono::milliseconds bound{0};
  // Only whether the command succeeds counts: what it prints is dropped unread.
  bool outputDropped = false;
};

struct DoctorRead {
  bool made = false;        // false: the checks it serves are skipped, so it never ran
  std::string commandLine;  // as the user would paste it
  std::chrono::milliseconds bound{0};
  bool unanswered = false;             // stopped at its bound
  std::optional<std::string> failure;  // the CLI's error text when it ran and failed
  nlohmann::json answer;               // what a read with output printed, parsed
  std::chrono::milliseconds took{0};

  // The answer; throws NativeErrorException with the failure when there is one.
  const nlohmann::json& json() const;
};

// `gcloud ARGS...` as one line to paste into a shell, each argument one word of it.
std::string gcloudCommandLine(const std::vector<std::string>& args);

// Runs `gcloud ARGS... [--format=json] --quiet` within the request's bound; never throws.
DoctorRead readGcloud(const DoctorReadRequest& request);

// Every request at once; the reads in the requests' order, once the last has ended.
std::vector<DoctorRead> readSideBySide(const std::vector<DoctorReadRequest>& requests);

}  // namespace torvane::native::doctor
