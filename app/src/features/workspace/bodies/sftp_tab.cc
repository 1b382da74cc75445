#include "app/src/features/workspace/bodies/sftp_tab.h"

#include "app/src/bridge/api/api.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "platform/async/failure.h"
#include "platform/ui/language_change.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"
#include "torvane/schema/host_key_change.h"

namespace torvane::app {
namespace {

constexpr int kSshPort = 22;

}  // namespace

SftpTab::SftpTab(ScreenContext context, WorkspaceSession session)
    : context_(context),
      session_(std::move(session)),
      hostKeyPage_(context_.root,
                   {session_.instance.projectId, session_.instance.instance.zone,
                    session_.instance.instance.name},
                   [this] { reconnect(); }) {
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
  pages_.add(hostKeyPage_, "host-key");
  pages_.set_visible_child("connecting");
  pack_start(pages_, Gtk::PACK_EXPAND_WIDGET);
  relabel();
  ui::onLanguageChanged(*this, [this] { relabel(); });
}

SftpTab::~SftpTab() {
  alive_.markGone();
  browserWatch_ = {};
}

void SftpTab::relabel() {
  connecting_.set_text(ui::tr("Connecting…"));
  if (failureReason_)
    failure_.set_text(ui::tr("Could not open the SSH session: ") + *failureReason_);
}

void SftpTab::boot() {
  async::spawn(run(alive_.token()), "sftp tab start");
}

async::Future<void> SftpTab::run(ui::AliveToken alive) {
  const ProjectAwareInstance instance = session_.instance;
  std::string userName;
  std::optional<int> port;
  try {
    // Side by side: neither needs the other. Named: a temporary with a destructor inside an await
    // is freed twice by this compiler.
    const async::Future<std::string> naming = bridge::getUsername();
    const async::Future<std::optional<int>> opening =
        context_.container.notifier(activeConnectionsProvider)
            .connect(instance.projectId, instance.instance.zone, instance.instance.name, kSshPort);
    userName = co_await naming;
    if (!ui::isAlive(alive)) co_return;
    port = co_await opening;
    // The SFTP tab's own English text.
    if (!port) throw async::GenericFailure("Tunnel could not be established");
  } catch (...) {
    if (ui::isAlive(alive)) showFailure(async::printedForm(std::current_exception()));
    co_return;
  }
  if (!ui::isAlive(alive)) co_return;
  view_ = std::make_unique<SftpDualView>(
      context_, SftpEndpoint{"localhost", *port, userName, instance.instance.name});
  pages_.add(*view_, "view");
  view_->show();
  pages_.set_visible_child("view");
  const int localPort = *port;
  browserWatch_ = context_.container.watch(
      view_->browser().provider(), [this, localPort, alive](const SftpBrowserState& state) {
        if (checkingHostKey_ || !state.error || !schema::reportsHostKeyChange(*state.error)) return;
        checkingHostKey_ = true;
        async::spawn(showHostKeyChange(localPort, alive), "sftp host key check");
      });
}

async::Future<void> SftpTab::showHostKeyChange(int localPort, ui::AliveToken alive) {
  const ProjectAwareInstance instance = session_.instance;
  const HostKeyVm vm{instance.projectId, instance.instance.zone, instance.instance.name};
  std::optional<HostKeyChange> change;
  try {
    change = co_await findHostKeyChange(vm, localPort);
  } catch (...) {
    // The browser's banner already tells of the failure.
  }
  if (!ui::isAlive(alive)) co_return;
  checkingHostKey_ = false;
  if (!change) co_return;
  hostKeyPage_.showChange(*change);
  pages_.set_visible_child("host-key");
}

void SftpTab::reconnect() {
  browserWatch_ = {};
  if (view_) {
    pages_.remove(*view_);
    view_.reset();
  }
  pages_.set_visible_child("connecting");
  boot();
}

void SftpTab::showFailure(std::string reason) {
  failureReason_ = std::move(reason);
  relabel();
  pages_.set_visible_child("failure");
}

}  // namespace torvane::app
