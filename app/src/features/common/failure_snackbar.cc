/*
 * Tells a failure in an error snackbar. failureWords splits the shown text into the user's words
 * and the raw details. When details are left, a Details action opens them in a dialog of
 * selectable text. failureTellerOn wraps this in a callback that first checks, through an alive
 * token, that the root still exists, so an action that finishes after its window is gone shows
 * nothing.
 */
#include "app/src/features/common/failure_snackbar.h"

#include <gtkmm/label.h>

#include <utility>

#include "app/src/features/common/failure_words.h"
#include "platform/async/future.h"
#include "platform/ui/alive_token.h"
#include "platform/ui/dialog_host.h"
#include "platform/ui/snackbar_host.h"
#include "platform/ui/text_widgets.h"
#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::common {
namespace {

// The dialog that shows a failure's raw text, selectable, with a Close button.
void showFailureDetails(ui::RootLayer& root, const std::string& details,
                        const FailureDetailsLook& look) {
  // The raw text comes from outside: the CLI, the API or a server.
  Gtk::Label& label = ui::named(ui::wrappedLabel(ui::visibleLines(details)), look.name + "-text");
  ui::selectableText(label);
  ui::DialogSpec<bool> spec;
  spec.frame.name = look.name + "-details";
  // An empty title falls back to "Details".
  spec.frame.title = look.title.empty() ? ui::tr("Details") : look.title;
  spec.frame.content = &label;
  spec.buttons.push_back({ui::tr("Close"), true, ui::Accent::none, look.name + "-close"});
  // The dialog's result is not awaited; spawn runs it under the label "failure details".
  async::spawn(ui::showDialog(root, std::move(spec)), "failure details");
}

}  // namespace

void showFailureSnackbar(ui::RootLayer& root, const std::string& shown, FailureDetailsLook look) {
  FailureWords told = failureWords(shown);
  ui::SnackbarSpec spec;
  spec.text = std::move(told.words);
  spec.tone = ui::Tone::error;
  // Without details there is no action; failureWords clears the details when they are the same as
  // the words.
  if (!told.details.empty()) {
    spec.action = ui::SnackbarAction{
        ui::tr("Details"), [&root, details = std::move(told.details), look = std::move(look)] {
          showFailureDetails(root, details, look);
        }};
  }
  ui::showSnackbar(root, std::move(spec));
}

FailureTeller failureTellerOn(ui::RootLayer& root) {
  // The alive token is captured by value, so the teller can be stored and called after this
  // function returns.
  return [&root, window = ui::aliveWhileExists(root)](const std::string& shown) {
    if (ui::isAlive(window)) showFailureSnackbar(root, shown);
  };
}

}  // namespace torvane::app::features::common
