/*
 * Asks for a new tab group name in a dialog and returns it from a coroutine. A shared string
 * follows each edit of the field, and Enter answers OK through the shared dialog control, just as
 * the OK button does. The coroutine awaits the answer and gives the text only for OK.
 */
#include "app/src/features/workspace/strip/rename_group_dialog.h"

#include <gtkmm/entry.h>

#include <memory>

#include "platform/ui/accessible_name.h"
#include "platform/ui/dialog_host.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::workspace {
namespace {

enum class RenameAnswer { cancel, ok };

}  // namespace

async::Future<std::optional<std::string>> promptGroupName(ui::RootLayer& root,
                                                          std::string current) {
  auto control = std::make_shared<ui::DialogControl<RenameAnswer>>();
  // Kept up to date on each change, so the result after the await never reads the field itself.
  auto text = std::make_shared<std::string>(current);
  auto& field = ui::named(*Gtk::manage(new Gtk::Entry()), "rename-group-field");
  field.set_text(current);
  // Its only caption is the dialog's title.
  ui::nameControl(field, ui::tr("Group name"));
  // Enter is routed through signal_activate below instead, so it answers OK directly.
  field.set_activates_default(false);
  field.set_size_request(280, -1);
  field.signal_changed().connect([&field, text] { *text = field.get_text(); });
  field.signal_activate().connect([control] { control->answer(RenameAnswer::ok); });

  ui::DialogSpec<RenameAnswer> spec;
  spec.frame.name = "rename-group-dialog";
  spec.frame.title = ui::tr("Rename group");
  spec.frame.content = &field;
  spec.buttons = {{ui::tr("Cancel"), RenameAnswer::cancel, ui::Accent::none, "rename-group-cancel"},
                  {"OK", RenameAnswer::ok, ui::Accent::primary, "rename-group-ok"}};
  spec.control = control;
  auto answered = ui::showDialog(root, std::move(spec));
  // Focuses the field only if the dialog is still open once showDialog returns.
  if (control->isOpen()) field.grab_focus();
  const std::optional<RenameAnswer> answer = co_await answered;
  // Cancel and a dismissal with no answer both give nullopt; OK with an emptied field gives an
  // empty string, not nullopt.
  if (answer != RenameAnswer::ok) co_return std::nullopt;
  co_return *text;
}

}  // namespace torvane::app::features::workspace
