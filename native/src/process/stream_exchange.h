// The standard streams of a running program as this side sees them: its input written, what it
// prints collected within the limits of process_runner.h.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "native/src/process/child_exit.h"
#include "native/src/process/process_runner.h"
#include "native/src/process/stop_request.h"
#include "native/src/process/unique_fd.h"

namespace torvane::native::process {

class StreamExchange {
 public:
  using Clock = std::chrono::steady_clock;
  enum class End { exited, deadline, tooMuchOutput, shutdown, stopped };

  // Takes the reading ends of the program's stdout and stderr and the writing end of its stdin
  // (invalid when it has none); writes `input` and fills `result`'s output fields.
  StreamExchange(UniqueFd output, UniqueFd errors, UniqueFd inputPipe,
                 const std::optional<std::string>& input, ProcessResult& result,
                 std::function<void(std::string_view)> onErrorOutput = nullptr);

  // Moves data both ways until the program has ended, the deadline came, it printed too much or
  // the native core is shutting down, or `stop` (may be null) was raised.
  End untilExit(const ChildExit& child, Clock::time_point deadline, const StopRequest* stop);
  // Reads what the ended program left in the pipes, without waiting for whoever else holds them
  // (a browser the CLI opened may keep them open for ever). Of stderr only the end is left.
  void drain();

 private:
  void transfer(int fd);
  void keepOutput(const char* data, size_t size);
  void keepErrorOutput(const char* data, size_t size);
  void keepErrorOutputEnd();
  void writeInput();

  UniqueFd out_;
  UniqueFd err_;
  UniqueFd in_;
  const std::optional<std::string>& input_;
  ProcessResult& result_;
  std::function<void(std::string_view)> onErrorOutput_;
  size_t inputSent_ = 0;
};

}  // namespace torvane::native::process
