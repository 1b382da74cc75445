// The diagnostics panel's second page: the VM's own diagnostics record, read-only, as cards.
#pragma once

#include <gtkmm/box.h>

#include <memory>

#include "app/src/bridge/api/diagnostics.h"
#include "app/src/features/common/newest_fetch.h"
#include "app/src/features/diagnostics_panel/diagnostics_params.h"
#include "app/src/features/screen_context.h"
#include "platform/ui/deferred_render.h"

namespace torvane::app {

class VmDiagnosticsTab : public Gtk::Box {
 public:
  // Fetches at once.
  VmDiagnosticsTab(ScreenContext context, DiagnosticsParams params);

 private:
  void fetch();
  void render();
  Gtk::Widget& cards(const VmDiagnostics& diagnostics);

  DiagnosticsParams params_;
  std::unique_ptr<Gtk::Box> page_;
  ui::DeferredRender renderer_{[this] {
    render();
  }};
  NewestFetch<VmDiagnostics> fetch_{[this](bool) {
    renderer_.request();
  }};
};

}  // namespace torvane::app
