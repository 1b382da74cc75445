/*
 * Builds the database tool dialog for one VM on top of the shared tabbed tool dialog. Its two tabs
 * are a new-connection form and a saved-profiles list, and both are built from the same context,
 * VM and control. The header icon's default accent is swapped for a deep-purple hue class. relabel
 * supplies the tab titles. render does nothing, because each tab follows its own state holder.
 * showDatabaseConnectionPanel opens the dialog through openToolDialog under the card name
 * "database-connection-panel".
 */
#include "app/src/features/database_connection_panel/database_connection_panel.h"

#include <memory>
#include <utility>

#include "app/src/features/common/tabbed_tool_dialog.h"
#include "app/src/features/common/tool_form.h"
#include "app/src/features/common/tool_widgets.h"
#include "app/src/features/database_connection_panel/new_connection_tab.h"
#include "app/src/features/database_connection_panel/saved_profiles_tab.h"
#include "platform/ui/colour.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::database_connection_panel {
namespace {

using ui::N_;
using ui::tr;

constexpr int kWidth = 700;
constexpr int kHeight = 600;

class DatabaseConnectionPanel : public common::TabbedToolDialog {
 public:
  // The base receives the icon name, an untranslated N_ title, and the VM's name. Members are then
  // built in declaration order: both labels first, then both tabs.
  DatabaseConnectionPanel(ScreenContext context, const state::InstanceRef& vm,
                          std::shared_ptr<Control> control)
      : TabbedToolDialog(
            context, control,
            {"drive-harddisk-symbolic", N_("Database Connection"), vm.name, "database"}, kWidth,
            kHeight),
        newConnection_(context, vm, control),
        savedProfiles_(context, vm, control) {
    // The tool's accent is purple.
    if (Gtk::Widget* icon = headerIcon()) {
      // The default accent class is removed before the hue class is added, so the two colours
      // never apply at once.
      ui::setStyleClass(*icon, "accent-primary", false);
      ui::addStyleClasses(*icon, ui::hueClassOf(ui::palette::deepPurple));
    }
    ui::named(newLabel_, "database-tab-new");
    ui::named(savedLabel_, "database-tab-saved");
    // Tabs appear in the order they are added: New Connection first, Saved Profiles second.
    common::addToolTab(tabs_, newConnection_, newLabel_);
    common::addToolTab(tabs_, savedProfiles_, savedLabel_);
    pack_start(tabs_, Gtk::PACK_EXPAND_WIDGET);
    // start() is called only once both tabs are packed into the dialog.
    start();
  }

 private:
  // The tab labels' text is set only here; the constructor just names the labels.
  void relabel() override {
    newLabel_.set_text(tr("New Connection"));
    savedLabel_.set_text(tr("Saved Profiles"));
  }
  // The pages follow their holders themselves.
  void render() override {}

  Gtk::Label newLabel_;
  Gtk::Label savedLabel_;
  NewConnectionTab newConnection_;
  SavedProfilesTab savedProfiles_;
};

}  // namespace

// vm is moved into openToolDialog, which forwards it to the panel's constructor.
async::Future<void> showDatabaseConnectionPanel(ScreenContext context, state::InstanceRef vm) {
  return common::openToolDialog<DatabaseConnectionPanel>(context, "database-connection-panel",
                                                         std::move(vm));
}

}  // namespace torvane::app::features::database_connection_panel
