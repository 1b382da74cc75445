/*
 * Runs the SFTP tab of a workspace session. It opens a tunnel to the VM's port 22 and finds the
 * login user name, then builds an SftpDualView over that tunnel, or shows a failure page. One
 * stack holds four pages (connecting, failure, view and host-key), and the methods switch between
 * them. Once the view exists, two watches drive the rest: the tunnel table keeps the closed-tunnel
 * bar and the remote's local port in step, and the browser state triggers a host-key check or a
 * retry in the login user's home. Coroutines carry an AliveToken and stop after any wait once the
 * tab is gone.
 */
#include "app/src/features/workspace/bodies/sftp_tab.h"

#include "app/src/features/common/failure_text.h"
#include "app/src/features/common/login_user_name.h"
#include "app/src/features/sftp/browser/file_picker.h"
#include "app/src/features/tunnel_manager/tunnel_error_message.h"
#include "app/src/features/workspace/bodies/tunnel_failure_cause.h"
#include "app/src/state/tunnels/connected_port.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "app/src/state/workspace/workspace_provider.h"
#include "platform/async/failure.h"
#include "platform/ui/focus_keeper.h"
#include "platform/ui/language_change.h"
#include "platform/ui/text_widgets.h"
#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"
#include "platform/ui/widget_names.h"
#include "torvane/schema/host_key_change.h"

