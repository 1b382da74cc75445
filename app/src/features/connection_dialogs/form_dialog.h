// Shows one of the overview's dialogs: its content carries its own action row and answers through
// the control.
#pragma once

#include <gtkmm/widget.h>

#include <memory>
#include <optional>
#include <utility>

#include "platform/ui/dialog_host.h"

namespace torvane::app::features::connection_dialogs {

// Opens the dialog over `root` with the focus in `firstFocus`, a widget of the content.
template <class A>
async::Future<std::optional<A>> showFormDialog(ui::RootLayer& root, ui::DialogFrame::Spec frame,
                                               std::shared_ptr<ui::DialogControl<A>> control,
                                               Gtk::Widget& firstFocus) {
  ui::DialogSpec<A> spec;
  spec.frame = std::move(frame);
  spec.control = control;
  auto answered = ui::showDialog(root, std::move(spec));
  if (control->isOpen()) firstFocus.grab_focus();
  return answered;
}

}  // namespace torvane::app::features::connection_dialogs
