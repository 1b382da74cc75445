/*
 * Builds an SSH tab's pages in one stack and switches among them by the controller's phase. The
 * constructor only builds widgets; boot() creates the controller with options that reach the VM's
 * port-22 tunnel through the active connections notifier, authorise the login key and pin or check
 * the host key, then starts it. The controller's phase listener calls render(), which picks the
 * page, marks the shell running in the workspace and moves the focus, while a watch on the tunnel
 * table calls showEnded() so the ended bar tells where the tunnel is now. relabel() rewrites every
 * text, the failure and the steps included, whenever the language changes.
 */
#include "app/src/features/workspace/bodies/ssh_terminal_tab.h"

#include <gtkmm/adjustment.h>
#include <gtkmm/scrollbar.h>
#include <gtkmm/window.h>

#include "app/src/features/common/failure_text.h"
#include "app/src/features/common/login_user_name.h"
#include "app/src/features/workspace/strip/workspace_style.h"
#include "app/src/features/workspace/terminal/login_preparation.h"
#include "app/src/features/workspace/terminal/ssh_command.h"
#include "app/src/features/workspace/terminal/terminal_look.h"
#include "app/src/features/workspace/terminal/terminal_palette.h"
#include "app/src/plugins/standard_directories/standard_directories.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "app/src/state/tunnels/tunnel_key.h"
#include "app/src/state/workspace/workspace_provider.h"
#include "platform/async/failure.h"
#include "platform/ui/focus_keeper.h"
#include "platform/ui/language_change.h"
#include "platform/ui/text_widgets.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::workspace {
namespace {

// The port that boot opens the tunnel to and that showEnded and showFailure look the table up by;
// all three must use the same value to find the same entry.
constexpr int kSshPort = 22;

// Centres a page both ways inside the stack, for the connecting and failure pages whose parts are
// packed shrunk.
void centre(Gtk::Widget& widget) {
  widget.set_halign(Gtk::ALIGN_CENTER);
  widget.set_valign(Gtk::ALIGN_CENTER);
}

}  // namespace

