/*
 * Builds a labelled name entry whose counter below it follows every edit, and whose message slot
 * below it shows a naming-rule problem only when accept is called. The message widget is tied to
 * the entry, so the entry must be constructed before it; the member order in the header gives that
 * order.
 */
#include "app/src/features/snapshot_manager_dialog/name_field.h"

#include "app/src/features/snapshot_manager_dialog/name_rule_message.h"
#include "app/src/state/snapshots/resource_name_rule.h"
#include "platform/ui/accessible_name.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::snapshot_manager_dialog {

NameField::NameField(const std::string& label, const std::string& text, const std::string& name)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4), message_(entry_, name + "-message") {
  label_.set_text(label);
  label_.set_xalign(0);
  pack_start(label_, Gtk::PACK_SHRINK);
  // The entry refuses typing past the limit, so tooLong can only come from text set another way.
  entry_.set_max_length(static_cast<int>(state::kMaxResourceNameCharacters));
  entry_.set_text(text);
  ui::captionField(label_, entry_);
  ui::addStyleClasses(entry_, "monospace");
  ui::named(entry_, name);
  // Keeps the counter in step with every edit, including setText.
  entry_.signal_changed().connect([this] { updateCounter(); });
  pack_start(entry_, Gtk::PACK_SHRINK);
  under_.pack_start(message_, Gtk::PACK_EXPAND_WIDGET);
  ui::addStyleClasses(counter_, "secondary caption");
  ui::named(counter_, name + "-counter");
  under_.pack_end(counter_, Gtk::PACK_SHRINK);
  pack_start(under_, Gtk::PACK_SHRINK);
  // Fills the counter for the initial text; for "my-vm" it reads "5/" followed by the limit.
  updateCounter();
}

bool NameField::accept(const std::string& candidate) {
  const std::optional<state::ResourceNameProblem> problem = state::resourceNameProblem(candidate);
  // The field answers the opposite of refuse: no problem passes nullopt and the field answers
  // true.
  return !message_.refuse(problem ? std::optional(nameRuleMessage(*problem)) : std::nullopt);
}

void NameField::updateCounter() {
  // get_text_length counts characters, not bytes, the same unit that set_max_length caps.
  counter_.set_text(std::to_string(entry_.get_text_length()) + "/" +
                    std::to_string(state::kMaxResourceNameCharacters));
}

}  // namespace torvane::app::features::snapshot_manager_dialog
