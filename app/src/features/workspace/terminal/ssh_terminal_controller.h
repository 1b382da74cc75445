// One SSH terminal session: the terminal with its scroll-back, kept across reconnects, and the
// `ssh` client running in it over the instance's port-22 tunnel.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/src/features/host_keys/host_key_change.h"
#include "app/src/features/workspace/terminal/pty_child.h"
#include "app/src/features/workspace/terminal/pty_relay.h"
#include "app/src/features/workspace/terminal/terminal_phase.h"
#include "platform/async/clock.h"
#include "platform/async/future.h"

namespace torvane::app::features::workspace {

struct SshTerminalOptions {
  // The remote login name; asked at every start, beside the tunnel's opening.
  std::function<async::Future<std::string>()> userName;
  // A failed look-up of the name is shown without a retry: asking again would fail alike.
  std::string hostKeyAlias;
  // Opens the tunnel and gives its local port, or none when it could not be opened.
  std::function<async::Future<std::optional<int>>()> tunnelProvider;
  // Makes sure the user's key may log in to the VM and gives the name to log in with, which the
  // authorisation may have learned. It needs no tunnel, so it runs beside the tunnel's opening.
  // Another failure is only logged and the looked-up name kept, since the key may be authorised
  // in another way.
  std::function<async::Future<std::string>()> prepareLogin;
  // Whether a failure of prepareLogin is the cloud refusing to authorise the key: no key ssh has
  // may work then, so ssh is not started and the tab says why.
  std::function<bool(const std::string& printedFailure)> keyRefused;
  // Where the known-hosts file is kept.
  std::function<std::filesystem::path()> supportDirectory;
  std::function<std::optional<std::filesystem::path>()> identityFile;
  // Once the tunnel is open: pins the VM's host key when none is (the first contact, through our
  // own store's lock, as every other client pins), and gives the host key algorithms of its pins.
  // ssh never pins: it takes only a pinned key, of those kinds.
  std::function<async::Future<std::string>(int localPort)> pinHostKey;
  // Asked after ssh failed (exit code 255): whether the VM offered another key than its pinned one.
  std::function<async::Future<std::optional<host_keys::HostKeyChange>>(int localPort)>
      findHostKeyChange;
  async::Clock* clock = nullptr;
  // The colours of the backgrounds programs pick by number; none: the view's palette paints them.
  SgrBackgrounds::Colours backgroundColours;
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
  // Whether the error is that the tunnel did not open: its entry in the tunnel table says why.
  bool tunnelFailed() const { return tunnelFailed_; }
  // Once a session ended because the VM's host key changed; none again at the next start.
  const std::optional<host_keys::HostKeyChange>& hostKeyChange() const { return hostKeyChange_; }
  // False when the error came from the user name, which a retry would not change.
  bool retryable() const { return retryable_; }
  // The error is ssh's refusal of the account's user name (blank, or read as an option): only
  // another account gives another name.
  bool userNameRefused() const { return userNameRefused_; }
  const ConnectSteps& steps() const { return steps_; }
  // Runs after every change of the phase or of the steps under way.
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
  void setSteps(ConnectSteps steps);
  void notify();
  void fail(std::string text, bool retryable = true, bool userNameRefused = false);
  // The host key algorithms of the VM's pins; empty when pinning failed (ssh then refuses any key
  // it does not find pinned, and the end of its session tells whether the key changed).
  async::Future<std::string> pinHostKey(int localPort);
  // The name preparing the login gave; none when it failed or gave one ssh cannot take.
  async::Future<std::optional<std::string>> prepareLogin();
  // Clears the step once `work` has ended, unless another start has begun since.
  template <class T>
  void endStepWith(const async::Future<T>& work, bool ConnectSteps::*step);
  void launch(int localPort, const std::string& userName, const std::string& hostKeyAlgorithms);
  async::Future<void> lookForHostKeyChange(std::shared_ptr<PtyChild> child, int localPort);
  void stopProcess();
  void onProcessExit(const std::shared_ptr<PtyChild>& child);
  // The session's end, told once the view has been fed all of its output.
  void onLastOutputFed(const std::shared_ptr<PtyChild>& child);

  SshTerminalOptions options_;
  GtkWidget* terminal_;
  TerminalPhase phase_ = TerminalPhase::connectingTunnel;
  std::optional<std::string> errorText_;
  bool tunnelFailed_ = false;
  // The cloud's refusal to authorise the key, of this start.
  std::optional<std::string> keyRefusal_;
  std::optional<host_keys::HostKeyChange> hostKeyChange_;
  int localPort_ = 0;
  bool retryable_ = true;
  bool userNameRefused_ = false;
  ConnectSteps steps_;
  // Counts the starts, so that a look-up of an earlier one changes nothing.
  std::uint64_t runs_ = 0;
  std::shared_ptr<PtyChild> process_;
  std::unique_ptr<PtyRelay> relay_;
  bool disposed_ = false;
  std::function<void()> phaseListener_;
};

}  // namespace torvane::app::features::workspace
