/*
 * Makes a managed label with the edition text, styled "edition-chip" and named by the caller,
 * centred vertically within a taller row.
 */
#include "app/src/features/common/edition_chip.h"

#include "app/src/features/common/edition_texts.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::common {

Gtk::Label& editionChip(const std::string& name) {
  auto& chip =
      ui::named(ui::styled(*Gtk::manage(new Gtk::Label(editionText())), "edition-chip"), name);
  chip.set_valign(Gtk::ALIGN_CENTER);
  return chip;
}

}  // namespace torvane::app::features::common
