/*
 * Runs one terminal tab's ssh session in a view that outlives each client. start resets the last
 * start's outcome, bumps runs_, and sets off the user-name look-up, the login's preparation and
 * the tunnel together; pinning the host key waits only for the tunnel's port. Once all have ended,
 * launch spawns ssh in a pseudo-terminal, and a relay feeds its output to the view. An exit drains
 * the output, then marks the session disconnected, and an exit code of 255 asks whether the host
 * key changed. Every continuation checks disposed_, and runs_ or process_, so a closed tab or a
 * later start is left untouched.
 */
#include "app/src/features/workspace/terminal/ssh_terminal_controller.h"

#include <vte/vte.h>

#include "app/src/features/workspace/terminal/ssh_command.h"
#include "platform/async/failure.h"
#include "platform/async/unhandled_error.h"
#include "platform/sys/debug_log.h"
#include "platform/ui/texts.h"

namespace torvane::app::features::workspace {

// The constructor is private so that every controller lives in a shared_ptr; the shared_from_this
// and weak_from_this calls below depend on that.
std::shared_ptr<SshTerminalController> SshTerminalController::create(SshTerminalOptions options) {
  return std::shared_ptr<SshTerminalController>(new SshTerminalController(std::move(options)));
}

SshTerminalController::SshTerminalController(SshTerminalOptions options)
    : options_(std::move(options)), terminal_(vte_terminal_new()) {
  // vte_terminal_new gives a floating reference; sinking it gives the controller its own
  // reference, dropped only in the destructor, so a container letting go of the view does not free
  // it.
  g_object_ref_sink(terminal_);
  VteTerminal* vte = VTE_TERMINAL(terminal_);
  vte_terminal_set_size(vte, kColumns, kRows);
  vte_terminal_set_scrollback_lines(vte, kScrollbackLines);
}

SshTerminalController::~SshTerminalController() {
  // The relay, which writes into the view, is gone before the view's reference is dropped.
  dispose();
  g_object_unref(terminal_);
}

void SshTerminalController::setPhase(TerminalPhase phase) {
  // Once disposed, the phase no longer changes.
  if (disposed_) return;
  phase_ = phase;
  notify();
}

void SshTerminalController::setSteps(ConnectSteps steps) {
  // An unchanged set of steps notifies no one.
  if (disposed_ || steps == steps_) return;
  steps_ = steps;
  notify();
}

void SshTerminalController::notify() {
  if (!phaseListener_) return;
  try {
    // A throwing listener is logged here, so its exception never reaches the coroutine or callback
    // that changed the phase.
    phaseListener_();
  } catch (...) {
    async::logUnhandledError("terminal phase", std::current_exception());
  }
}

void SshTerminalController::fail(std::string text, bool retryable, bool userNameRefused) {
  errorText_ = std::move(text);
  retryable_ = retryable;
  userNameRefused_ = userNameRefused;
  // An error shows no step as still under way.
  steps_ = {};
  setPhase(TerminalPhase::error);
}

template <class T>
void SshTerminalController::endStepWith(const async::Future<T>& work, bool ConnectSteps::*step) {
  // `run` is the start this call belongs to; a later start bumps runs_, so old work ending then
  // clears nothing. Only the one step is cleared; the others keep their current state.
  work.then([weak = weak_from_this(), run = runs_, step](const async::Future<T>&) {
    const auto controller = weak.lock();
    if (!controller || controller->runs_ != run) return;
    ConnectSteps steps = controller->steps_;
    steps.*step = false;
    controller->setSteps(steps);
  });
}

async::Future<void> SshTerminalController::start() {
  // Holds the controller alive across every co_await, even if the tab drops it meanwhile.
  const auto self = shared_from_this();
  if (disposed_) co_return;
  errorText_.reset();
  tunnelFailed_ = false;
  keyRefusal_.reset();
  hostKeyChange_.reset();
  retryable_ = true;
  userNameRefused_ = false;
  // Bumped before the endStepWith calls so that they capture this start.
  ++runs_;
  // Looking up the user, opening the tunnel and authorising the key; not yet logging in.
  steps_ = {true, true, true, false};
  setPhase(TerminalPhase::connectingTunnel);
  // All start at once: none needs another, and each may take long. ssh waits for all of them.
  const async::Future<std::string> naming = options_.userName();
  endStepWith(naming, &ConnectSteps::lookingUpUser);
  // Never throws: a refusal of the key is left in keyRefusal_, which is read after it is awaited.
  const async::Future<std::optional<std::string>> preparing = prepareLogin();
  endStepWith(preparing, &ConnectSteps::authorisingKey);
  std::string userName;
  try {
    const async::Future<std::optional<int>> opening = options_.tunnelProvider();
    const std::optional<int> localPort = co_await opening;
    // Each await may end after dispose; nothing is touched then.
    if (disposed_) co_return;
    if (!localPort) {
      tunnelFailed_ = true;
      fail("Tunnel could not be established");
      co_return;
    }
    // The first contact needs the tunnel; it runs beside what is still under way.
    const async::Future<std::string> pinning = pinHostKey(*localPort);
    // The tunnel is open; the other two stay shown only while unfinished. E.g. the name known but
    // the key still authorising gives {false, false, true, false}.
    steps_ = {!naming.isReady(), false, !preparing.isReady(), false};
    // Nothing else to wait for: what comes next is the login.
    if (steps_ == ConnectSteps{}) steps_.loggingIn = true;
    setPhase(TerminalPhase::launching);
    try {
      userName = co_await naming;
    } catch (...) {
      if (disposed_) co_return;
      // Not retryable, since a failed look-up would fail again.
      fail(async::printedForm(std::current_exception()), false);
      co_return;
    }
    if (disposed_) co_return;
    // The account's name is refused again on every start; Retry could not help.
    if (const auto problem = loginNameProblem(userName)) {
      fail(*problem, false, true);
      co_return;
    }
    // prepareLogin catches its own failures, so this await does not throw.
    const std::optional<std::string> prepared = co_await preparing;
    if (disposed_) co_return;
    if (keyRefusal_) {
      fail(ui::tr("Your SSH key could not be authorised on the VM: ") + *keyRefusal_);
      co_return;
    }
    const std::string hostKeyAlgorithms = co_await pinning;
    if (disposed_) co_return;
    // A name the preparation learned and ssh can take wins over the looked-up one.
    launch(*localPort, prepared.value_or(userName), hostKeyAlgorithms);
    // Logging in stays shown until ssh first writes, when the relay's listener clears it.
    steps_ = {false, false, false, true};
    setPhase(TerminalPhase::connected);
  } catch (...) {
    if (disposed_) co_return;
    fail(async::printedForm(std::current_exception()));
  }
}

async::Future<std::optional<std::string>> SshTerminalController::prepareLogin() {
  const auto self = shared_from_this();
  // Without a preparation, the looked-up name is used.
  if (!options_.prepareLogin) co_return std::nullopt;
  try {
    const async::Future<std::string> preparing = options_.prepareLogin();
    std::string prepared = co_await preparing;
    const auto problem = loginNameProblem(prepared);
    // A prepared name that ssh could not take is only logged, and the looked-up name kept.
    if (!problem) co_return prepared;
    sys::debugLog("⚠️ Keeping the looked-up user name for " + options_.hostKeyAlias + ": " +
                  *problem);
  } catch (...) {
    const std::string printed = async::printedForm(std::current_exception());
    sys::debugLog("⚠️ The SSH key could not be made ready for " + options_.hostKeyAlias + ": " +
                  printed);
    // Only a failure keyRefused recognises stops the start; any other one leaves ssh to try.
    if (options_.keyRefused && options_.keyRefused(printed)) keyRefusal_ = printed;
  }
  co_return std::nullopt;
}

async::Future<std::string> SshTerminalController::pinHostKey(int localPort) {
  const auto self = shared_from_this();
  // An empty string makes sshArguments leave HostKeyAlgorithms out.
  if (!options_.pinHostKey) co_return std::string();
  try {
    co_return co_await options_.pinHostKey(localPort);
  } catch (...) {
    sys::debugLog("⚠️ The host key of " + options_.hostKeyAlias +
                  " could not be pinned: " + async::printedForm(std::current_exception()));
  }
  co_return std::string();
}

void SshTerminalController::launch(int localPort, const std::string& userName,
                                   const std::string& hostKeyAlgorithms) {
  SshDestination destination;
  destination.localPort = localPort;
  destination.hostKeyAlgorithms = hostKeyAlgorithms;
  destination.userName = userName;
  destination.hostKeyAlias = options_.hostKeyAlias;
  destination.knownHostsFile = options_.supportDirectory() / "ssh_known_hosts";
  destination.identityFile = options_.identityFile();
  std::vector<std::string> argv{"ssh"};
  // The program name comes first, then the arguments exactly as sshArguments built them.
  for (std::string& arg : sshArguments(destination)) argv.push_back(std::move(arg));

  VteTerminal* vte = VTE_TERMINAL(terminal_);
  // ssh starts at the view's current size, 80 by 24 before any resize.
  const int columns = static_cast<int>(vte_terminal_get_column_count(vte));
  const int rows = static_cast<int>(vte_terminal_get_row_count(vte));
  process_ = PtyChild::spawn(argv, sshEnvironment(processVariable), columns, rows, *options_.clock);
  std::weak_ptr<SshTerminalController> weak = weak_from_this();
  std::weak_ptr<PtyChild> child = process_;
  // Both pointers are weak: the child does not keep the controller alive, and the exit of a
  // replaced child is told apart by comparing it with process_.
  process_->setExitListener([weak, child] {
    if (auto self = weak.lock()) self->onProcessExit(child.lock());
  });
  relay_ = std::make_unique<PtyRelay>(vte, process_->pty());
  if (options_.backgroundColours) relay_->rewriteBackgrounds(options_.backgroundColours);
  // Kept for the host-key check that may follow this session's exit.
  localPort_ = localPort;
  relay_->setFirstOutputListener([weak] {
    if (auto self = weak.lock()) self->setSteps({});
  });
}

void SshTerminalController::onProcessExit(const std::shared_ptr<PtyChild>& child) {
  // Ignores exits of children already replaced or stopped, and leaves an error on screen.
  if (disposed_ || !child || child != process_ || phase_ == TerminalPhase::error) return;
  std::weak_ptr<SshTerminalController> weak = weak_from_this();
  // The phase changes only after the view shows everything ssh wrote before it ended.
  relay_->drain([weak, child] {
    if (auto self = weak.lock()) self->onLastOutputFed(child);
  });
}

void SshTerminalController::onLastOutputFed(const std::shared_ptr<PtyChild>& child) {
  // Checked again: a reconnect or dispose may have come during the drain.
  if (disposed_ || child != process_ || phase_ == TerminalPhase::error) return;
  steps_ = {};
  setPhase(TerminalPhase::disconnected);
  // ssh's own failures end it with 255, a refused host key among them.
  if (child->exitCode() == 255 && options_.findHostKeyChange) {
    // Not awaited; a found change arrives later through lookForHostKeyChange.
    async::spawn(lookForHostKeyChange(child, localPort_), "terminal host key check");
  }
}

async::Future<void> SshTerminalController::lookForHostKeyChange(std::shared_ptr<PtyChild> child,
                                                                int localPort) {
  const auto self = shared_from_this();
  std::optional<host_keys::HostKeyChange> change;
  try {
    change = co_await options_.findHostKeyChange(localPort);
  } catch (...) {
    sys::debugLog("⚠️ The host key of " + options_.hostKeyAlias +
                  " could not be checked: " + async::printedForm(std::current_exception()));
  }
  // A reconnect or a close meanwhile: that session is over.
  if (!change || disposed_ || child != process_) co_return;
  hostKeyChange_ = std::move(change);
  // The phase stays disconnected; setting it again tells the listener that hostKeyChange is now
  // set.
  setPhase(TerminalPhase::disconnected);
}

void SshTerminalController::stopProcess() {
  if (!process_) return;
  // Cleared first, so that stopping the child does not run onProcessExit.
  process_->setExitListener(nullptr);
  process_->stop();
  // The relay, which reads the child's pseudo-terminal, goes before the child.
  relay_.reset();
  process_.reset();
}

void SshTerminalController::reconnect() {
  if (disposed_) return;
  stopProcess();
  // start never fails, so the spawned future carries no error.
  async::spawn(start(), "terminal reconnect");
}

void SshTerminalController::dispose() {
  if (disposed_) return;
  disposed_ = true;
  // Dropped so that nothing calls into the tab after it closes.
  phaseListener_ = nullptr;
  stopProcess();
}

}  // namespace torvane::app::features::workspace
