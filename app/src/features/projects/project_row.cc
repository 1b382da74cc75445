/*
 * Builds and updates one row of the project dialog: a check box holding two lines, with the
 * project's dot and name above and its id and a status slot below. The constructor lays the
 * widgets out once and connects the box's toggle to the callback. `render` reads the shared
 * selection state on every call and sets the tick and the row's sensitivity. It then hands a Look
 * to `decorate`, which rebuilds the dot and status widgets only when that Look differs from the
 * one last shown.
 */
#include "app/src/features/projects/project_row.h"
#include "app/src/features/common/failure_words.h"

#include <glibmm/markup.h>
#include <gtkmm/image.h>
#include <gtkmm/spinner.h>

#include "app/src/services/unwrapped_failure.h"
#include "app/src/state/colors/resource_colors.h"
#include "app/src/state/projects/multi_project_notifier.h"
#include "platform/ui/colour.h"
#include "platform/ui/pills_dots_icons.h"
#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::projects {
namespace {

constexpr int kDotPixels = 12;
constexpr int kSpinnerPixels = 14;
// A faint grey that reads on light and dark dialogs alike.
constexpr ui::Argb kUnselectedDot = 0x809E9E9E;

// Deleting a managed child takes it out of its container too.
void clear(Gtk::Box& slot) {
  // get_children returns its own list of pointers, so deleting each child during the loop does not
  // disturb the iteration.
  for (Gtk::Widget* child : slot.get_children()) delete child;
}

// What went wrong in the user's words, the failure's own text under it.
std::string errorTooltip(const std::string& printed) {
  // The blank line keeps the plain cause apart from the raw failure text in the tooltip.
  return common::failureCause(printed) + "\n\n" + services::unwrappedFailure(printed);
}

}  // namespace

ProjectRow::ProjectRow(GcpProject project, std::function<void(const std::string&)> onToggled)
    : project_(std::move(project)) {
  const std::string& id = project_.projectId;
  ui::named(*this, "project-row-" + id);
  set_activatable(false);
  ui::named(check_, "project-check-" + id);
  check_.set_margin_start(8);
  check_.set_margin_end(8);
  check_.set_margin_top(4);
  check_.set_margin_bottom(4);

  ui::named(title_, "project-title-" + id);
  title_.set_xalign(0);
  title_.set_ellipsize(Pango::ELLIPSIZE_END);
  titleLine_.pack_start(dotSlot_, Gtk::PACK_SHRINK);
  titleLine_.pack_start(title_, Gtk::PACK_EXPAND_WIDGET);

  ui::named(id_, "project-id-" + id);
  id_.set_markup("<small>" + ui::visibleMarkup(id) + "</small>");
  id_.set_xalign(0);
  id_.set_ellipsize(Pango::ELLIPSIZE_END);
  subtitleLine_.pack_start(id_, Gtk::PACK_SHRINK);
  subtitleLine_.pack_start(statusSlot_, Gtk::PACK_SHRINK);

  lines_.pack_start(titleLine_, Gtk::PACK_SHRINK);
  lines_.pack_start(subtitleLine_, Gtk::PACK_SHRINK);
  check_.add(lines_);
  add(check_);

  // The connection is kept so that `render` can block it; the callback gets the project id, not
  // the row.
  toggled_ = check_.signal_toggled().connect(
      [this, onToggled = std::move(onToggled)] { onToggled(project_.projectId); });
}

void ProjectRow::render(const state::MultiProjectState& state) {
  const std::string& id = project_.projectId;
  const bool selected = state.isSelected(id);
  const state::ProjectLoadState* load = state.projectStates.find(id);
  // A project with no load entry counts as not loading, with no error and zero instances.
  const Look look{selected, load != nullptr && load->isLoading,
                  load != nullptr ? load->error : std::nullopt,
                  load != nullptr ? load->instanceCount() : 0};
  // Blocking keeps a tick set from the state from reaching `onToggled`, which would send the
  // state's own value back to the selection as a user change.
  toggled_.block();
  check_.set_active(selected);
  toggled_.unblock();
  // Once the selection is full, unticked rows turn insensitive, while ticked rows stay usable so
  // they can still be unticked.
  set_sensitive(selected ||
                state.selectedProjectIds.size() < state::MultiProjectNotifier::kMaxProjects);
  // `shown_` is empty before the first render, so the first call always decorates.
  if (shown_ != look) decorate(look);
}

void ProjectRow::decorate(const Look& look) {
  shown_ = look;
  const std::string& id = project_.projectId;
  const ui::Argb colour = state::projectColor(id);

  clear(dotSlot_);
  // A selected project shows its own colour; any other shows the faint grey.
  Gtk::Widget& dot = ui::makeDot(kDotPixels, look.selected ? colour : kUnselectedDot);
  dotSlot_.pack_start(ui::named(dot, "project-dot-" + id), Gtk::PACK_SHRINK);

  // A project without a name shows its id as the title.
  const std::string title = ui::visibleMarkup(project_.name.value_or(id));
  title_.set_markup(look.selected ? "<b>" + title + "</b>" : title);

  clear(statusSlot_);
  // Only one status shows, in the order loading, then error, then count. For example, a selected
  // project that is not loading, has no error and has 3 instances gets a "3 VMs" pill, while an
  // unselected one gets nothing.
  if (look.loading) {
    auto& spinner = *Gtk::manage(new Gtk::Spinner());
    spinner.set_size_request(kSpinnerPixels, kSpinnerPixels);
    spinner.start();
    statusSlot_.pack_start(ui::named(spinner, "project-loading-" + id), Gtk::PACK_SHRINK);
  } else if (look.error) {
    Gtk::Image& icon = ui::makeIcon("dialog-error-symbolic", kSpinnerPixels, "tone-error");
    icon.set_tooltip_text(ui::visibleLines(errorTooltip(*look.error)));
    statusSlot_.pack_start(ui::named(icon, "project-error-" + id), Gtk::PACK_SHRINK);
  } else if (look.selected && look.instanceCount > 0) {
    const std::string count = ui::compose(ui::trn("%1 VM", "%1 VMs", look.instanceCount),
                                          {std::to_string(look.instanceCount)});
    Gtk::Label& pill = ui::makePill(count, ui::hueClassOf(colour));
    statusSlot_.pack_start(ui::named(pill, "project-count-" + id), Gtk::PACK_SHRINK);
  }
  // Widgets made here start hidden in GTK 3, so the slots must be shown again after each rebuild.
  dotSlot_.show_all();
  statusSlot_.show_all();
}

}  // namespace torvane::app::features::projects
