#include "app/src/features/workspace/bodies/ssh_terminal_tab.h"

#include "app/src/bridge/api/api.h"
#include "app/src/features/workspace/terminal/login_preparation.h"
#include "app/src/features/workspace/terminal/ssh_command.h"
#include "app/src/features/workspace/terminal/terminal_look.h"
#include "app/src/plugins/standard_directories/standard_directories.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "platform/async/failure.h"
#include "platform/ui/language_change.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app {
namespace {

constexpr int kSshPort = 22;

void centre(Gtk::Widget& widget) {
  widget.set_halign(Gtk::ALIGN_CENTER);
  widget.set_valign(Gtk::ALIGN_CENTER);
}

}  // namespace

SshTerminalTab::SshTerminalTab(ScreenContext context, WorkspaceSession session)
    : context_(context),
      session_(std::move(session)),
      terminalPage_(Gtk::ORIENTATION_VERTICAL),
      endedBar_(Gtk::ORIENTATION_HORIZONTAL, 12),
      failurePage_(Gtk::ORIENTATION_VERTICAL, 12) {
  ui::named(*this, "ssh-terminal-tab");
  ui::named(connecting_, "ssh-connecting");
  centre(connecting_);
  pages_.add(connecting_, "connecting");

  ui::named(terminalPage_, "ssh-terminal");
  ui::named(endedBar_, "ssh-ended");
  endedBar_.set_border_width(8);
  endedBar_.pack_start(ended_, Gtk::PACK_SHRINK);
  ui::named(reconnect_, "ssh-reconnect");
  reconnect_.signal_clicked().connect([this] {
    if (controller_) controller_->reconnect();
  });
  endedBar_.pack_start(reconnect_, Gtk::PACK_SHRINK);
  endedBar_.set_no_show_all(true);
  endedBar_.show_all_children();
  pages_.add(terminalPage_, "terminal");

  ui::named(failure_, "ssh-error-text");
  failure_.set_line_wrap(true);
  failure_.set_max_width_chars(80);
  failure_.set_selectable(true);
  failure_.set_justify(Gtk::JUSTIFY_CENTER);
  ui::named(retry_, "ssh-retry");
  retry_.set_halign(Gtk::ALIGN_CENTER);
  retry_.set_no_show_all(true);
  retry_.signal_clicked().connect([this] {
    if (controller_) controller_->reconnect();
  });
  ui::named(nameHint_, "ssh-name-hint");
  nameHint_.set_line_wrap(true);
  nameHint_.set_max_width_chars(80);
  nameHint_.set_justify(Gtk::JUSTIFY_CENTER);
  nameHint_.set_no_show_all(true);
  failurePage_.pack_start(failure_, Gtk::PACK_SHRINK);
  failurePage_.pack_start(nameHint_, Gtk::PACK_SHRINK);
  failurePage_.pack_start(retry_, Gtk::PACK_SHRINK);
  centre(failurePage_);
  pages_.add(failurePage_, "failure");

  pages_.set_visible_child("connecting");
  pack_start(pages_, Gtk::PACK_EXPAND_WIDGET);
  relabel();
  ui::onLanguageChanged(*this, [this] { relabel(); });
}

void SshTerminalTab::relabel() {
  connecting_.set_text(ui::tr("Connecting…"));
  ended_.set_text(ui::tr("Session ended."));
  reconnect_.set_label(ui::tr("Reconnect"));
  retry_.set_label(ui::tr("Retry"));
  nameHint_.set_text(
      ui::tr("The user name comes from the active Google Cloud account. Switch to another "
             "account, then open a new SSH tab."));
  failure_.set_text(ui::tr("Could not open the SSH session: ") + failureReason_);
}

SshTerminalTab::~SshTerminalTab() {
  alive_.markGone();
  if (controller_) controller_->dispose();
}

void SshTerminalTab::boot() {
  async::spawn(run(alive_.token()), "ssh tab start");
}

async::Future<void> SshTerminalTab::run(ui::AliveToken alive) {
  std::string userName;
  try {
    userName = co_await bridge::getUsername();
  } catch (...) {
    if (ui::isAlive(alive)) {
      showFailure(async::printedForm(std::current_exception()), Remedy::none);
    }
    co_return;
  }
  if (!ui::isAlive(alive)) co_return;

  const ProjectAwareInstance instance = session_.instance;
  state::ProviderContainer& container = context_.container;
  SshTerminalOptions options;
  options.userName = userName;
  options.hostKeyAlias =
      hostKeyAliasOf(instance.projectId, instance.instance.zone, instance.instance.name);
  options.tunnelProvider = [&container, instance] {
    return container.notifier(activeConnectionsProvider)
        .connect(instance.projectId, instance.instance.zone, instance.instance.name, kSshPort);
  };
  options.prepareLogin = [userName](int localPort) {
    return authorizeLoginKey(localPort, userName);
  };
  options.supportDirectory = applicationSupportDirectory;
  options.identityFile = loginKeyFile;
  options.clock = &container.clock();
  controller_ = SshTerminalController::create(std::move(options));
  showTerminal();
  controller_->setPhaseListener([this] { render(); });
  co_await controller_->start();
}

void SshTerminalTab::showTerminal() {
  GtkWidget* terminal = controller_->terminal();
  applyTerminalLook(terminal);
  addClipboardKeys(terminal);
  Gtk::Widget& view = *Glib::wrap(terminal);
  view.set_hexpand(true);
  view.set_vexpand(true);
  terminalPage_.pack_start(view, Gtk::PACK_EXPAND_WIDGET);
  terminalPage_.pack_start(endedBar_, Gtk::PACK_SHRINK);
  view.show();
}

void SshTerminalTab::render() {
  switch (controller_->phase()) {
    case TerminalPhase::connectingTunnel:
    case TerminalPhase::launching:
      pages_.set_visible_child("connecting");
      break;
    case TerminalPhase::connected:
    case TerminalPhase::disconnected: {
      const bool ended = controller_->phase() == TerminalPhase::disconnected;
      endedBar_.set_visible(ended);
      pages_.set_visible_child("terminal");
      if (!ended && get_mapped()) gtk_widget_grab_focus(controller_->terminal());
      break;
    }
    case TerminalPhase::error:
      showFailure(controller_->errorText().value_or(""),
                  controller_->errorCanBeRetried() ? Remedy::retry : Remedy::otherAccount);
      break;
  }
}

void SshTerminalTab::showFailure(const std::string& reason, Remedy remedy) {
  failureReason_ = reason;
  failure_.set_text(ui::tr("Could not open the SSH session: ") + reason);
  retry_.set_visible(remedy == Remedy::retry);
  nameHint_.set_visible(remedy == Remedy::otherAccount);
  pages_.set_visible_child("failure");
}

}  // namespace torvane::app
