// One SSH terminal session: the terminal with its scroll-back, kept across reconnects, and the
// `ssh` client running in it over the instance's port-22 tunnel.
#pragma once

#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/src/features/workspace/terminal/pty_child.h"
#include "app/src/features/workspace/terminal/pty_relay.h"
#include "app/src/features/workspace/terminal/terminal_phase.h"
#include "platform/async/clock.h"
#include "platform/async/future.h"

namespace torvane::app {

struct SshTerminalOptions {
  std::string userName;
  std::string hostKeyAlias;
  // Opens the tunnel and gives its local port, or none when it could not be opened.
  std::function<async::Future<std::optional<int>>()> tunnelProvider;
  // Makes sure the user's key may log in over the opened tunnel; its failure is only logged, since
  // the key may be authorised in another way.
  std::function<async::Future<void>(int localPort)> prepareLogin;
  // Where the known-hosts file is kept.
  std::function<std::filesystem::path()> supportDirectory;
  std::function<std::optional<std::filesystem::path>()> identityFile;
  async::Clock* clock = nullptr;
};

class SshTerminalController : public std::enable_shared_from_this<SshTerminalController> {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 24;
  static constexpr long kScrollbackLines = 10000;

  static std::shared_ptr<SshTerminalController> create(SshTerminalOptions options);
  ~SshTerminalController();
  SshTerminalController(const SshTerminalController&) = delete;
  SshTerminalController& operator=(const SshTerminalController&) = delete;

  // The terminal view, a VteTerminal, owned by the controller.
  GtkWidget* terminal() const { return terminal_; }
  TerminalPhase phase() const { return phase_; }
  const std::optional<std::string>& errorText() const { return errorText_; }
  // Whether starting again could end otherwise: not for a user name that ssh must refuse.
  bool errorCanBeRetried() const { return errorCanBeRetried_; }
  // Runs after every change of the phase.
  void setPhaseListener(std::function<void()> listener) { phaseListener_ = std::move(listener); }

  // Opens the tunnel and starts ssh; never fails: a failure becomes the phase `error`.
  async::Future<void> start();
  // Stops the running ssh and starts again below the old output.
  void reconnect();
  // Stops everything; no phase changes after it.
  void dispose();

  // The running client, for tests and the tab; none between sessions.
  const std::shared_ptr<PtyChild>& process() const { return process_; }

 private:
  explicit SshTerminalController(SshTerminalOptions options);
  void setPhase(TerminalPhase phase);
  void fail(std::string text, bool canBeRetried = true);
  void launch(int localPort);
  void stopProcess();
  void onProcessExit(const std::shared_ptr<PtyChild>& child);

  SshTerminalOptions options_;
  GtkWidget* terminal_;
  TerminalPhase phase_ = TerminalPhase::connectingTunnel;
  std::optional<std::string> errorText_;
  bool errorCanBeRetried_ = true;
  std::shared_ptr<PtyChild> process_;
  std::unique_ptr<PtyRelay> relay_;
  bool disposed_ = false;
  std::function<void()> phaseListener_;
};

}  // namespace torvane::app
