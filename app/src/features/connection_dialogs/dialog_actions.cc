/*
 * Builds the right-aligned action row of one dialog. The constructor names and styles a flat
 * Cancel button and an accent-filled Connect button. placeIn is then called once to label them,
 * attach the handlers and pack the row at the end of the content box.
 */
#include "app/src/features/connection_dialogs/dialog_actions.h"

#include "platform/ui/style_classes.h"
#include "platform/ui/texts.h"
#include "platform/ui/tone.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::connection_dialogs {

DialogActions::DialogActions(const std::string& prefix) {
  row.set_halign(Gtk::ALIGN_END);
  row.set_margin_top(8);
  cancel.set_relief(Gtk::RELIEF_NONE);
  ui::named(cancel, prefix + "-cancel");
  ui::named(confirm, prefix + "-connect");
  ui::fillWithAccent(confirm, ui::Accent::primary);
  row.pack_start(cancel, Gtk::PACK_SHRINK);
  row.pack_start(confirm, Gtk::PACK_SHRINK);
}

void DialogActions::placeIn(Gtk::Box& content, std::function<void()> onCancel,
                            std::function<void()> onConnect) {
  cancel.set_label(ui::tr("Cancel"));
  confirm.set_label(ui::tr("Connect"));
  cancel.signal_clicked().connect(std::move(onCancel));
  confirm.signal_clicked().connect(std::move(onConnect));
  content.pack_start(row, Gtk::PACK_SHRINK);
}

}  // namespace torvane::app::features::connection_dialogs
