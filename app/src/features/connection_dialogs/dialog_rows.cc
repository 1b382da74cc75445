/*
 * Builds the managed rows the connection dialogs share: a caption above an entry, a title with an
 * optional subtitle beside a switch, and password masking for an entry. The caller keeps ownership
 * of the entry or switch, which the row only packs, and must pack the returned row itself.
 */
#include "app/src/features/connection_dialogs/dialog_rows.h"

#include <gtkmm/label.h>

#include "app/src/features/common/tool_widgets.h"
#include "platform/ui/accessible_name.h"

namespace torvane::app::features::connection_dialogs {

Gtk::Box& makeFieldRow(const std::string& caption, Gtk::Entry& field) {
  auto& row = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2));
  Gtk::Label& label = common::makeText(caption);
  ui::captionField(label, field);
  row.pack_start(label, Gtk::PACK_SHRINK);
  row.pack_start(field, Gtk::PACK_SHRINK);
  return row;
}

Gtk::Box& makeSwitchRow(const std::string& title, const std::string& subtitle,
                        Gtk::Switch& toggle) {
  auto& row = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12));
  auto& texts = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2));
  texts.pack_start(common::makeText(title), Gtk::PACK_SHRINK);
  // An empty subtitle adds no second line, so the title alone is centred beside the switch.
  if (!subtitle.empty()) {
    Gtk::Label& note = common::makeText(subtitle, "caption secondary");
    note.set_line_wrap(true);
    texts.pack_start(note, Gtk::PACK_SHRINK);
  }
  row.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
  toggle.set_valign(Gtk::ALIGN_CENTER);
  // The switch has no label of its own, so the title becomes its accessible name.
  toggle.get_accessible()->set_name(title);
  row.pack_end(toggle, Gtk::PACK_SHRINK);
  return row;
}

void obscure(Gtk::Entry& field) {
  field.set_visibility(false);
  field.set_invisible_char(U'•');
  field.set_input_purpose(Gtk::INPUT_PURPOSE_PASSWORD);
}

}  // namespace torvane::app::features::connection_dialogs