// Nothing connects here; the session starts in boot(). The host-key panel's first callback
// reconnects after the user has acted on a changed key and does nothing before boot, while
// controller_ is still empty; its second closes the tab.
SshTerminalTab::SshTerminalTab(ScreenContext context, state::WorkspaceSession session)
    : context_(context),
      session_(std::move(session)),
      connectingPage_(Gtk::ORIENTATION_VERTICAL, 12),
      terminalPage_(Gtk::ORIENTATION_VERTICAL),
      loginBar_(Gtk::ORIENTATION_HORIZONTAL, 12),
      endedBar_(Gtk::ORIENTATION_HORIZONTAL, 12),
      failurePage_(Gtk::ORIENTATION_VERTICAL, 12),
      hostKeyPage_(
          context_.root,
          {session_.instance.projectId, session_.instance.instance.zone,
           session_.instance.instance.name},
          [this] {
            if (controller_) controller_->reconnect();
          },
          [this] { context_.container.notifier(state::workspaceProvider).close(session_.id); }) {
  ui::named(*this, "ssh-terminal-tab");
  ui::named(connecting_, "ssh-connecting");
  ui::named(steps_, "ssh-steps");
  steps_.set_justify(Gtk::JUSTIFY_CENTER);
  ui::named(cancel_, "ssh-cancel");
  cancel_.set_halign(Gtk::ALIGN_CENTER);
  // Closing the tab ends its hold on the tunnel and disposes the session, so nothing starts later.
  const auto closeTab = [this] {
    context_.container.notifier(state::workspaceProvider).close(session_.id);
  };
  cancel_.signal_clicked().connect(closeTab);
  connectingPage_.pack_start(connecting_, Gtk::PACK_SHRINK);
  connectingPage_.pack_start(steps_, Gtk::PACK_SHRINK);
  connectingPage_.pack_start(cancel_, Gtk::PACK_SHRINK);
  centre(connectingPage_);
  pages_.add(connectingPage_, "connecting");

  ui::named(terminalPage_, "ssh-terminal");
  ui::named(loginBar_, "ssh-logging-in");
  loginBar_.set_border_width(8);
  loginBar_.pack_start(loggingIn_, Gtk::PACK_SHRINK);
  ui::named(loginCancel_, "ssh-login-cancel");
  loginCancel_.signal_clicked().connect(closeTab);
  loginBar_.pack_start(loginCancel_, Gtk::PACK_SHRINK);
  // With no_show_all, a show_all on the page leaves the bar hidden; showing its children now lets
  // a later set_visible on the bar alone show it with its contents.
  loginBar_.set_no_show_all(true);
  loginBar_.show_all_children();
  ui::named(endedBar_, "ssh-ended");
  endedBar_.set_border_width(8);
  endedBar_.pack_start(ended_, Gtk::PACK_SHRINK);
  ui::named(endedTunnel_, "ssh-ended-tunnel");
  // The tunnel words stay hidden until showEnded gives them text and sets their visibility.
  endedTunnel_.set_no_show_all(true);
  endedBar_.pack_start(endedTunnel_, Gtk::PACK_SHRINK);
  ui::named(reconnect_, "ssh-reconnect");
  reconnect_.signal_clicked().connect([this] {
    if (controller_) controller_->reconnect();
  });
  endedBar_.pack_start(reconnect_, Gtk::PACK_SHRINK);
  endedBar_.set_no_show_all(true);
  endedBar_.show_all_children();
  pages_.add(terminalPage_, "terminal");

  ui::named(failure_.summary(), "ssh-error-text");
  ui::selectableText(failure_.summary());
  failure_.summary().set_justify(Gtk::JUSTIFY_CENTER);
  ui::named(retry_, "ssh-retry");
  retry_.set_halign(Gtk::ALIGN_CENTER);
  // Hidden until showFailure is told the failure can be retried.
  retry_.set_no_show_all(true);
  retry_.signal_clicked().connect([this] {
    if (controller_) controller_->reconnect();
  });
  ui::named(nameHint_, "ssh-name-hint");
  nameHint_.set_line_wrap(true);
  nameHint_.set_max_width_chars(80);
  nameHint_.set_justify(Gtk::JUSTIFY_CENTER);
  // Hidden until showFailure is told the user name was refused.
  nameHint_.set_no_show_all(true);
  failurePage_.pack_start(failure_, Gtk::PACK_SHRINK);
  failurePage_.pack_start(nameHint_, Gtk::PACK_SHRINK);
  failurePage_.pack_start(retry_, Gtk::PACK_SHRINK);
  centre(failurePage_);
  pages_.add(failurePage_, "failure");
  pages_.add(hostKeyPage_, "host-key");

  // The connecting page shows from construction until boot and the first render choose another.
  pages_.set_visible_child("connecting");
  pack_start(pages_, Gtk::PACK_EXPAND_WIDGET);
  // This runs before any controller exists: showEnded, tellFailure and showSteps each cope with an
  // empty controller_ and an empty failure reason.
  relabel();
  ui::onLanguageChanged(*this, [this] { relabel(); });
}

void SshTerminalTab::relabel() {
  connecting_.set_text(ui::tr("Connecting…"));
  ended_.set_text(ui::tr("Session ended."));
  // Refreshes the tunnel words in the new language; as a side effect it also updates tunnelLost_
  // from the table.
  showEnded();
  reconnect_.set_label(ui::tr("Reconnect"));
  retry_.set_label(ui::tr("Retry"));
  nameHint_.set_text(
      ui::tr("The user name comes from the active Google Cloud account. Switch to another "
             "account, then open a new SSH tab."));
  cancel_.set_label(ui::tr("Cancel"));
  loggingIn_.set_text(ui::tr("Logging in…"));
  loginCancel_.set_label(ui::tr("Cancel"));
  // The failure is rebuilt from the stored reason and cause rather than kept as shown, so it
  // follows the language too.
  tellFailure();
  showSteps();
}

// With a tunnel cause, tunnelFailureWords appends the tunnel's kind message or raw text to the
// lead and puts the raw text under Details; without one, the lead alone, e.g. "Could not open the
// SSH session: refused", goes to common::showFailure.
void SshTerminalTab::tellFailure() {
  const std::string shown = ui::tr("Could not open the SSH session: ") + failureReason_;
  if (!tunnelCause_) {
    common::showFailure(failure_, shown);
    return;
  }
  const common::FailureWords told = tunnelFailureWords(shown, *tunnelCause_);
  failure_.setText(told.words, told.details);
}

// Clears the shell-running mark so the workspace keeps none for this tab, then disposes the
// controller only if boot made one.
SshTerminalTab::~SshTerminalTab() {
  context_.container.notifier(state::workspaceProvider).markShellRunning(session_.id, false);
  if (controller_) controller_->dispose();
}

