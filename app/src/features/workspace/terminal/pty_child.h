// A program running under a new pseudo-terminal, started with exactly the given arguments and
// environment, and reaped whenever it ends, also after its owner has let go of it.
#pragma once

#include <vte/vte.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/async/clock.h"

namespace torvane::app::features::workspace {

class PtyChild : public std::enable_shared_from_this<PtyChild> {
 public:
  // How long a stopped program may take to end before it is killed.
  static constexpr std::chrono::seconds kStopGrace{5};

  // Starts `argv[0]`, looked up on PATH, with `argv` and `environment` only, in a terminal of
  // `columns` by `rows`; descriptors other than the terminal's are closed in the child.
  // Throws async::GenericFailure "Failed to create PTY: " + the system's reason.
  static std::shared_ptr<PtyChild> spawn(const std::vector<std::string>& argv,
                                         const std::vector<std::string>& environment, int columns,
                                         int rows, async::Clock& clock);
  ~PtyChild();
  PtyChild(const PtyChild&) = delete;
  PtyChild& operator=(const PtyChild&) = delete;

  VtePty* pty() const { return pty_; }
  GPid pid() const { return pid_; }
  bool exited() const { return exited_; }
  // The exit code once it has exited by itself; -1 before, or when a signal ended it.
  int exitCode() const { return exitCode_; }
  // Runs once, on the UI thread, when the program has ended and was reaped.
  void setExitListener(std::function<void()> listener) { exitListener_ = std::move(listener); }

  // The termination signal now, the kill signal after kStopGrace unless it has ended by then.
  void stop();

 private:
  PtyChild(VtePty* pty, GPid pid, async::Clock& clock);
  void watch();
  static void onChildExit(GPid pid, gint status, gpointer self);

  VtePty* pty_;
  GPid pid_;
  async::Clock& clock_;
  bool exited_ = false;
  int exitCode_ = -1;
  std::function<void()> exitListener_;
  async::Timer killTimer_;
};

}  // namespace torvane::app::features::workspace
