/*
 * Builds one tunnel's card top to bottom in its constructor: header, failure text for an error,
 * separator, metrics, a reconnecting panel, a retry button, footer. hue_ comes from the tunnel's
 * health verdict and tints the card, header and most metrics. The uptime and last-check labels are
 * kept so that showTimesAt can refresh them without a rebuild. The buttons call disconnect and
 * retry, which start async work through the screen context and return at once.
 */
#include "app/src/features/workspace/overview/tunnel_health_card.h"
#include "app/src/features/common/mounts_on_closing_tunnels.h"

#include <gtkmm/button.h>
#include <gtkmm/separator.h>
#include <gtkmm/spinner.h>

#include <utility>

#include "app/src/features/common/failure_text.h"
#include "app/src/features/common/tool_widgets.h"
#include "app/src/features/tunnel_manager/tunnel_error_message.h"
#include "app/src/features/workspace/overview/health_verdict.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "app/src/state/tunnels/tunnel_key.h"
#include "app/src/state/tunnels/tunnel_state.h"
#include "platform/async/future.h"
#include "platform/ui/accessible_name.h"
#include "platform/ui/announcement.h"
#include "platform/ui/first_control.h"
#include "platform/ui/pills_dots_icons.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/text_widgets.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::workspace {
namespace {

// The first lines of the tunnel's own failure in words; its raw text is under "Details".
constexpr int kErrorLines = 3;

// An icon and a caption over a bold value, all in the tint. The value label is returned.
Gtk::Label& addMetric(Gtk::Box& row, const std::string& iconName, const std::string& caption,
                      const std::string& value, const std::string& hue, const std::string& name) {
  // Tinted with the hue passed in rather than hue_, so the latency metric can take its own colour.
  auto& metric = ui::styled(*Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4)),
                            "overview-box tinted hue-" + hue);
  auto& top = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4));
  top.pack_start(ui::makeIcon(iconName, 14, "hue-" + hue), Gtk::PACK_SHRINK);
  top.pack_start(common::makeText(caption, "caption"), Gtk::PACK_SHRINK);
  metric.pack_start(top, Gtk::PACK_SHRINK);
  Gtk::Label& shown = common::makeText(value, "bold", name);
  metric.pack_start(shown, Gtk::PACK_SHRINK);
  // With the homogeneous row from buildMetrics, the three metrics get equal widths.
  row.pack_start(metric, Gtk::PACK_EXPAND_WIDGET);
  return shown;
}

}  // namespace

TunnelHealthCard::TunnelHealthCard(ScreenContext context, std::string tunnelKey,
                                   state::TunnelStatePtr tunnel, state::InstanceRef instance,
                                   state::TimePoint now)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 10),
      context_(context),
      key_(std::move(tunnelKey)),
      tunnel_(std::move(tunnel)),
      instance_(std::move(instance)),
      hue_(verdictHue(verdictOf(*tunnel_))) {
  // hue_ is already set by this point: tunnel_ is declared before hue_, so verdictOf reads the
  // moved-in entry.
  ui::named(*this, "tunnel-health-" + key_);
  ui::addStyleClasses(*this, "tunnel-health-card tinted hue-" + hue_);
  // Each builder appends with pack_start, so the order of these calls is the order of the card's
  // rows.
  buildHeader();
  // Failure text depends on the status, while the reconnecting panel below depends on the verdict.
  if (tunnel_->status == state::TunnelStatus::error) buildFailure();
  pack_start(*Gtk::manage(new Gtk::Separator(Gtk::ORIENTATION_HORIZONTAL)), Gtk::PACK_SHRINK);
  buildMetrics(now);
  if (verdictOf(*tunnel_) == HealthVerdict::reconnecting) buildReconnecting();
  // The full-width retry button appears only for an error whose entry has both a project id and a
  // zone.
  if (tunnel_->status == state::TunnelStatus::error && tunnel_->projectId && tunnel_->zone) {
    auto& retryButton = common::labelledButton("view-refresh-symbolic", ui::tr("Retry Connection"),
                                               "health-retry-" + key_);
    retryButton.signal_clicked().connect([this] { retry(); });
    pack_start(retryButton, Gtk::PACK_SHRINK);
  }
  buildFooter();
}