namespace torvane::app::features::workspace {
namespace {

// Remote port of every tunnel this tab opens.
constexpr int kSshPort = 22;

// Still on the browser's first folder, which it shows before any listing came back.
bool listedNothing(const sftp::SftpBrowserState& state) {
  // Compares against a default-constructed state's path, so it matches whatever folder the browser
  // starts on.
  return state.currentPath == sftp::SftpBrowserState{}.currentPath && state.files->empty();
}

}  // namespace

// The host-key page gets two choices: start the tab again, or close this session in the workspace.
SftpTab::SftpTab(ScreenContext context, state::WorkspaceSession session)
    : context_(context),
      session_(std::move(session)),
      hostKeyPage_(
          context_.root, session_.instance.ref(), [this] { startAgain(); },
          [this] { context_.container.notifier(state::workspaceProvider).close(session_.id); }) {
  ui::named(*this, "sftp-tab");
  ui::named(connecting_, "sftp-connecting");
  connecting_.set_halign(Gtk::ALIGN_CENTER);
  connecting_.set_valign(Gtk::ALIGN_CENTER);
  pages_.add(connecting_, "connecting");
  ui::named(failure_.summary(), "sftp-tab-error");
  ui::selectableText(failure_.summary());
  failure_.summary().set_justify(Gtk::JUSTIFY_CENTER);
  failure_.set_halign(Gtk::ALIGN_CENTER);
  failure_.set_valign(Gtk::ALIGN_CENTER);
  pages_.add(failure_, "failure");

  ui::named(closedBar_, "sftp-tunnel-closed");
  closedBar_.set_margin_start(8);
  closedBar_.set_margin_end(8);
  closedBar_.set_margin_top(8);
  ui::named(reconnect_, "sftp-reconnect");
  reconnect_.set_valign(Gtk::ALIGN_CENTER);
  reconnect_.signal_clicked().connect(
      [this] { async::spawn(reconnectTunnel(alive_.token()), "sftp tab reconnect"); });
  closedBar_.pack_end(reconnect_, Gtk::PACK_SHRINK);
  // Keeps show_all on a parent from revealing the bar. Only showTunnelState and startAgain set its
  // visibility.
  closedBar_.set_no_show_all(true);
  closedBar_.show_all_children();
  viewPage_.pack_start(closedBar_, Gtk::PACK_SHRINK);
  pages_.add(viewPage_, "view");
  pages_.add(hostKeyPage_, "host-key");
  // Stays on this page until run reaches a view or a failure.
  pages_.set_visible_child("connecting");
  pack_start(pages_, Gtk::PACK_EXPAND_WIDGET);
  relabel();
  ui::onLanguageChanged(*this, [this] { relabel(); });
}

SftpTab::~SftpTab() {
  // Marked first, so pending coroutines stop at their next liveness check.
  alive_.markGone();
  browserWatch_ = {};
  // The view's cancels, as it goes, are not this tab's to hear.
  if (view_) view_->followTransfersRunning({});
}

void SftpTab::relabel() {
  connecting_.set_text(ui::tr("Connecting…"));
  // With a known opening cause, the tunnel's own wording adds the reason. Otherwise the raw reason
  // follows the fixed prefix.
  if (failureReason_ && openingCause_) {
    // The SFTP tab's own English text, then why, as the tunnel's entry says.
    const common::FailureWords told = tunnelFailureWords(
        ui::tr("Could not open the SSH session: ") + *failureReason_, *openingCause_);
    failure_.setText(told.words, told.details);
  } else if (failureReason_) {
    common::showFailure(failure_, ui::tr("Could not open the SSH session: ") + *failureReason_);
  }
  reconnect_.set_label(ui::tr("Reconnect"));
  const std::string name = ui::visibleText(session_.instance.instance.name);
  // The bar has three texts: reconnecting, reconnect failed, or simply closed.
  if (reconnecting_) {
    closedBar_.setText(ui::tr("Reconnecting…"));
  } else if (reconnectFailed_) {
    // A missing error code is passed as an empty string.
    const std::string cause = tunnel_manager::tunnelErrorMessage(reconnectCause_.code.value_or(""));
    // TRANSLATORS: %1 is the VM's name, %2 why its tunnel did not open.
    const std::string text = ui::tr("The tunnel to %1 could not be opened again: %2");
    // The raw cause goes in as details only when it differs from the translated message, so it is
    // never shown twice.
    closedBar_.setText(ui::compose(text, {name, cause}),
                       reconnectCause_.raw == cause ? std::string() : reconnectCause_.raw);
  } else {
    closedBar_.setText(ui::compose(
        // TRANSLATORS: %1 is the VM's name.
        ui::tr("The tunnel to %1 is no longer open: files cannot be listed or transferred."),
        {name}));
  }
}

void SftpTab::boot() {
  async::spawn(run(alive_.token()), "sftp tab start");
}

async::Future<std::optional<int>> SftpTab::openTunnel() {
  return context_.container.notifier(state::activeConnectionsProvider)
      .connect(session_.instance.ref(), kSshPort);
}

// Both futures start before either is awaited. If the tab goes while the name is awaited, the
// tunnel result is never read.
async::Future<void> SftpTab::run(ui::AliveToken alive) {
  const state::ProjectAwareInstance instance = session_.instance;
  std::string userName;
  std::optional<int> port;
  try {
    // Side by side: neither needs the other. Named: a temporary with a destructor inside an await
    // is freed twice by this compiler.
    const async::Future<std::string> naming = common::loginUserName();
    const async::Future<std::optional<int>> opening = openTunnel();
    userName = co_await naming;
    if (!ui::isAlive(alive)) co_return;
    port = co_await opening;
  } catch (...) {
    if (ui::isAlive(alive)) showFailure(async::printedForm(std::current_exception()));
    co_return;
  }
  // No port means the tunnel did not open. The reason is read from the tunnel table before the
  // failure is shown.
  if (!port) {
    if (!ui::isAlive(alive)) co_return;
    openingCause_ = tunnelFailureCause(context_.container.read(state::activeConnectionsProvider),
                                       instance.ref(), kSshPort);
    showFailure("Tunnel could not be established");
    co_return;
  }
  if (!ui::isAlive(alive)) co_return;
  // The remote talks to localhost on the tunnel's local port, logged in as the user name just
  // found.
  remote_ = sftp::sftpOverTunnel(context_.container,
                                 sftp::SftpEndpoint{"localhost", *port, userName, instance.ref()});
  view_ = std::make_unique<sftp::SftpDualView>(
      context_, sftp::SftpServices{remote_, sftp::nativeFilePicker()}, instance.instance.name);
  viewPage_.pack_start(*view_, Gtk::PACK_EXPAND_WIDGET);
  view_->show();
  // Closing the tab asks first while its transfers would be cancelled.
  view_->followTransfersRunning([this](bool running) {
    context_.container.notifier(state::workspaceProvider)
        .markTransfersRunning(session_.id, running);
  });
  pages_.set_visible_child("view");
  // Subscribed only now, because showTunnelState dereferences remote_.
  tunnelsSubscription_ = context_.container.watch(
      state::activeConnectionsProvider, [this](const state::TunnelTable&) { showTunnelState(); });
  showTunnelState();
  browserWatch_ = context_.container.watch(
      view_->browser().provider(), [this, alive](const sftp::SftpBrowserState& state) {
        // Becomes true once, on the first state that is not loading and either has an error or has
        // left the start folder.
        const bool firstListingEnded =
            !homeChecked_ && !state.isLoading && (state.error || !listedNothing(state));
        if (firstListingEnded) homeChecked_ = true;
        if (!state.error) return;
        if (schema::reportsHostKeyChange(*state.error)) {
          // One check at a time. The flag is cleared when showHostKeyChange finishes.
          if (checkingHostKey_) return;
          checkingHostKey_ = true;
          async::spawn(showHostKeyChange(remote_->endpoint().port, alive), "sftp host key check");
        } else if (firstListingEnded && listedNothing(state)) {
          async::spawn(listLoginHome(remote_, alive), "sftp home");
        }
      });
}

async::Future<void> SftpTab::listLoginHome(std::shared_ptr<sftp::TunnelRemoteFiles> remote,
                                           ui::AliveToken alive) {
  std::string userName;
  try {
    const async::Future<std::string> naming = common::loginUserName();
    userName = co_await naming;
  } catch (...) {
    // The banner already tells why the home folder could not be listed.
    co_return;
  }
  // It stops if the tab was started again, which leaves remote_ as a different object, or if the
  // endpoint already uses this user.
  if (!ui::isAlive(alive) || remote_ != remote || userName == remote->endpoint().username)
    co_return;
  remote->logInAs(userName);
  sftp::SftpBrowserNotifier& browser = view_->browser().notifier();
  // Lists again only when no listing has come through meanwhile.
  if (listedNothing(browser.state())) browser.initialize();
}

async::Future<void> SftpTab::reconnectTunnel(ui::AliveToken alive) {
  // Ignores a second press, and any press before run created the remote.
  if (reconnecting_ || !remote_) co_return;
  // Kept so the code can tell after the wait whether startAgain replaced remote_.
  const std::shared_ptr<sftp::TunnelRemoteFiles> remote = remote_;
  reconnecting_ = true;
  reconnectFailed_ = false;
  showTunnelState();
  const async::Future<std::optional<int>> opening = openTunnel();
  const std::optional<int> port = co_await opening;
  if (!ui::isAlive(alive)) co_return;
  reconnecting_ = false;
  // Started again meanwhile (after a host key was forgotten): the new view has its own tunnel.
  if (remote_ != remote) co_return;
  // Cleared again on success. On failure, the reason is read from the tunnel table for the bar's
  // text.
  reconnectFailed_ = !port;
  if (!port) {
    reconnectCause_ = tunnelFailureCause(context_.container.read(state::activeConnectionsProvider),
                                         session_.instance.ref(), kSshPort);
  }
  if (port) carryOnAt(*port);
  showTunnelState();
}

void SftpTab::carryOnAt(int localPort) {
  // The remote follows the tunnel's new local port, and the folder on show is refreshed over it.
  remote_->moveTo(localPort);
  // The folder on show, listed again over the new session.
  async::spawn(view_->browser().notifier().refresh(), "sftp listing");
}

void SftpTab::showTunnelState() {
  const std::optional<int> port = state::connectedLocalPort(
      context_.container.read(state::activeConnectionsProvider), session_.instance.ref(), kSshPort);
  // Reconnected by the health tick, or opened again elsewhere: the instance's tunnel is what the
  // view works through, wherever it listens now.
  if (port && *port != remote_->endpoint().port && !reconnecting_) carryOnAt(*port);
  // Comparing an empty optional with an int gives false.
  const bool open = port == remote_->endpoint().port;
  if (open) reconnectFailed_ = false;
  reconnect_.set_sensitive(!reconnecting_);
  relabel();
  // The bar shows while the tunnel is closed, and also during a reconnect.
  closedBar_.set_visible(!open || reconnecting_);
}

// The port is the one the remote used when the error came.
async::Future<void> SftpTab::showHostKeyChange(int localPort, ui::AliveToken alive) {
  const state::ProjectAwareInstance instance = session_.instance;
  const state::InstanceRef vm = instance.ref();
  std::optional<host_keys::HostKeyChange> change;
  try {
    change = co_await host_keys::findHostKeyChange(vm, localPort);
  } catch (...) {
    // The browser's banner already tells of the failure.
  }
  if (!ui::isAlive(alive)) co_return;
  // Cleared before returning, so a later host-key error can start a new check.
  checkingHostKey_ = false;
  if (!change) co_return;
  hostKeyPage_.showChange(*change);
  pages_.set_visible_child("host-key");
  // From within the tab only: a dialog or the tree the user went to keeps the keyboard.
  if (ui::focusWithinOrNowhere(*this)) hostKeyPage_.focusSafeChoice();
}

// The watches go before the view, so no callback reaches a view being destroyed.
void SftpTab::startAgain() {
  openingCause_.reset();
  browserWatch_ = {};
  homeChecked_ = false;
  tunnelsSubscription_ = {};
  closedBar_.hide();
  if (view_) {
    viewPage_.remove(*view_);
    view_.reset();
    // The view's follower no longer reports, so the session's running-transfers mark is cleared
    // here.
    context_.container.notifier(state::workspaceProvider).markTransfersRunning(session_.id, false);
  }
  remote_.reset();
  pages_.set_visible_child("connecting");
  boot();
}

// Stores the reason for relabel, so the text follows later language changes.
void SftpTab::showFailure(std::string reason) {
  failureReason_ = std::move(reason);
  relabel();
  pages_.set_visible_child("failure");
}

}  // namespace torvane::app::features::workspace
