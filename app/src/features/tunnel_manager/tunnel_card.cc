/*
 * Builds one tunnel's card in the tunnel manager and forwards its controls to the connections
 * notifier. Every widget is built once, in the constructor, from the given state and `now`. The
 * tunnel key is parsed for the instance name, project and remote port. When the key cannot be
 * parsed, the card shows the raw key, no project and remote port 0. The auto-reconnect switch,
 * Retry Now and Disconnect each act on the stored key; Disconnect needs the parsed instance and
 * port.
 */
#include "app/src/features/tunnel_manager/tunnel_card.h"
#include "app/src/features/common/mounts_on_closing_tunnels.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/switch.h>

#include <utility>

#include "app/src/features/common/failure_text.h"
#include "app/src/features/tunnel_manager/tunnel_badges.h"
#include "app/src/features/tunnel_manager/tunnel_error_message.h"
#include "app/src/features/tunnel_manager/tunnel_look.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "app/src/state/tunnels/tunnel_key.h"
#include "platform/ui/accessible_name.h"
#include "platform/ui/pills_dots_icons.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/text_widgets.h"
#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"
#include "platform/ui/widget_names.h"
#include "platform/ui/wrap_box.h"

namespace torvane::app::features::tunnel_manager {
namespace {

constexpr int kRawErrorLines = 2;

// `classes` colour the icon and the text together, e.g. "destructive".
Gtk::Button& makeTextButton(const std::string& iconName, const std::string& text,
                            std::string_view classes, const std::string& name) {
  // No relief makes the button look like plain text. Its classes colour the icon and the label
  // alike.
  auto& button = ui::styled(*Gtk::manage(new Gtk::Button()), classes);
  button.set_relief(Gtk::RELIEF_NONE);
  auto& content = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4));
  content.pack_start(ui::makeIcon(iconName, 16), Gtk::PACK_SHRINK);
  auto& label = *Gtk::manage(new Gtk::Label(text));
  content.pack_start(label, Gtk::PACK_SHRINK);
  button.add(content);
  ui::named(button, name);
  return button;
}

}  // namespace

