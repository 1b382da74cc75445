#include "app/src/features/common/tabbed_tool_dialog.h"

#include <gtkmm/container.h>

#include "app/src/features/common/tool_widgets.h"
#include "platform/ui/language_change.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app {
namespace {

// The widget of that name inside `root`, shown yet or not.
Gtk::Widget* namedInside(Gtk::Widget& root, const std::string& name) {
  if (root.get_name().raw() == name) return &root;
  auto* container = dynamic_cast<Gtk::Container*>(&root);
  if (container == nullptr) return nullptr;
  for (Gtk::Widget* child : container->get_children()) {
    if (Gtk::Widget* found = namedInside(*child, name)) return found;
  }
  return nullptr;
}

}  // namespace

TabbedToolDialog::TabbedToolDialog(ui::RootLayer& root, int width, int height,
                                   const std::string& name)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12) {
  ui::named(*this, name + "-content");
  ui::named(tabs_, name + "-tabs");
  fitToRoot(*this, root, width, height);
}

Gtk::Box& TabbedToolDialog::addHeader(const std::string& iconName, const char* titleId,
                                      const std::string& subtitle, const std::string& name,
                                      std::function<void()> onClose) {
  Gtk::Box& header =
      toolDialogHeader(iconName, ui::tr(titleId), subtitle, name, std::move(onClose));
  title_ = dynamic_cast<Gtk::Label*>(namedInside(header, name + "-title"));
  titleId_ = titleId;
  pack_start(header, Gtk::PACK_SHRINK);
  return header;
}

void TabbedToolDialog::relabelHeader() {
  if (title_ != nullptr) title_->set_text(ui::tr(titleId_));
}

void TabbedToolDialog::start() {
  relabel();
  render();
  ui::onLanguageChanged(*this, [this] {
    relabelHeader();
    relabel();
    render();
  });
}

}  // namespace torvane::app