void TunnelHealthCard::buildHeader() {
  const HealthVerdict verdict = verdictOf(*tunnel_);
  auto& row = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10));
  row.pack_start(ui::makeIcon(verdictIcon(verdict), 28, "hue-" + hue_), Gtk::PACK_SHRINK);

  auto& titles = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2));
  auto& titleRow = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  // An unknown remote port shows as "?", so every label built from it reads "Tunnel → :?".
  const std::string port = tunnel_->remotePort ? std::to_string(*tunnel_->remotePort) : "?";
  titleRow.pack_start(
      common::makeText(ui::tr("Tunnel → :") + port, "bold hue-" + hue_, "health-title-" + key_),
      Gtk::PACK_SHRINK);
  auto& badge = ui::styled(*Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4)),
                           "overview-badge filled hue-" + hue_);
  // Any verdict other than healthy gets the warning icon.
  badge.pack_start(ui::makeIcon(verdict == HealthVerdict::healthy ? "emblem-favorite-symbolic"
                                                                  : "dialog-warning-symbolic",
                                12),
                   Gtk::PACK_SHRINK);
  Gtk::Label& verdictLabel = common::makeText(verdictText(verdict), "", "health-verdict-" + key_);
  // A tunnel that went bad is news wherever the reader is; the card shown anew on each check
  // tells it once.
  if (verdict == HealthVerdict::unhealthy) {
    ui::announceState(verdictLabel, ui::tr("Tunnel → :") + port + " " + verdictText(verdict),
                      ui::Urgency::assertive);
  }
  badge.pack_start(verdictLabel, Gtk::PACK_SHRINK);
  badge.set_valign(Gtk::ALIGN_CENTER);
  titleRow.pack_start(badge, Gtk::PACK_SHRINK);
  titles.pack_start(titleRow, Gtk::PACK_SHRINK);
  // The localhost line is left out when the entry has no local port.
  if (tunnel_->localPort) {
    titles.pack_start(common::makeText("localhost:" + std::to_string(*tunnel_->localPort),
                                       "monospace small", "health-local-" + key_),
                      Gtk::PACK_SHRINK);
  }
  row.pack_start(titles, Gtk::PACK_EXPAND_WIDGET);

  auto& close = *Gtk::manage(new Gtk::Button());
  close.set_image(ui::makeIcon("window-close-symbolic", 16, "hue-red"));
  close.set_relief(Gtk::RELIEF_NONE);
  close.set_valign(Gtk::ALIGN_START);
  // The accessible name pairs the action with the tunnel's title, so screen readers can tell apart
  // the close buttons of several cards.
  ui::nameItemControl(close, ui::tr("Disconnect this tunnel"), ui::tr("Tunnel → :") + port);
  ui::named(close, "health-close-" + key_);
  close.signal_clicked().connect([this] { disconnect(); });
  // It disconnects at one press: the keyboard never starts on it.
  ui::markAsCloser(close);
  row.pack_end(close, Gtk::PACK_SHRINK);
  pack_start(row, Gtk::PACK_SHRINK);
}

void TunnelHealthCard::buildFailure() {
  // A missing error code is passed as an empty string, and tunnelErrorMessage gives the words for
  // it.
  Gtk::Label& reason =
      common::makeText(tunnel_manager::tunnelErrorMessage(tunnel_->errorCode.value_or("")),
                       "bold hue-red", "health-reason-" + key_);
  reason.set_line_wrap(true);
  pack_start(reason, Gtk::PACK_SHRINK);
  // Without raw error text the card shows only the bold reason, with no details block.
  if (!tunnel_->errorMessage || tunnel_->errorMessage->empty()) return;
  auto& detail = *Gtk::manage(new ui::LimitedText(kErrorLines, true, 90));
  ui::named(detail.summary(), "health-error-" + key_);
  ui::addStyleClasses(detail.summary(), "small monospace");
  common::showFailure(detail, *tunnel_->errorMessage);
  pack_start(detail, Gtk::PACK_SHRINK);
}

