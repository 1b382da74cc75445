// A failure told in a snackbar: the user's words, with the raw text one press away.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/root_layer.h"

namespace torvane::app::features::common {

// Where the raw text opens: a dialog `name` + "-details" titled `title`, its text
// `name` + "-text" and its button `name` + "-close".
struct FailureDetailsLook {
  std::string title;
  std::string name = "failure";
};

// An error snackbar with the words of `shown` (failureWords) and, when there is a raw text behind
// them, a "Details" action that opens it.
void showFailureSnackbar(ui::RootLayer& root, const std::string& shown,
                         FailureDetailsLook look = {});

// Tells a failure of an action as showFailureSnackbar does, later, whatever became of the screen
// that started the action: on `root` while it exists.
using FailureTeller = std::function<void(const std::string& shown)>;
FailureTeller failureTellerOn(ui::RootLayer& root);

}  // namespace torvane::app::features::common
