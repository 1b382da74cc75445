#include "app/src/features/common/tabbed_tool_dialog.h"

#include "app/src/features/common/tool_widgets.h"
#include "platform/ui/language_change.h"
#include "platform/ui/widget_names.h"

namespace torvane::app {

TabbedToolDialog::TabbedToolDialog(ui::RootLayer& root, int width, int height,
                                   const std::string& name)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12) {
  ui::named(*this, name + "-content");
  ui::named(tabs_, name + "-tabs");
  fitToRoot(*this, root, width, height);
}

void TabbedToolDialog::start() {
  relabel();
  render();
  ui::onLanguageChanged(*this, [this] {
    relabel();
    render();
  });
}

}  // namespace torvane::app
