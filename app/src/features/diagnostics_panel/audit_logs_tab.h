// The diagnostics panel's third page: the project's audit log entries of a chosen period, by
// default only this VM's, each a line that opens to its details.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/togglebutton.h>

#include <memory>

#include "app/src/features/diagnostics_panel/audit_logs_model.h"
#include "app/src/features/screen_context.h"
#include "app/src/state/instances/instance_ref.h"
#include "platform/ui/deferred_render.h"

namespace torvane::app::features::diagnostics_panel {

class AuditLogsTab : public Gtk::Box {
 public:
  // Fetches the last 24 hours of this instance at once.
  AuditLogsTab(ScreenContext context, state::InstanceRef vm);

 private:
  void buildToolbar();
  void render();
  Gtk::Widget& contentView();

  state::InstanceRef vm_;
  Gtk::Box toolbar_{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::ComboBoxText period_;
  Gtk::ToggleButton thisInstanceOnly_;
  Gtk::Button refresh_;
  std::unique_ptr<Gtk::Box> content_;
  ui::DeferredRender renderer_{[this] {
    render();
  }};
  // Last: its first fetch starts as it is made.
  AuditLogsModel model_;
};

}  // namespace torvane::app::features::diagnostics_panel
