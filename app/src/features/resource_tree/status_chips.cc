#include "app/src/features/resource_tree/status_chips.h"

#include "app/src/features/resource_tree/loaded_instances.h"
#include "platform/ui/language_change.h"
#include "platform/ui/pills_dots_icons.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app {

namespace {

// A chip's label: the status it filters by (the CLI's word for it) in the active language.
std::string chipLabel(const std::string& value) {
  if (value == "RUNNING") return ui::trc("instance status", "RUNNING");
  if (value == "STOPPED") return ui::trc("instance status", "STOPPED");
  if (value == "SUSPENDED") return ui::trc("instance status", "SUSPENDED");
  return ui::tr("All");
}

}  // namespace

StatusChips::StatusChips() : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4), selected_(kAllStatuses) {
  for (const std::string& value : {std::string(kAllStatuses), std::string("RUNNING"),
                                   std::string("STOPPED"), std::string("SUSPENDED")}) {
    auto& button =
        ui::named(*Gtk::manage(new Gtk::ToggleButton(chipLabel(value))), "status-chip-" + value);
    // Compact, so that the four chips fit the tree's width in both languages.
    button.get_style_context()->add_class("chip");
    button.set_relief(Gtk::RELIEF_NONE);
    pack_start(button, Gtk::PACK_SHRINK);
    Chip chip{value, &button, {}};
    chip.toggled = button.signal_toggled().connect([this, value] { onToggled(value); });
    chips_.push_back(std::move(chip));
  }
  select(selected_);
  ui::onLanguageChanged(*this, [this] {
    for (Chip& chip : chips_) chip.button->set_label(chipLabel(chip.value));
  });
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

}  // namespace torvane::app
