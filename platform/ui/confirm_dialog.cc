#include "platform/ui/confirm_dialog.h"

#include <gtkmm/label.h>

#include <utility>

#include "platform/ui/text_widgets.h"
#include "platform/ui/widget_names.h"

namespace torvane::ui {

async::Future<bool> confirm(RootLayer& root, std::string title, std::string text,
                            std::string cancelLabel, std::string confirmLabel, Accent confirmColour,
                            std::shared_ptr<DialogControl<bool>> control) {
  // The confirm button is always a filled one.
  if (confirmColour == Accent::none) confirmColour = Accent::primary;
  auto* message = &named(wrappedLabel(text), "dialog-text");

  DialogSpec<bool> spec;
  spec.frame.name = "confirm-dialog";
  spec.frame.title = std::move(title);
  spec.frame.content = message;
  spec.buttons.push_back({std::move(cancelLabel), false, Accent::none, "dialog-cancel"});
  spec.buttons.push_back({std::move(confirmLabel), true, confirmColour, "dialog-confirm"});
  spec.control = std::move(control);

  async::Completer<bool> confirmed;
  showDialog(root, std::move(spec))
      .then([confirmed](const async::Future<std::optional<bool>>& done) {
        confirmed.complete(!done.hasError() && done.value().value_or(false));
      });
  return confirmed.future();
}

}  // namespace torvane::ui
