#include "app/src/features/settings/about_block.h"

#include <gtkmm/box.h>
#include <gtkmm/eventbox.h>

#include "app/src/features/common/app_logo.h"
#include "app/src/features/common/edition_texts.h"
#include "platform/ui/colour.h"
#include "platform/ui/decorations.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app {

using ui::tr;
namespace palette = ui::palette;

Gtk::Label& buildEditionChip(const std::string& text) {
  auto& chip = *Gtk::manage(new Gtk::Label(text));
  chip.set_valign(Gtk::ALIGN_CENTER);
  ui::styleWidget(
      chip, "color: " + ui::cssColour(palette::blueAccent) +
                "; background-color: " + ui::cssColour(ui::withOpacity(palette::blueAccent, 0.08)) +
                "; border: 1px solid " + ui::cssColour(ui::withOpacity(palette::blueAccent, 0.35)) +
                "; border-radius: 10px; padding: 1px 8px; font-weight: bold;"
                " font-family: monospace; font-size: 11px;");
  return chip;
}

Gtk::Widget& buildAboutBlock() {
  auto& block =
      ui::named(*Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12)), "settings-about");
  Gtk::Image& logo = makeAppLogo(40);
  logo.set_valign(Gtk::ALIGN_START);
  block.pack_start(logo, Gtk::PACK_SHRINK);

  auto& column = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6));
  auto& product = *Gtk::manage(new Gtk::Label("Torvane"));
  product.set_xalign(0);
  ui::styleWidget(product, "font-weight: bold; font-size: 14px;");
  column.pack_start(product, Gtk::PACK_SHRINK);

  auto& versions = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  versions.pack_start(ui::named(buildEditionChip(editionText()), "settings-edition"),
                      Gtk::PACK_SHRINK);
  auto& build = *Gtk::manage(new Gtk::Label(buildText()));
  ui::styleWidget(build, "color: " + ui::cssColour(palette::grey600) +
                             "; font-family: monospace; font-size: 11px;");
  versions.pack_start(build, Gtk::PACK_SHRINK);
  column.pack_start(versions, Gtk::PACK_SHRINK);

  auto& note = *Gtk::manage(new Gtk::EventBox());
  ui::styleWidget(note, "background-color: " + ui::cssColour(ui::withOpacity(palette::blue, 0.08)) +
                            "; border-radius: 8px;");
  auto& noteText = *Gtk::manage(
      new Gtk::Label(tr("Editions follow a half-year cadence (YYH#). 26H2 covers the second half "
                        "of 2026. Builds deliver continuous fixes between editions.")));
  noteText.set_xalign(0);
  noteText.set_line_wrap(true);
  noteText.set_max_width_chars(48);
  noteText.set_margin_start(10);
  noteText.set_margin_end(10);
  noteText.set_margin_top(8);
  noteText.set_margin_bottom(8);
  ui::styleWidget(noteText, "font-size: 12px;");
  note.add(noteText);
  column.pack_start(note, Gtk::PACK_SHRINK);

  block.pack_start(column, Gtk::PACK_EXPAND_WIDGET);
  return block;
}

}  // namespace torvane::app
