// Opens the tunnel manager over a tunnel table the test writes directly into the holder.
#pragma once

#include <gtkmm/box.h>

#include <string>
#include <utility>
#include <vector>

#include "app/src/features/tunnel_manager/tunnel_manager_dialog.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "platform/ui/tone.h"
#include "platform/ui/widget_search.h"
#include "tests/fixtures/screen_harness/screen_test.h"

namespace torvane::app::features::tunnel_manager {

class TunnelManagerTest : public testing::ScreenTest {
 protected:
  TunnelManagerTest() {
    root().setContent(page_);
    page_.show_all();
  }

  state::ConnectionsNotifier& tunnels() {
    return container().notifier(state::activeConnectionsProvider);
  }
  state::TunnelTable table() { return container().read(state::activeConnectionsProvider); }

  // A "connected" tunnel with its ports, project and zone known.
  static state::TunnelState connected(int localPort, int remotePort = 3389) {
    state::TunnelState state;
    state.status = state::TunnelStatus::connected;
    state.localPort = localPort;
    state.remotePort = remotePort;
    state.projectId = "proj-a";
    state.zone = "zone-a";
    return state;
  }

  void setTable(const std::vector<std::pair<std::string, state::TunnelState>>& entries) {
    state::TunnelTable next;
    for (const auto& [key, state] : entries) next = next.with(key, state);
    tunnels().setState(next);
    settle();
  }

  void open() {
    showTunnelManagerDialog(context());
    settle();
  }

  std::string textOf(const std::string& name) {
    Gtk::Widget* widget = byName(name);
    return widget ? ui::textOf(*widget) : "<absent " + name + ">";
  }

  // Whether the widget of that name is coloured in the tone.
  bool hasTone(const std::string& name, ui::Tone tone) {
    Gtk::Widget* widget = byName(name);
    return widget != nullptr && widget->get_style_context()->has_class(ui::styleClassOf(tone));
  }

  Gtk::Box page_;
};

}  // namespace torvane::app::features::tunnel_manager