TunnelCard::TunnelCard(ScreenContext context, std::string tunnelKey,
                       const state::TunnelState& state, state::TimePoint now)
    : context_(context), tunnelKey_(std::move(tunnelKey)) {
  // This must refer to the member, because the `tunnelKey` parameter has already been moved from.
  const std::string& key = tunnelKey_;
  ui::named(*this, "tunnel-card-" + key);
  // The parsed parts may be empty; every use below falls back when they are.
  const std::optional<state::TunnelKeyParts> parts = state::parseTunnelKey(key);
  const TunnelStatusLook look = tunnelStatusLook(state);
  const std::string tone = ui::styleClassOf(look.tone);
  // The card's class follows the status tone, so a tone class "warning" would give
  // "tunnel-warning".
  ui::addStyleClasses(*this, "tunnel-card tunnel-" + tone);

  auto& column = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8));
  column.set_margin_start(12);
  column.set_margin_end(12);
  column.set_margin_top(12);
  column.set_margin_bottom(12);

  auto& titleRow = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10));
  titleRow.pack_start(ui::makeIcon(look.iconName, 22, tone), Gtk::PACK_SHRINK);
  auto& titles = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2));
  auto& title = *Gtk::manage(new Gtk::Label(ui::visibleText(parts ? parts->instance.name : key)));
  ui::named(title, "tunnel-title-" + key);
  title.set_xalign(0);
  title.set_ellipsize(Pango::ELLIPSIZE_END);
  ui::addStyleClasses(title, "title-small");
  // Namesakes in other projects have tunnels of their own: the project tells them apart.
  auto& nameRow = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  nameRow.pack_start(title, Gtk::PACK_SHRINK);
  if (parts) {
    auto& project = *Gtk::manage(new Gtk::Label(ui::visibleText(parts->instance.projectId)));
    ui::named(project, "tunnel-project-" + key);
    project.set_ellipsize(Pango::ELLIPSIZE_END);
    project.set_valign(Gtk::ALIGN_BASELINE);
    ui::addStyleClasses(project, "small secondary");
    nameRow.pack_start(project, Gtk::PACK_SHRINK);
  }
  // "?" stands in the text while the tunnel has no local port yet.
  const std::string localPort = state.localPort ? std::to_string(*state.localPort) : "?";
  auto& ports = *Gtk::manage(
      new Gtk::Label(":" + std::to_string(parts ? parts->port : 0) + " -> localhost:" + localPort));
  ui::named(ports, "tunnel-ports-" + key);
  ports.set_xalign(0);
  ui::addStyleClasses(ports, "small monospace secondary");
  titles.pack_start(nameRow, Gtk::PACK_SHRINK);
  titles.pack_start(ports, Gtk::PACK_SHRINK);
  titleRow.pack_start(titles, Gtk::PACK_EXPAND_WIDGET);
  auto& badge = *Gtk::manage(new Gtk::Label(look.badgeText));
  ui::named(badge, "tunnel-badge-" + key);
  badge.set_valign(Gtk::ALIGN_CENTER);
  ui::addStyleClasses(badge, "status-badge filled " + tone);
  titleRow.pack_end(badge, Gtk::PACK_SHRINK);
  column.pack_start(titleRow, Gtk::PACK_SHRINK);

  auto& metrics = *Gtk::manage(new ui::WrapBox(16, 4));
  // Latency appears only once it is measured, coloured by latencyTone for that number of
  // milliseconds.
  if (state.latencyMs) {
    metrics.add(makeMiniMetric(
        "power-profile-performance-symbolic", std::to_string(*state.latencyMs) + "ms",
        ui::styleClassOf(latencyTone(*state.latencyMs)), "tunnel-latency-" + key));
  }
  metrics.add(makeMiniMetric("document-open-recent-symbolic", state.uptime(now), "secondary",
                             "tunnel-uptime-" + key));
  metrics.add(makeMiniMetric("emblem-ok-symbolic", state.lastCheckRelative(now), "secondary",
                             "tunnel-last-check-" + key));
  // The attempt counter appears only while reconnecting; the third of five tries reads "3/5".
  if (state.status == state::TunnelStatus::reconnecting) {
    metrics.add(makeMiniMetric(
        "media-playlist-repeat-symbolic",
        std::to_string(state.reconnectAttempts) + "/" + std::to_string(state.maxReconnectAttempts),
        ui::styleClassOf(ui::Tone::warning), "tunnel-attempts-" + key));
  }
  column.pack_start(metrics, Gtk::PACK_SHRINK);

  // The error state decides both the explanation below and the Retry Now button further down.
  const bool failed = state.status == state::TunnelStatus::error;
  if (failed) {
    auto& explanation =
        *Gtk::manage(new Gtk::Label(tunnelErrorMessage(state.errorCode.value_or(""))));
    ui::named(explanation, "tunnel-error-" + key);
    explanation.set_xalign(0);
    explanation.set_line_wrap(true);
    ui::addStyleClasses(explanation, "tone-error small medium");
    column.pack_start(explanation, Gtk::PACK_SHRINK);
    // The raw detail is added only when there is non-empty error text.
    if (state.errorMessage && !state.errorMessage->empty()) {
      // The tunnel's own failure in words, in two lines; its raw text under Details.
      auto& detail = *Gtk::manage(new ui::LimitedText(kRawErrorLines, true));
      ui::named(detail.summary(), "tunnel-error-detail-" + key);
      ui::addStyleClasses(detail.summary(), "secondary tiny");
      common::showFailure(detail, *state.errorMessage);
      column.pack_start(detail, Gtk::PACK_SHRINK);
    }
  }

  auto& actions = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  actions.pack_start(*Gtk::manage(new Gtk::Label(ui::tr("Auto-reconnect"))), Gtk::PACK_SHRINK);
  auto& autoReconnect = *Gtk::manage(new Gtk::Switch());
  ui::named(autoReconnect, "auto-reconnect-" + key);
  ui::nameControl(autoReconnect, ui::tr("Auto-reconnect"));
  autoReconnect.set_valign(Gtk::ALIGN_CENTER);
  // Shown before the handler is connected, so drawing the state never reports a change.
  autoReconnect.set_active(state.autoReconnect);
  autoReconnect.property_active().signal_changed().connect(
      [this, &autoReconnect] { onAutoReconnectChanged(autoReconnect.get_active()); });
  actions.pack_start(autoReconnect, Gtk::PACK_SHRINK);
  auto& disconnect = makeTextButton("window-close-symbolic", ui::tr("Disconnect"), "destructive",
                                    "disconnect-" + key);
  disconnect.signal_clicked().connect([this] { onDisconnect(); });
  // Packed from the end, Disconnect sits rightmost, and Retry, packed after it, sits to its left.
  actions.pack_end(disconnect, Gtk::PACK_SHRINK);
  if (failed) {
    auto& retry = makeTextButton("view-refresh-symbolic", ui::tr("Retry Now"), "", "retry-" + key);
    retry.signal_clicked().connect([this] { onRetry(); });
    actions.pack_end(retry, Gtk::PACK_SHRINK);
  }
  column.pack_start(actions, Gtk::PACK_SHRINK);

  add(column);
}

void TunnelCard::onAutoReconnectChanged(bool enabled) const {
  // The key alone identifies the tunnel, and the card keeps no state of its own for the switch.
  context_.container.notifier(state::activeConnectionsProvider)
      .setAutoReconnect(tunnelKey_, enabled);
}

void TunnelCard::onRetry() const {
  // Spawned, so the button returns at once; any change in the tunnel comes back through the
  // notifier's state.
  async::spawn(
      context_.container.notifier(state::activeConnectionsProvider).retryConnection(tunnelKey_),
      "tunnel retry");
}

void TunnelCard::onDisconnect() const {
  const std::optional<state::TunnelKeyParts> parts = state::parseTunnelKey(tunnelKey_);
  // A key that cannot be parsed gives no instance or port, so the press does nothing.
  if (!parts) return;
  async::spawn(common::disconnectTunnel(context_, parts->instance, parts->port),
               "tunnel disconnect");
}

}  // namespace torvane::app::features::tunnel_manager