void TunnelHealthCard::buildMetrics(state::TimePoint now) {
  auto& row = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  // Homogeneous, so each metric gets the same share of the width.
  row.set_homogeneous(true);
  // TRANSLATORS: how long the tunnel has been connected.
  uptime_ = &addMetric(row, "alarm-symbolic", ui::tr("Uptime"), tunnel_->uptime(now), hue_,
                       "health-uptime-" + key_);
  lastCheck_ = &addMetric(row, "emblem-ok-symbolic", ui::tr("Last Check"),
                          tunnel_->lastCheckRelative(now), hue_, "health-last-check-" + key_);
  // For example, latencyMs 42 shows as "42ms", and an absent value shows as "N/A"; latencyHue
  // picks the tint from the same value.
  const std::string latency =
      tunnel_->latencyMs ? std::to_string(*tunnel_->latencyMs) + "ms" : ui::tr("N/A");
  addMetric(row, "power-profile-performance-symbolic", ui::tr("Latency"), latency,
            latencyHue(tunnel_->latencyMs), "health-latency-" + key_);
  pack_start(row, Gtk::PACK_SHRINK);
}

void TunnelHealthCard::buildReconnecting() {
  auto& box = ui::styled(*Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8)),
                         "overview-box tinted hue-orange");
  auto& spinner = *Gtk::manage(new Gtk::Spinner());
  // Started when it is built, so the spinner turns for as long as the card exists.
  spinner.start();
  box.pack_start(spinner, Gtk::PACK_SHRINK);
  const std::string attempt =
      // TRANSLATORS: A tunnel reconnecting: %1 is the number of this attempt, %2 the most attempts
      // made.
      ui::compose(ui::tr("Attempt %1/%2"), {std::to_string(tunnel_->reconnectAttempts + 1),
                                            std::to_string(tunnel_->maxReconnectAttempts)});
  box.pack_start(common::makeText(attempt, "small", "health-attempt-" + key_),
                 Gtk::PACK_EXPAND_WIDGET);
  auto& retryNow = *Gtk::manage(new Gtk::Button(ui::tr("Retry Now")));
  retryNow.set_relief(Gtk::RELIEF_NONE);
  ui::named(retryNow, "health-retry-now-" + key_);
  retryNow.signal_clicked().connect([this] { retry(); });
  box.pack_end(retryNow, Gtk::PACK_SHRINK);
  pack_start(box, Gtk::PACK_SHRINK);
}

void TunnelHealthCard::buildFooter() {
  auto& footer =
      ui::styled(*Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6)), "overview-footer");
  footer.pack_start(ui::makeIcon("view-refresh-symbolic", 12, "secondary-text"), Gtk::PACK_SHRINK);
  // The interval in the text is fixed, and ON or OFF is translated with the "auto-reconnect"
  // context.
  const std::string text =
      ui::tr("Auto-monitoring every 30s | Auto-reconnect: ") +
      (tunnel_->autoReconnect ? ui::trc("auto-reconnect", "ON") : ui::trc("auto-reconnect", "OFF"));
  footer.pack_start(common::makeText(text, "caption secondary", "health-footer-" + key_),
                    Gtk::PACK_SHRINK);
  pack_start(footer, Gtk::PACK_SHRINK);
}

// The constructor always calls buildMetrics, so both pointers are set before this can be called.
void TunnelHealthCard::showTimesAt(state::TimePoint now) {
  uptime_->set_text(tunnel_->uptime(now));
  lastCheck_->set_text(tunnel_->lastCheckRelative(now));
}

// The remote port comes from the entry if it has one, else from the parsed key; with neither, the
// press does nothing.
void TunnelHealthCard::disconnect() const {
  // A tunnel still connecting has no remote port on its entry yet; its key names it.
  std::optional<int> port = tunnel_->remotePort;
  if (!port) {
    if (const std::optional<state::TunnelKeyParts> parts = state::parseTunnelKey(key_))
      port = parts->port;
  }
  if (!port) return;
  // Runs in the background; the second argument labels the spawned task.
  async::spawn(common::disconnectTunnel(context_, instance_, *port), "tunnel card disconnect");
}

void TunnelHealthCard::retry() const {
  // Retries through the active connections notifier by this card's key, not by port.
  async::spawn(context_.container.notifier(state::activeConnectionsProvider).retryConnection(key_),
               "tunnel card retry");
}

}  // namespace torvane::app::features::workspace
