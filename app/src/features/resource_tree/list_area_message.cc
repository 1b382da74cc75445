/*
 * Builds the widgets that stand in for the tree inside a centred vertical box whose children are
 * rebuilt on each display call from the ListArea kind. No projects gets an icon with labels, and
 * loading gets a spinner. Errors get a title, then one row and one failure text per failed
 * project. The empty states get a single secondary line, and the tree kind leaves the box empty.
 */
#include "app/src/features/resource_tree/list_area_message.h"

#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include "app/src/features/common/failure_text.h"
#include "app/src/state/colors/resource_colors.h"
#include "platform/ui/pills_dots_icons.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::resource_tree {

namespace {

// The line count passed to failureText for each project's error.
constexpr int kCauseLines = 2;

// Managed, so the box that packs it owns it; wraps and centres its text within a width of about 30
// characters.
Gtk::Label& wrappedLabel(const std::string& text) {
  auto& label = *Gtk::manage(new Gtk::Label(text));
  label.set_line_wrap(true);
  label.set_justify(Gtk::JUSTIFY_CENTER);
  label.set_max_width_chars(30);
  return label;
}

}  // namespace

ListAreaMessage::ListAreaMessage() : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8) {
  set_valign(Gtk::ALIGN_CENTER);
  set_halign(Gtk::ALIGN_CENTER);
  set_border_width(16);
}

void ListAreaMessage::display(const ListArea& area) {
  // Every call starts from an empty box, so repeated displays never stack messages, and the tree
  // kind clears whatever was shown before.
  for (Gtk::Widget* child : get_children()) gtk_widget_destroy(child->gobj());
  switch (area.kind) {
    case ListAreaKind::noProjects:
      addNoProjects();
      break;
    case ListAreaKind::loading:
      addLoading();
      break;
    case ListAreaKind::projectErrors:
      addErrors(area.errors);
      break;
    case ListAreaKind::noInstances:
      addLine(ui::tr("No instances found in selected projects."), "tree-no-instances");
      break;
    case ListAreaKind::noMatch:
      addLine(ui::tr("No matching instances."), "tree-no-match");
      break;
    case ListAreaKind::tree:
      break;
  }
  // Newly created widgets start hidden, so without this the freshly packed children would not
  // appear.
  show_all_children();
}

void ListAreaMessage::addNoProjects() {
  auto& block =
      ui::named(*Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8)), "tree-no-projects");
  block.pack_start(ui::makeIcon("folder-symbolic", 48, "secondary"), Gtk::PACK_SHRINK);
  block.pack_start(wrappedLabel(ui::tr("No projects selected")), Gtk::PACK_SHRINK);
  auto& hint =
      ui::styled(wrappedLabel(ui::tr("Click \"Select Projects\" above to choose GCP projects")),
                 "secondary small");
  block.pack_start(hint, Gtk::PACK_SHRINK);
  pack_start(block, Gtk::PACK_SHRINK);
}

void ListAreaMessage::addLoading() {
  auto& spinner = ui::named(*Gtk::manage(new Gtk::Spinner()), "tree-loading");
  spinner.set_size_request(32, 32);
  spinner.start();
  pack_start(spinner, Gtk::PACK_SHRINK);
}

void ListAreaMessage::addErrors(const std::vector<ProjectErrorLine>& errors) {
  auto& block = ui::named(*Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6)), "tree-errors");
  block.pack_start(ui::makeIcon("dialog-warning-symbolic", 40, "tone-warning"), Gtk::PACK_SHRINK);
  auto& title = ui::styled(wrappedLabel(ui::tr("Some projects had errors")), "bold");
  block.pack_start(title, Gtk::PACK_SHRINK);
  for (const ProjectErrorLine& error : errors) {
    auto& row =
        ui::named(*Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6)), "tree-error-row");
    // A dot coloured by state::projectColor from the project id, shown before the id itself.
    row.pack_start(ui::makeDot(8, state::projectColor(error.projectId)), Gtk::PACK_SHRINK);
    auto& id = *Gtk::manage(new Gtk::Label(ui::visibleText(error.projectId)));
    // Long ids are cut at the end rather than widening the centred column.
    id.set_ellipsize(Pango::ELLIPSIZE_END);
    row.pack_start(id, Gtk::PACK_SHRINK);
    auto& reason =
        ui::styled(*Gtk::manage(new Gtk::Label(
                       error.permissionDenied ? ui::tr("(Permission denied)") : ui::tr("(Error)"))),
                   "secondary");
    row.pack_start(reason, Gtk::PACK_SHRINK);
    block.pack_start(row, Gtk::PACK_SHRINK);
    // Named after the project id, so two failing projects give differently named widgets.
    block.pack_start(common::failureText(error.error, kCauseLines, "tree-error-" + error.projectId),
                     Gtk::PACK_SHRINK);
  }
  pack_start(block, Gtk::PACK_SHRINK);
}

void ListAreaMessage::addLine(const std::string& text, const std::string& name) {
  auto& label = ui::styled(ui::named(wrappedLabel(text), name), "secondary");
  pack_start(label, Gtk::PACK_SHRINK);
}

}  // namespace torvane::app::features::resource_tree