void SshTerminalTab::on_map() {
  TabBody::on_map();
  focusPage();
}

// The terminal is a plain GtkWidget, so it takes focus through the C call; Retry is focused only
// while visible, and the host-key page focuses its own safe choice.
void SshTerminalTab::focusPage() {
  const std::string page = pages_.get_visible_child_name();
  if (page == "connecting") {
    cancel_.grab_focus();
  } else if (page == "terminal" && controller_) {
    gtk_widget_grab_focus(controller_->terminal());
  } else if (page == "failure" && retry_.get_visible()) {
    retry_.grab_focus();
  } else if (page == "host-key") {
    hostKeyPage_.focusSafeChoice();
  }
}

// Runs once: a later call returns while controller_ exists. The terminal is packed before the
// phase listener and the tunnel watch are set and the start is spawned last, so every render and
// showEnded call that follows finds a controller and its terminal in place.
void SshTerminalTab::boot() {
  if (controller_) return;
  const state::ProjectAwareInstance instance = session_.instance;
  torvane::state::ProviderContainer& container = context_.container;
  SshTerminalOptions options;
  // One name per account, whether the VM or only its project turns OS Login on: the key is
  // authorised under the same name the login uses.
  options.userName = common::loginUserName;
  options.hostKeyAlias = hostKeyAliasOf(instance.ref());
  // Called by the controller whenever it needs the tunnel; it holds the container by reference, so
  // the container must outlive the controller.
  options.tunnelProvider = [&container, instance] {
    return container.notifier(state::activeConnectionsProvider).connect(instance.ref(), kSshPort);
  };
  const state::InstanceRef vm = instance.ref();
  options.prepareLogin = [vm] {
    return authorizeLoginKey(vm);
  };
  options.keyRefused = keyAuthorisationRefused;
  options.supportDirectory = plugins::applicationSupportDirectory;
  options.identityFile = loginKeyFile;
  options.pinHostKey = [vm](int localPort) {
    return host_keys::pinHostKey(vm, localPort);
  };
  options.findHostKeyChange = [vm](int localPort) {
    return host_keys::findHostKeyChange(vm, localPort);
  };
  options.clock = &container.clock();
  // Read each time the controller asks, so it follows the theme shown at that moment.
  options.backgroundColours = [this] {
    return terminalColours(darkThemeShown(*this)).backgrounds;
  };
  controller_ = SshTerminalController::create(std::move(options));
  showTerminal();
  controller_->setPhaseListener([this] { render(); });
  // Any change to the tunnel table, for any tunnel, reruns showEnded; the watch lasts as long as
  // this member.
  tunnelsSubscription_ = container.watch(state::activeConnectionsProvider,
                                         [this](const state::TunnelTable&) { showEnded(); });
  async::spawn(controller_->start(), "ssh tab start");
}

void SshTerminalTab::showTerminal() {
  GtkWidget* terminal = controller_->terminal();
  applyTerminalLook(terminal);
  addClipboardKeys(terminal);
  Gtk::Widget& view = *Glib::wrap(terminal);
  view.set_hexpand(true);
  view.set_vexpand(true);
  auto* scrolled = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL));
  scrolled->pack_start(view, Gtk::PACK_EXPAND_WIDGET);
  auto* scrollbar = Gtk::manage(
      new Gtk::Scrollbar(Glib::wrap(gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(terminal)), true),
                         Gtk::ORIENTATION_VERTICAL));
  ui::named(*scrollbar, "ssh-scrollbar");
  scrolled->pack_start(*scrollbar, Gtk::PACK_SHRINK);
  scrolled->show_all();
  terminalPage_.pack_start(*scrolled, Gtk::PACK_EXPAND_WIDGET);
  terminalPage_.pack_start(loginBar_, Gtk::PACK_SHRINK);
  terminalPage_.pack_start(endedBar_, Gtk::PACK_SHRINK);
}

