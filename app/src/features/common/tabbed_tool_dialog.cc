/*
 * Builds a tabbed tool dialog on the shared frame. The constructor hands the frame a translated
 * title, names the content and the tabs, and finds the frame's title label by name and its first
 * image by type. start() words and renders once. On each language change it translates the title
 * again from its kept id before relabel and render.
 */
#include "app/src/features/common/tabbed_tool_dialog.h"

#include <gtkmm/container.h>
#include <gtkmm/image.h>

#include "platform/ui/language_change.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::common {
namespace {

// The first widget inside `root` that `matches`, shown yet or not.
template <class Matches>
Gtk::Widget* findInside(Gtk::Widget& root, const Matches& matches) {
  // The search is depth-first and checks the widget itself before its children, so the first match
  // in tree order wins.
  if (matches(root)) return &root;
  auto* container = dynamic_cast<Gtk::Container*>(&root);
  if (container == nullptr) return nullptr;
  for (Gtk::Widget* child : container->get_children()) {
    if (Gtk::Widget* found = findInside(*child, matches)) return found;
  }
  return nullptr;
}

ToolDialogContent::Header worded(ToolDialogContent::Header header) {
  header.title = ui::tr(header.title);
  return header;
}

}  // namespace

TabbedToolDialog::TabbedToolDialog(ScreenContext context, const std::shared_ptr<Control>& control,
                                   const Header& header, int width, int height)
    : ToolDialogContent(context, control, worded(header), width, height), titleId_(header.title) {
  ui::named(*this, header.name + "-content");
  ui::named(tabs_, header.name + "-tabs");
  const std::string titleName = header.name + "-title";
  // The pointer is null when no widget has that name or the match is not a label. The language
  // handler checks for null before setting the text.
  title_ = dynamic_cast<Gtk::Label*>(
      findInside(*this, [&](Gtk::Widget& w) { return w.get_name().raw() == titleName; }));
  headerIcon_ =
      findInside(*this, [](Gtk::Widget& w) { return dynamic_cast<Gtk::Image*>(&w) != nullptr; });
}

void TabbedToolDialog::start() {
  relabel();
  render();
  ui::onLanguageChanged(*this, [this] {
    if (title_ != nullptr) title_->set_text(ui::tr(titleId_));
    relabel();
    render();
  });
}

}  // namespace torvane::app::features::common
