// One tunnel of the manager: title and ports, health, failure explanation and its actions.
#pragma once

#include <gtkmm/eventbox.h>

#include <string>

#include "app/src/features/screen_context.h"
#include "app/src/state/tunnels/tunnel_state.h"

namespace torvane::app::features::tunnel_manager {

// Built anew on every change of the table; it reaches the state only from its controls.
class TunnelCard : public Gtk::EventBox {
 public:
  TunnelCard(ScreenContext context, std::string tunnelKey, const state::TunnelState& state,
             state::TimePoint now);

 private:
  void onAutoReconnectChanged(bool enabled) const;
  void onRetry() const;
  void onDisconnect() const;

  ScreenContext context_;
  std::string tunnelKey_;
};

}  // namespace torvane::app::features::tunnel_manager
