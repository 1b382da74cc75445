// The title bar's tunnel manager button, with a badge counting the tunnels of the table.
#pragma once

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>

#include "app/src/features/screen_context.h"
#include "app/src/state/tunnels/tunnel_stats.h"
#include "platform/state/subscription.h"

namespace torvane::app::features::dashboard {

// Named "action-tunnel-manager"; its badge is "tunnel-badge", style class "badge-error" while
// any tunnel failed and "badge-ok" otherwise.
class TunnelManagerButton : public Gtk::Button {
 public:
  explicit TunnelManagerButton(ScreenContext context);

 private:
  void render(const state::TunnelStats& stats);

  ScreenContext context_;
  Gtk::Overlay overlay_;
  Gtk::Label badge_;
  torvane::state::Subscription statsSubscription_;
};

}  // namespace torvane::app::features::dashboard
