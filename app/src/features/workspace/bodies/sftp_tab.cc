#include "app/src/features/workspace/bodies/sftp_tab.h"

#include "app/src/bridge/api/api.h"
#include "app/src/features/sftp/browser/file_picker.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "platform/async/failure.h"
#include "platform/ui/language_change.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app {
namespace {

constexpr int kSshPort = 22;

}  // namespace

SftpTab::SftpTab(ScreenContext context, WorkspaceSession session)
    : context_(context), session_(std::move(session)) {
  ui::named(*this, "sftp-tab");
  ui::named(connecting_, "sftp-connecting");
  connecting_.set_halign(Gtk::ALIGN_CENTER);
  connecting_.set_valign(Gtk::ALIGN_CENTER);
  pages_.add(connecting_, "connecting");
  ui::named(failure_, "sftp-tab-error");
  failure_.set_line_wrap(true);
  failure_.set_max_width_chars(80);
  failure_.set_selectable(true);
  failure_.set_justify(Gtk::JUSTIFY_CENTER);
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
      [this] { async::spawn(reconnect(alive_.token()), "sftp tab reconnect"); });
  closedBar_.pack_end(reconnect_, Gtk::PACK_SHRINK);
  closedBar_.set_no_show_all(true);
  closedBar_.show_all_children();
  viewPage_.pack_start(closedBar_, Gtk::PACK_SHRINK);
  pages_.add(viewPage_, "view");

  pages_.set_visible_child("connecting");
  pack_start(pages_, Gtk::PACK_EXPAND_WIDGET);
  relabel();
  ui::onLanguageChanged(*this, [this] { relabel(); });
}

SftpTab::~SftpTab() {
  alive_.markGone();
}

void SftpTab::relabel() {
  connecting_.set_text(ui::tr("Connecting…"));
  if (failureReason_)
    failure_.set_text(ui::tr("Could not open the SSH session: ") + *failureReason_);
  reconnect_.set_label(ui::tr("Reconnect"));
  const std::string& name = session_.instance.instance.name;
  if (reconnecting_) {
    closedBar_.setText(ui::tr("Reconnecting…"));
  } else if (reconnectFailed_) {
    closedBar_.setText(ui::compose(ui::tr("The tunnel to %1 could not be opened again."), {name}));
  } else {
    closedBar_.setText(ui::compose(
        ui::tr("The tunnel to %1 is no longer open: files cannot be listed or transferred."),
        {name}));
  }
}

void SftpTab::boot() {
  async::spawn(run(alive_.token()), "sftp tab start");
}

async::Future<std::optional<int>> SftpTab::openTunnel() {
  const ProjectAwareInstance& instance = session_.instance;
  return context_.container.notifier(activeConnectionsProvider)
      .connect(instance.projectId, instance.instance.zone, instance.instance.name, kSshPort);
}

async::Future<void> SftpTab::run(ui::AliveToken alive) {
  const ProjectAwareInstance instance = session_.instance;
  std::string userName;
  std::optional<int> port;
  try {
    userName = co_await bridge::getUsername();
    if (!ui::isAlive(alive)) co_return;
    // Named: a temporary with a destructor inside an await is freed twice by this compiler.
    const async::Future<std::optional<int>> opening = openTunnel();
    port = co_await opening;
    // The SFTP tab's own English text.
    if (!port) throw async::GenericFailure("Tunnel could not be established");
  } catch (...) {
    if (ui::isAlive(alive)) showFailure(async::printedForm(std::current_exception()));
    co_return;
  }
  if (!ui::isAlive(alive)) co_return;
  remote_ = sftpOverTunnel(context_.container,
                           SftpEndpoint{"localhost", *port, userName, instance.instance.name});
  view_ = std::make_unique<SftpDualView>(context_, SftpServices{remote_, nativeFilePicker()},
                                         instance.instance.name);
  viewPage_.pack_start(*view_, Gtk::PACK_EXPAND_WIDGET);
  view_->show();
  pages_.set_visible_child("view");
  tunnelsSubscription_ = context_.container.watch(
      activeConnectionsProvider, [this](const TunnelTable&) { showTunnelState(); });
  showTunnelState();
}

async::Future<void> SftpTab::reconnect(ui::AliveToken alive) {
  if (reconnecting_ || !remote_) co_return;
  reconnecting_ = true;
  reconnectFailed_ = false;
  showTunnelState();
  const async::Future<std::optional<int>> opening = openTunnel();
  const std::optional<int> port = co_await opening;
  if (!ui::isAlive(alive)) co_return;
  reconnecting_ = false;
  reconnectFailed_ = !port;
  if (port) {
    remote_->moveTo(*port);
    // The folder on show, listed again over the new session.
    async::spawn(view_->browser().notifier().refresh(), "sftp listing");
  }
  showTunnelState();
}

void SftpTab::showTunnelState() {
  const bool open = tunnelStillOn(context_.container.read(activeConnectionsProvider),
                                  session_.instance.instance.name, remote_->endpoint().port);
  if (open) reconnectFailed_ = false;
  reconnect_.set_sensitive(!reconnecting_);
  relabel();
  closedBar_.set_visible(!open || reconnecting_);
}

void SftpTab::showFailure(std::string reason) {
  failureReason_ = std::move(reason);
  relabel();
  pages_.set_visible_child("failure");
}

}  // namespace torvane::app
