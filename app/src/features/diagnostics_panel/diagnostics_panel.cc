/*
 * Builds the diagnostics dialog for one VM: tool dialog content of a fixed size, titled with the
 * VM's name and zone, that holds a notebook of three tabs. Each tab is registered with a label and
 * a factory that makes its page from the stored context and VM. showDiagnosticsPanel opens the
 * dialog through the shared tool-dialog helper.
 */
#include "app/src/features/diagnostics_panel/diagnostics_panel.h"

#include <gtkmm/image.h>

#include <memory>
#include <utility>

#include "app/src/features/common/one_page_notebook.h"
#include "app/src/features/common/tool_dialog.h"
#include "app/src/features/common/tool_widgets.h"
#include "app/src/features/diagnostics_panel/audit_logs_tab.h"
#include "app/src/features/diagnostics_panel/serial_console_tab.h"
#include "app/src/features/diagnostics_panel/vm_diagnostics_tab.h"
#include "platform/ui/dialog_host.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::diagnostics_panel {
namespace {

using ui::tr;

// The dialog's width and height, passed to ToolDialogContent.
constexpr int kWidth = 900;
constexpr int kHeight = 700;

// A tab label: a menu-sized icon beside a named text.
Gtk::Box& tabLabel(const std::string& iconName, const std::string& text, const std::string& name) {
  auto& label = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6));
  auto& icon = *Gtk::manage(new Gtk::Image());
  icon.set_from_icon_name(iconName, Gtk::ICON_SIZE_MENU);
  label.pack_start(icon, Gtk::PACK_SHRINK);
  label.pack_start(ui::named(common::makeText(text), name), Gtk::PACK_SHRINK);
  return label;
}

class DiagnosticsPanel : public common::ToolDialogContent {
 public:
  DiagnosticsPanel(ScreenContext context, state::InstanceRef vm, std::shared_ptr<Control> control)
      : ToolDialogContent(context, control,
                          {"applications-engineering-symbolic", tr("VM Diagnostics"),
                           vm.name + " (" + vm.zone + ")", "diagnostics-panel"},
                          kWidth, kHeight),
        context_(context),
        vm_(std::move(vm)) {
    ui::named(tabs_, "diagnostics-tabs");
    // The factories capture this and read context_ and vm_, which are declared before tabs_ and
    // are therefore destroyed after it.
    tabs_.addTab(
        tabLabel("utilities-terminal-symbolic", tr("Serial Console"), "diagnostics-tab-serial"),
        [this] { return std::make_unique<SerialConsoleTab>(context_, vm_); });
    tabs_.addTab(tabLabel("dialog-information-symbolic", tr("Diagnostics"), "diagnostics-tab-vm"),
                 [this] { return std::make_unique<VmDiagnosticsTab>(context_, vm_); });
    tabs_.addTab(
        tabLabel("document-open-recent-symbolic", tr("Audit Logs"), "diagnostics-tab-audit"),
        [this] { return std::make_unique<AuditLogsTab>(context_, vm_); });
    // Called once all three tabs are registered.
    tabs_.start();
    pack_start(tabs_, Gtk::PACK_EXPAND_WIDGET);
  }

 private:
  ScreenContext context_;
  // Made once per opening, handed unchanged to every page.
  const state::InstanceRef vm_;
  common::OnePageNotebook tabs_;
};

}  // namespace

// The card name matches the one the panel content itself is given.
async::Future<void> showDiagnosticsPanel(ScreenContext context, state::InstanceRef vm) {
  return common::openToolDialog<DiagnosticsPanel>(context, "diagnostics-panel", std::move(vm));
}

}  // namespace torvane::app::features::diagnostics_panel