// On each phase change: refreshes the steps, marks the shell running only while connected, then
// picks the page. Connecting and launching both show the connecting page; connected and
// disconnected show the terminal with its bars, unless a disconnection came with a host key
// change, which shows the host-key page; error shows the failure page.
void SshTerminalTab::render() {
  showSteps();
  context_.container.notifier(state::workspaceProvider)
      .markShellRunning(session_.id, controller_->phase() == TerminalPhase::connected);
  switch (controller_->phase()) {
    case TerminalPhase::connectingTunnel:
      pages_.set_visible_child("connecting");
      break;
    case TerminalPhase::launching:
      // The new session's tunnel is open: it is the one a loss is counted from.
      tunnelLost_ = false;
      pages_.set_visible_child("connecting");
      break;
    case TerminalPhase::connected:
    case TerminalPhase::disconnected: {
      const bool ended = controller_->phase() == TerminalPhase::disconnected;
      if (ended && controller_->hostKeyChange()) {
        hostKeyPage_.showChange(*controller_->hostKeyChange());
        pages_.set_visible_child("host-key");
        break;
      }
      endedBar_.set_visible(ended);
      showEnded();
      // Until ssh first speaks: it is still reaching the VM and logging in.
      loginBar_.set_visible(!ended && controller_->steps().loggingIn);
      pages_.set_visible_child("terminal");
      break;
    }
    case TerminalPhase::error:
      // Without an error text the reason is empty, so the page shows the lead alone.
      showFailure(controller_->errorText().value_or(""), controller_->retryable(),
                  controller_->userNameRefused());
      break;
  }
  // Follows the page only from within the tab: a dialog or the tree the user went to keeps it.
  if (get_mapped() && ui::focusWithinOrNowhere(*this)) focusPage();
}

// Words are given only once the session has ended: "being reconnected" while the tunnel
// reconnects, "open again" when it is connected after being seen otherwise. For example, the
// session ends and the tunnel turns reconnecting: the first message shows and tunnelLost_ becomes
// true, so when it connects again the second one shows.
void SshTerminalTab::showEnded() {
  const std::string& name = session_.instance.instance.name;
  const state::TunnelStatePtr tunnel = context_.container.read(state::activeConnectionsProvider)
                                           .find(makeTunnelKey(session_.instance.ref(), kSshPort));
  // A missing entry counts as not connected, so it too marks the tunnel lost.
  const bool connected = tunnel && tunnel->status == state::TunnelStatus::connected;
  // Noted whatever the phase: ssh may notice the lost connection only after the tunnel manager.
  tunnelLost_ = tunnelLost_ || !connected;
  const bool ended = controller_ && controller_->phase() == TerminalPhase::disconnected;
  // A session that ended with its tunnel tells where that tunnel is now: Reconnect goes through
  // it. One that ended by itself, its tunnel never gone, needs no word on it.
  std::string words;
  if (ended && tunnel && tunnel->status == state::TunnelStatus::reconnecting) {
    // TRANSLATORS: %1 is the VM's name.
    words = ui::compose(ui::tr("The tunnel to %1 is being reconnected."), {name});
  } else if (ended && connected && tunnelLost_) {
    words = ui::compose(
        // TRANSLATORS: %1 is the VM's name.
        ui::tr("The tunnel to %1 is open again: Reconnect starts a new session over it."), {name});
  }
  endedTunnel_.set_text(words);
  // Empty words hide the label, leaving only "Session ended." and Reconnect.
  endedTunnel_.set_visible(!words.empty());
}

// One line for each step under way, in this fixed order, joined by newlines; with both the user
// look-up and the tunnel opening under way the label shows two lines, with none it is empty.
void SshTerminalTab::showSteps() {
  const ConnectSteps steps = controller_ ? controller_->steps() : ConnectSteps{};
  std::string text;
  const auto add = [&text](bool under, const std::string& step) {
    if (!under) return;
    if (!text.empty()) text += "\n";
    text += step;
  };
  add(steps.lookingUpUser, ui::tr("Looking up your OS Login user…"));
  add(steps.openingTunnel, ui::tr("Opening the tunnel…"));
  add(steps.authorisingKey, ui::tr("Authorising your key…"));
  steps_.set_text(text);
}

// The reason is stored so relabel can rebuild the text. The cause is reset first and read again
// only when the controller says the tunnel failed, so a cause from an earlier failure is never
// reused.
void SshTerminalTab::showFailure(const std::string& reason, bool retry, bool nameHint) {
  failureReason_ = reason;
  tunnelCause_.reset();
  if (controller_ && controller_->tunnelFailed()) {
    tunnelCause_ = tunnelFailureCause(context_.container.read(state::activeConnectionsProvider),
                                      session_.instance.ref(), kSshPort);
  }
  tellFailure();
  retry_.set_visible(retry);
  nameHint_.set_visible(nameHint);
  pages_.set_visible_child("failure");
}

}  // namespace torvane::app::features::workspace
