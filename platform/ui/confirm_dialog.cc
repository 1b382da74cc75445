/*
 * Builds a two-button confirmation on the dialog host and turns its optional answer into a plain
 * bool. The short overload forwards with a default ConfirmLook. The long one fills a DialogSpec
 * from the look, shows it with showDialog, and completes its own future once that one settles.
 */
#include "platform/ui/confirm_dialog.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <utility>

#include "platform/ui/text_widgets.h"
#include "platform/ui/visible_text.h"
#include "platform/ui/widget_names.h"

namespace torvane::ui {
namespace {

constexpr int kDetailSpacing = 12;

// Returns the message alone when there is no detail; otherwise the message and detail are stacked
// in a managed vertical box, 12 pixels apart, neither stretching.
Gtk::Widget* contentOf(const std::string& text, Gtk::Widget* detail) {
  auto* message = &named(wrappedLabel(visibleLines(text)), "dialog-text");
  if (detail == nullptr) return message;
  auto* content = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, kDetailSpacing));
  content->pack_start(*message, Gtk::PACK_SHRINK);
  content->pack_start(*detail, Gtk::PACK_SHRINK);
  return content;
}

}  // namespace

async::Future<bool> confirm(RootLayer& root, std::string title, std::string text,
                            std::string cancelLabel, std::string confirmLabel, Accent confirmColour,
                            std::shared_ptr<DialogControl<bool>> control) {
  return confirm(root, std::move(title), std::move(text), std::move(cancelLabel),
                 std::move(confirmLabel), confirmColour, std::move(control), ConfirmLook{});
}

async::Future<bool> confirm(RootLayer& root, std::string title, std::string text,
                            std::string cancelLabel, std::string confirmLabel, Accent confirmColour,
                            std::shared_ptr<DialogControl<bool>> control, ConfirmLook look) {
  // The confirm button is always a filled one.
  if (confirmColour == Accent::none) confirmColour = Accent::primary;

  DialogSpec<bool> spec;
  spec.frame.name = std::move(look.cardName);
  spec.frame.title = std::move(title);
  spec.frame.iconName = std::move(look.iconName);
  spec.frame.iconAccent = look.iconAccent;
  spec.frame.content = contentOf(text, look.detail);
  // Each button is label, answer, accent and name: cancel answers false, confirm answers true.
  spec.buttons.push_back({std::move(cancelLabel), false, Accent::none, std::move(look.cancelName)});
  spec.buttons.push_back(
      {std::move(confirmLabel), true, confirmColour, std::move(look.confirmName)});
  spec.control = std::move(control);

  async::Completer<bool> confirmed;
  showDialog(root, std::move(spec))
      .then([confirmed](const async::Future<std::optional<bool>>& done) {
        // An error, or an empty answer such as a dismissal, becomes false, so callers see true
        // only from the confirm button.
        confirmed.complete(!done.hasError() && done.value().value_or(false));
      });
  return confirmed.future();
}

}  // namespace torvane::ui
