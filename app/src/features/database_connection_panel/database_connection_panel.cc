#include "app/src/features/database_connection_panel/database_connection_panel.h"

#include <memory>
#include <utility>

#include "app/src/features/common/tabbed_tool_dialog.h"
#include "app/src/features/common/tool_form.h"
#include "app/src/features/common/tool_styles.h"
#include "app/src/features/common/tool_widgets.h"
#include "app/src/features/database_connection_panel/new_connection_tab.h"
#include "app/src/features/database_connection_panel/saved_profiles_tab.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app {
namespace {

using Control = ui::DialogControl<bool>;
using ui::N_;
using ui::tr;

constexpr int kWidth = 700;
constexpr int kHeight = 600;

class DatabaseConnectionPanel : public TabbedToolDialog {
 public:
  DatabaseConnectionPanel(ScreenContext context, const std::string& instanceName,
                          const std::string& projectId, const std::string& zone,
                          std::shared_ptr<Control> control)
      : TabbedToolDialog(context.root, kWidth, kHeight, "database"),
        newConnection_(context, projectId, zone, instanceName, control),
        savedProfiles_(context, projectId, zone, instanceName, control) {
    Gtk::Box& header = addHeader("drive-harddisk-symbolic", N_("Database Connection"), instanceName,
                                 "database", [control] { control->cancel(); });
    // The tool's accent is purple.
    for (Gtk::Widget* child : header.get_children()) {
      if (dynamic_cast<Gtk::Image*>(child) != nullptr) {
        setClass(child, "accent-primary", false);
        withClasses(*child, {textClass(Hue::deepPurple)});
      }
    }
    ui::named(newLabel_, "database-tab-new");
    ui::named(savedLabel_, "database-tab-saved");
    addToolTab(tabs_, newConnection_, newLabel_);
    addToolTab(tabs_, savedProfiles_, savedLabel_);
    pack_start(tabs_, Gtk::PACK_EXPAND_WIDGET);
    start();
  }

 private:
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

async::Future<void> showDatabaseConnectionPanel(ScreenContext context, std::string instanceName,
                                                std::string projectId, std::string zone) {
  auto control = std::make_shared<Control>();
  ui::DialogSpec<bool> spec;
  spec.frame.name = "database-connection-panel";
  spec.frame.content =
      Gtk::manage(new DatabaseConnectionPanel(context, instanceName, projectId, zone, control));
  spec.control = control;
  co_await ui::showDialog(context.root, std::move(spec));
}

}  // namespace torvane::app
