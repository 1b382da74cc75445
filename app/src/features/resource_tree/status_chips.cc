#include "app/src/features/resource_tree/status_chips.h"

#include "app/src/features/resource_tree/loaded_instances.h"
#include "app/src/features/resource_tree/status_words.h"
#include "platform/ui/language_change.h"
#include "platform/ui/pills_dots_icons.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::resource_tree {

StatusChips::StatusChips() : selected_(kAllStatuses) {
  // The chips wrap onto a second line rather than being cut where the tree is narrow.
  ui::addStyleClasses(*this, "chip-row");
  set_selection_mode(Gtk::SELECTION_NONE);
  set_homogeneous(false);
  set_column_spacing(4);
  set_row_spacing(4);
  set_min_children_per_line(1);
  set_max_children_per_line(4);
  for (const std::string& value : {std::string(kAllStatuses), std::string("RUNNING"),
                                   std::string("STOPPED"), std::string("SUSPENDED")}) {
    auto& button = ui::named(*Gtk::manage(new Gtk::ToggleButton(statusChipLabel(value))),
                             "status-chip-" + value);
    ui::addStyleClasses(button, "chip");
    button.set_relief(Gtk::RELIEF_NONE);
    add(button);
    // The button alone takes the focus: its place in the box is no stop of its own.
    if (Gtk::Widget* place = button.get_parent()) place->set_can_focus(false);
    Chip chip{value, &button, {}};
    chip.toggled = button.signal_toggled().connect([this, value] { onToggled(value); });
    chips_.push_back(std::move(chip));
  }
  select(selected_);
  ui::onLanguageChanged(*this, [this] {
    for (Chip& chip : chips_) chip.button->set_label(statusChipLabel(chip.value));
  });
}

bool StatusChips::on_focus(Gtk::DirectionType direction) {
  // The flow box's own keyboard moves go through its places, which hold no focus of their own: a
  // Tab from a chip stayed on it whenever the window was not the active one.
  const bool forward = direction == Gtk::DIR_TAB_FORWARD;
  if (!forward && direction != Gtk::DIR_TAB_BACKWARD) return Gtk::FlowBox::on_focus(direction);
  const int count = static_cast<int>(chips_.size());
  int at = forward ? -1 : count;
  for (int i = 0; i < count; ++i) {
    if (chips_[i].button->is_focus()) at = i;
  }
  const int next = forward ? at + 1 : at - 1;
  if (next < 0 || next >= count) return false;
  chips_[next].button->grab_focus();
  return true;
}

void StatusChips::select(const std::string& value) {
  selected_ = value;
  for (Chip& chip : chips_) {
    chip.toggled.block();
    chip.button->set_active(chip.value == value);
    chip.toggled.unblock();
  }
}

void StatusChips::onToggled(const std::string& value) {
  // Pressing the selected chip would untoggle it: it stays selected instead.
  select(value);
  chosen_.emit(value);
}

}  // namespace torvane::app::features::resource_tree
