#include "app/src/features/workspace/bodies/sftp_tab.h"

#include "app/src/bridge/api/api.h"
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
}

void SftpTab::boot() {
  async::spawn(run(alive_.token()), "sftp tab start");
}

async::Future<void> SftpTab::run(ui::AliveToken alive) {
  const ProjectAwareInstance instance = session_.instance;
  std::string userName;
  std::optional<int> port;
  try {
    userName = co_await bridge::getUsername();
    if (!ui::isAlive(alive)) co_return;
    // Named: a temporary with a destructor inside an await is freed twice by this compiler.
    const async::Future<std::optional<int>> opening =
        context_.container.notifier(activeConnectionsProvider).connect(instance.ref(), kSshPort);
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
}

void SftpTab::showFailure(std::string reason) {
  failureReason_ = std::move(reason);
  relabel();
  pages_.set_visible_child("failure");
}

}  // namespace torvane::app
