// The diagnostics panel's second page: the VM's own diagnostics record, read-only, as cards.
#pragma once

#include <gtkmm/box.h>

#include <memory>

#include "app/src/bridge/api/diagnostics.h"
#include "app/src/features/common/newest_fetch.h"
#include "app/src/features/screen_context.h"
#include "app/src/state/instances/instance_ref.h"
#include "platform/ui/deferred_render.h"

namespace torvane::app::features::diagnostics_panel {

class VmDiagnosticsTab : public Gtk::Box {
 public:
  // Fetches at once.
  VmDiagnosticsTab(ScreenContext context, state::InstanceRef vm);

 private:
  void fetch();
  void render();
  Gtk::Widget& cards(const VmDiagnostics& diagnostics);

  state::InstanceRef vm_;
  std::unique_ptr<Gtk::Box> page_;
  ui::DeferredRender renderer_{[this] {
    render();
  }};
  common::NewestFetch<VmDiagnostics> fetch_{[this](bool) {
    renderer_.request();
  }};
};

}  // namespace torvane::app::features::diagnostics_panel
