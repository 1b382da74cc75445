// The confirmation dialog.
#pragma once

#include <gtkmm/widget.h>

#include <memory>
#include <string>

#include "platform/async/future.h"
#include "platform/ui/dialog_host.h"
#include "platform/ui/root_layer.h"
#include "platform/ui/tone.h"

namespace torvane::ui {

// What a confirmation shows beside its words, and the names of its widgets.
struct ConfirmLook {
  // A themed icon before the title, shown when not empty.
  std::string iconName;
  Accent iconAccent = Accent::none;
  // Shown under the text, e.g. the name of what goes or a warning; a managed one belongs to the
  // dialog.
  Gtk::Widget* detail = nullptr;
  std::string cardName = "confirm-dialog";
  std::string cancelName = "dialog-cancel";
  std::string confirmName = "dialog-confirm";
};

// A confirmation: the text under the title, then the cancel button, which has the focus, and the
// filled confirm button in `confirmColour`. Only the confirm button answers true; cancelling in
// any way (Escape among them) answers false. The text is named "dialog-text".
async::Future<bool> confirm(RootLayer& root, std::string title, std::string text,
                            std::string cancelLabel, std::string confirmLabel,
                            Accent confirmColour = Accent::primary,
                            std::shared_ptr<DialogControl<bool>> control = nullptr);
// The same in the given look. (Not a default argument: g++ 12 destroys a defaulted aggregate
// twice when the call is co_awaited.)
async::Future<bool> confirm(RootLayer& root, std::string title, std::string text,
                            std::string cancelLabel, std::string confirmLabel, Accent confirmColour,
                            std::shared_ptr<DialogControl<bool>> control, ConfirmLook look);

}  // namespace torvane::ui
