/*
 * Builds the About block: the app logo on the left, and beside it a column with the product name,
 * the edition chip next to the build text, and a neutral banner that explains how editions are
 * named.
 */
#include "app/src/features/settings/about_block.h"

#include <gtkmm/box.h>

#include "app/src/features/common/app_logo.h"
#include "app/src/features/common/edition_chip.h"
#include "app/src/features/common/edition_texts.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::settings {

using ui::tr;

Gtk::Widget& buildAboutBlock() {
  auto& block =
      ui::named(*Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12)), "settings-about");
  Gtk::Image& logo = common::makeAppLogo(40);
  // Pinned to the top so the logo stays level with the product name when the wrapped note makes
  // the column taller.
  logo.set_valign(Gtk::ALIGN_START);
  block.pack_start(logo, Gtk::PACK_SHRINK);

  auto& column = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6));
  auto& product = ui::styled(*Gtk::manage(new Gtk::Label("Torvane")), "title-small");
  product.set_xalign(0);
  column.pack_start(product, Gtk::PACK_SHRINK);

  auto& versions = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  versions.pack_start(ui::styled(common::editionChip("settings-edition"), "wide"),
                      Gtk::PACK_SHRINK);
  auto& build =
      ui::styled(*Gtk::manage(new Gtk::Label(common::buildText())), "secondary monospace caption");
  versions.pack_start(build, Gtk::PACK_SHRINK);
  column.pack_start(versions, Gtk::PACK_SHRINK);

  auto& note = ui::styled(*Gtk::manage(new Gtk::Box()), "banner tone-neutral");
  auto& noteText = *Gtk::manage(
      new Gtk::Label(tr("Editions follow a half-year cadence (YYH#). 26H2 covers the second half "
                        "of 2026. Builds deliver continuous fixes between editions.")));
  noteText.set_xalign(0);
  noteText.set_line_wrap(true);
  // Wrapping alone would let the label ask for its full one-line width; the 48-character cap makes
  // it break into several lines.
  noteText.set_max_width_chars(48);
  ui::addStyleClasses(noteText, "small");
  note.add(noteText);
  column.pack_start(note, Gtk::PACK_SHRINK);

  // Only the text column expands, so any extra width goes to it and the logo keeps its size.
  block.pack_start(column, Gtk::PACK_EXPAND_WIDGET);
  return block;
}

}  // namespace torvane::app::features::settings
