/*
 * Fills a tab body with nothing but the tab's centred label, and sets the label again when the
 * language changes.
 */
#include "app/src/features/workspace/bodies/placeholder_body.h"

#include <gtkmm/label.h>

#include "app/src/features/workspace/strip/tab_label.h"
#include "platform/ui/language_change.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::workspace {

PlaceholderBody::PlaceholderBody(const state::WorkspaceSession& session) {
  ui::named(*this, "sftp-body");
  // Alone in its body, the tab needs telling apart from nothing.
  auto& label = *Gtk::manage(new Gtk::Label(tabLabel(session, {})));
  label.set_halign(Gtk::ALIGN_CENTER);
  label.set_valign(Gtk::ALIGN_CENTER);
  pack_start(label, Gtk::PACK_EXPAND_WIDGET);
  // The session is captured by value, because the constructor only holds a reference. The label is
  // captured by reference, because this box owns it.
  ui::onLanguageChanged(*this, [&label, session] { label.set_text(tabLabel(session, {})); });
}

}  // namespace torvane::app::features::workspace
