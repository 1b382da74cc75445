/*
 * Provides a title-bar button that opens the tunnel manager dialog and overlays a badge showing
 * the tunnel count. The constructor watches tunnelStatsProvider and then renders the current value
 * once. That way the badge is correct before any change arrives. render alone decides the badge's
 * text, colour class and visibility from each TunnelStats.
 */
#include "app/src/features/dashboard/tunnel_manager_button.h"

#include <gtkmm/stylecontext.h>

#include <string>

#include "app/src/features/tunnel_manager/tunnel_manager_dialog.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "platform/ui/accessible_name.h"
#include "platform/ui/language_change.h"
#include "platform/ui/pills_dots_icons.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::dashboard {
namespace {

constexpr char kOkClass[] = "badge-ok";
constexpr char kErrorClass[] = "badge-error";

}  // namespace

TunnelManagerButton::TunnelManagerButton(ScreenContext context) : context_(context) {
  ui::named(*this, "action-tunnel-manager");
  set_relief(Gtk::RELIEF_NONE);
  set_valign(Gtk::ALIGN_CENTER);
  // Named by what it does: the badge's count is not a name.
  ui::nameIconControl(*this, ui::tr("Tunnel Manager"));
  // The accessible name is reapplied after a language change, because tr's result is fixed when it
  // is called.
  ui::onLanguageChanged(*this, [this] { ui::nameIconControl(*this, ui::tr("Tunnel Manager")); });
  overlay_.add(ui::makeIcon("network-wired-symbolic", 16));
  ui::named(badge_, "tunnel-badge");
  badge_.set_halign(Gtk::ALIGN_END);
  badge_.set_valign(Gtk::ALIGN_START);
  // Shown only while the table holds a tunnel, whatever show_all() does to the button.
  badge_.set_no_show_all(true);
  ui::addStyleClasses(badge_, "badge");
  overlay_.add_overlay(badge_);
  add(overlay_);
  signal_clicked().connect([this] { tunnel_manager::showTunnelManagerDialog(context_); });
  // The watch is kept in a member so that later stats changes keep re-rendering the badge.
  statsSubscription_ = context_.container.watch(
      state::tunnelStatsProvider, [this](const state::TunnelStats& stats) { render(stats); });
  render(context_.container.read(state::tunnelStatsProvider));
}

void TunnelManagerButton::render(const state::TunnelStats& stats) {
  badge_.set_text(std::to_string(stats.total));
  // Exactly one of the two classes is set at any time. For example, total 3 with errors 1 shows
  // "3" with badge-error; total 3 with errors 0 shows "3" with badge-ok.
  const bool failing = stats.errors > 0;
  ui::setStyleClass(badge_, kOkClass, !failing);
  ui::setStyleClass(badge_, kErrorClass, failing);
  // A total of 0 hides the badge. set_no_show_all stops show_all() from bringing it back.
  badge_.set_visible(stats.total > 0);
}

}  // namespace torvane::app::features::dashboard
