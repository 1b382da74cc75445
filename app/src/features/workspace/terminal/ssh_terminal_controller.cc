#include "app/src/features/workspace/terminal/ssh_terminal_controller.h"

#include <vte/vte.h>

#include "app/src/features/workspace/terminal/ssh_command.h"
#include "platform/async/failure.h"
#include "platform/async/unhandled_error.h"
#include "platform/sys/debug_log.h"

namespace torvane::app {

std::shared_ptr<SshTerminalController> SshTerminalController::create(SshTerminalOptions options) {
  return std::shared_ptr<SshTerminalController>(new SshTerminalController(std::move(options)));
}

SshTerminalController::SshTerminalController(SshTerminalOptions options)
    : options_(std::move(options)), terminal_(vte_terminal_new()) {
  g_object_ref_sink(terminal_);
  VteTerminal* vte = VTE_TERMINAL(terminal_);
  vte_terminal_set_size(vte, kColumns, kRows);
  vte_terminal_set_scrollback_lines(vte, kScrollbackLines);
}

SshTerminalController::~SshTerminalController() {
  dispose();
  g_object_unref(terminal_);
}

void SshTerminalController::setPhase(TerminalPhase phase) {
  if (disposed_) return;
  phase_ = phase;
  if (!phaseListener_) return;
  try {
    phaseListener_();
  } catch (...) {
    async::logUnhandledError("terminal phase", std::current_exception());
  }
}

void SshTerminalController::fail(std::string text, bool canBeRetried) {
  errorText_ = std::move(text);
  errorCanBeRetried_ = canBeRetried;
  setPhase(TerminalPhase::error);
}

async::Future<void> SshTerminalController::start() {
  const auto self = shared_from_this();
  if (disposed_) co_return;
  errorText_.reset();
  setPhase(TerminalPhase::connectingTunnel);
  // The name is the tab's for its whole life: another start would be refused the same way.
  if (const auto problem = loginNameProblem(options_.userName)) {
    fail(*problem, false);
    co_return;
  }
  try {
    const std::optional<int> localPort = co_await options_.tunnelProvider();
    if (disposed_) co_return;
    if (!localPort) {
      fail("Tunnel could not be established");
      co_return;
    }
    setPhase(TerminalPhase::launching);
    try {
      co_await options_.prepareLogin(*localPort);
    } catch (...) {
      sys::debugLog("⚠️ The SSH key could not be made ready for " + options_.hostKeyAlias +
                    ": " + async::printedForm(std::current_exception()));
    }
    if (disposed_) co_return;
    launch(*localPort);
    setPhase(TerminalPhase::connected);
  } catch (...) {
    if (disposed_) co_return;
    fail(async::printedForm(std::current_exception()));
  }
}

void SshTerminalController::launch(int localPort) {
  SshDestination destination;
  destination.localPort = localPort;
  destination.userName = options_.userName;
  destination.hostKeyAlias = options_.hostKeyAlias;
  // ssh records a new host key only where the directory exists.
  const std::filesystem::path directory = options_.supportDirectory();
  std::error_code ec;
  if (std::filesystem::create_directories(directory, ec)) {
    std::filesystem::permissions(directory, std::filesystem::perms::owner_all, ec);
  }
  destination.knownHostsFile = directory / "ssh_known_hosts";
  destination.identityFile = options_.identityFile();
  std::vector<std::string> argv{"ssh"};
  for (std::string& arg : sshArguments(destination)) argv.push_back(std::move(arg));

  VteTerminal* vte = VTE_TERMINAL(terminal_);
  const int columns = static_cast<int>(vte_terminal_get_column_count(vte));
  const int rows = static_cast<int>(vte_terminal_get_row_count(vte));
  process_ = PtyChild::spawn(argv, sshEnvironment(processVariable), columns, rows, *options_.clock);
  std::weak_ptr<SshTerminalController> weak = weak_from_this();
  std::weak_ptr<PtyChild> child = process_;
  process_->setExitListener([weak, child] {
    if (auto self = weak.lock()) self->onProcessExit(child.lock());
  });
  relay_ = std::make_unique<PtyRelay>(vte, process_->pty());
}

void SshTerminalController::onProcessExit(const std::shared_ptr<PtyChild>& child) {
  if (disposed_ || !child || child != process_ || phase_ == TerminalPhase::error) return;
  if (relay_) relay_->drain();
  setPhase(TerminalPhase::disconnected);
}

void SshTerminalController::stopProcess() {
  if (!process_) return;
  process_->setExitListener(nullptr);
  process_->stop();
  relay_.reset();
  process_.reset();
}

void SshTerminalController::reconnect() {
  if (disposed_) return;
  stopProcess();
  async::spawn(start(), "terminal reconnect");
}

void SshTerminalController::dispose() {
  if (disposed_) return;
  disposed_ = true;
  phaseListener_ = nullptr;
  stopProcess();
}

}  // namespace torvane::app
