// Runs a program from an argument vector (never through a shell) and collects what it prints.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "native/src/process/stop_request.h"

namespace torvane::native::process {

// A program that prints more than this on stdout is stopped: no answer of ours is that large,
// and keeping it would cost the memory of the whole application.
constexpr size_t kMostOutput = 64 << 20;
// Of stderr only the end is kept: it holds the error, the rest is progress and warnings.
constexpr size_t kErrorOutputKept = 64 << 10;

struct ProcessOptions {
  // The whole process group is killed when this runs out.
  std::chrono::milliseconds timeout{std::chrono::seconds(60)};
  // Set or replaced on top of this process's environment.
  std::vector<std::pair<std::string, std::string>> environment;
  // Written to the program's standard input, which is /dev/null when absent.
  std::optional<std::string> input;
  // Once raised, the program's whole group is ended (null: never stopped early).
  const StopRequest* stop = nullptr;
  // Told each piece the program prints on stderr as it arrives, on the calling thread; e.g. a
  // prompt the user must see while the program still runs.
  std::function<void(std::string_view)> onErrorOutput;
};

struct ProcessResult {
  int exitCode = -1;  // -1 when the program did not exit normally
  int signal = 0;     // the signal that ended it, else 0
  bool timedOut = false;
  bool started = true;  // false when the program could not be started at all
  // The program ended but its status could not be read (a reaper elsewhere took it): the
  // system's reason, else empty.
  std::string statusLost;
  // It printed more than kMostOutput on stdout and was stopped; `output` is cut there.
  bool outputTooLong = false;
  // The native core's shutdown ended it, or came before it could start.
  bool stoppedAtShutdown = false;
  // Its StopRequest ended it, or came before it could start. One that exited with status 0 as
  // the request came has done its work and is not counted as stopped.
  bool stoppedOnRequest = false;
  // `errorOutput` is only the last kErrorOutputKept bytes of what it printed on stderr.
  bool errorOutputCut = false;
  std::string output;
  std::string errorOutput;

  bool succeeded() const {
    return started && !timedOut && !outputTooLong && !stoppedAtShutdown && !stoppedOnRequest &&
           statusLost.empty() && exitCode == 0;
  }
  // How it ended, as a sentence's end: "exited with status 1", "timed out", ...
  std::string endDescription() const;
};

ProcessResult runProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});

// The full path of `program` on PATH, when there is an executable one.
std::optional<std::string> findOnPath(const std::string& program);

// The current environment with `overrides` applied, as "NAME=value" entries.
std::vector<std::string> environmentWith(
    const std::vector<std::pair<std::string, std::string>>& overrides);

}  // namespace torvane::native::process
