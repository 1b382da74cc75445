/*
 * Builds the button that sums up the project selection and opens the project management dialog
 * when clicked. The constructor packs a spinner, a folder icon, a label and a warning icon into
 * one row. It then renders the current MultiProjectState, and renders again on every state change
 * from the watch and every language change. render() works only from the state it is given: while
 * refreshing or loading, the spinner replaces the folder icon, and the label comes from
 * selectionLabel. A non-zero count of projects with errors sets the error class, the warning icon
 * and its tooltip.
 */
#include "app/src/features/projects/multi_project_selector_button.h"

#include <string>

#include "app/src/features/projects/project_management_dialog.h"
#include "app/src/state/projects/multi_project_notifier.h"
#include "platform/ui/language_change.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::projects {
namespace {

constexpr int kButtonHeight = 48;
constexpr int kDecorationPixels = 16;
// Style class the button carries while at least one selected project has errors.
const std::string kErrorsClass = "project-errors";

// For example, 0 selected gives "Select Projects". 2 selected while loading with no instances yet
// gives "2 Projects (loading…)". 2 selected with 7 VMs gives "2 Projects (7 VMs)".
std::string selectionLabel(const state::MultiProjectState& state) {
  const std::size_t selected = state.selectedProjectIds.size();
  if (selected == 0) return ui::tr("Select Projects");
  // No count before any listing has come back: "0 VMs" would read as empty projects.
  const bool loading = state.isRefreshing || state.hasLoadingProjects();
  // Once any instance has arrived, the count is shown even while other projects are still loading.
  if (loading && state.totalInstances() == 0) {
    // TRANSLATORS: %1 is the number of selected projects.
    return ui::compose(ui::trn("%1 Project (loading…)", "%1 Projects (loading…)", selected),
                       {std::to_string(selected)});
  }
  const std::size_t vms = state.totalInstances();
  // TRANSLATORS: %1 is the number of selected projects, %2 the number of their VMs ("%1 VM").
  return ui::compose(ui::trn("%1 Project (%2)", "%1 Projects (%2)", selected),
                     {std::to_string(selected),
                      // TRANSLATORS: %1 is a number of virtual machines.
                      ui::compose(ui::trn("%1 VM", "%1 VMs", vms), {std::to_string(vms)})});
}

}  // namespace

MultiProjectSelectorButton::MultiProjectSelectorButton(ScreenContext context) : context_(context) {
  ui::named(*this, "project-selector-button");
  set_size_request(-1, kButtonHeight);
  set_hexpand(true);

  ui::named(busy_, "project-selector-busy");
  busy_.set_size_request(kDecorationPixels, kDecorationPixels);
  ui::named(folder_, "project-selector-folder");
  folder_.set_from_icon_name("folder-symbolic", Gtk::ICON_SIZE_BUTTON);
  folder_.set_pixel_size(kDecorationPixels);
  ui::named(label_, "project-selector-label");
  label_.set_xalign(0);
  label_.set_ellipsize(Pango::ELLIPSIZE_END);
  ui::named(warning_, "project-selector-warning");
  warning_.set_from_icon_name("dialog-warning-symbolic", Gtk::ICON_SIZE_BUTTON);
  warning_.set_pixel_size(kDecorationPixels);
  // Shown and hidden by render() alone.
  for (Gtk::Widget* decoration :
       {static_cast<Gtk::Widget*>(&busy_), static_cast<Gtk::Widget*>(&folder_),
        static_cast<Gtk::Widget*>(&warning_)})
    decoration->set_no_show_all(true);

  row_.pack_start(busy_, Gtk::PACK_SHRINK);
  row_.pack_start(folder_, Gtk::PACK_SHRINK);
  row_.pack_start(label_, Gtk::PACK_EXPAND_WIDGET);
  row_.pack_start(warning_, Gtk::PACK_SHRINK);
  add(row_);
  row_.show();
  label_.show();

  signal_clicked().connect([this] { showProjectManagementDialog(context_); });
  // The callback captures this, so the subscription is kept in a member next to the widgets it
  // updates.
  subscription_ =
      context_.container.watch(state::multiProjectProvider,
                               [this](const state::MultiProjectState& state) { render(state); });
  render(context_.container.read(state::multiProjectProvider));
  // Every text here comes from ui::tr or ui::trn, so a language change rebuilds the label and
  // tooltip by rendering again.
  ui::onLanguageChanged(*this,
                        [this] { render(context_.container.read(state::multiProjectProvider)); });
}

void MultiProjectSelectorButton::render(const state::MultiProjectState& state) {
  const bool busy = state.isRefreshing || state.hasLoadingProjects();
  const std::size_t errors = state.projectsWithError().size();
  busy_.set_visible(busy);
  // The spinner spins only while it is shown.
  busy_.property_active() = busy;
  folder_.set_visible(!busy);
  label_.set_text(selectionLabel(state));
  ui::setStyleClass(*this, kErrorsClass, errors > 0);
  warning_.set_visible(errors > 0);
  // The tooltip is cleared when no project has errors, for example "3 projects with errors"
  // becomes empty.
  warning_.set_tooltip_text(
      // TRANSLATORS: %1 is the number of selected projects whose VMs could not be loaded.
      errors > 0 ? ui::compose(ui::trn("%1 project with errors", "%1 projects with errors", errors),
                               {std::to_string(errors)})
                 : "");
}

}  // namespace torvane::app::features::projects
