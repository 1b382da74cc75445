// One tunnel of the overview's VM: how healthy it is, why it failed, its ports, uptime, last check
// and latency, the reconnection under way or a retry, and whether it is watched. The card keeps
// nothing of its own: the overview builds it anew when the tunnel's entry changes.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <string>

#include "app/src/features/screen_context.h"
#include "app/src/state/instances/instance_ref.h"
#include "app/src/state/tunnels/tunnel_state.h"

namespace torvane::app::features::workspace {

// Named "tunnel-health-<key>"; its parts "health-title-<key>", "health-verdict-<key>",
// "health-reason-<key>" and "health-error-<key>" (a failure's kind and its own first lines),
// "health-local-<key>", "health-close-<key>", "health-uptime-<key>", "health-last-check-<key>",
// "health-latency-<key>", "health-attempt-<key>", "health-retry-now-<key>",
// "health-retry-<key>" and "health-footer-<key>".
class TunnelHealthCard : public Gtk::Box {
 public:
  TunnelHealthCard(ScreenContext context, std::string tunnelKey, state::TunnelStatePtr tunnel,
                   state::InstanceRef instance, state::TimePoint now);

  const state::TunnelStatePtr& tunnel() const { return tunnel_; }
  // The uptime and the last check as they read at `now`.
  void showTimesAt(state::TimePoint now);

 private:
  void buildHeader();
  void buildFailure();
  void buildMetrics(state::TimePoint now);
  void buildReconnecting();
  void buildFooter();
  void disconnect() const;
  void retry() const;

  ScreenContext context_;
  std::string key_;
  state::TunnelStatePtr tunnel_;
  state::InstanceRef instance_;
  std::string hue_;
  Gtk::Label* uptime_ = nullptr;
  Gtk::Label* lastCheck_ = nullptr;
};

}  // namespace torvane::app::features::workspace
