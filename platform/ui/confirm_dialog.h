#pragma once

#include <memory>
#include <string>

#include "platform/async/future.h"
#include "platform/ui/dialog_host.h"
#include "platform/ui/root_layer.h"
#include "platform/ui/tone.h"

namespace torvane::ui {

// A confirmation: the text under the title, then the cancel button and the filled confirm button
// in `confirmColour`. Only the confirm button answers true; cancelling in any way answers false.
// The buttons are named "dialog-cancel" and "dialog-confirm", the card "confirm-dialog".
async::Future<bool> confirm(RootLayer& root, std::string title, std::string text,
                            std::string cancelLabel, std::string confirmLabel,
                            Accent confirmColour = Accent::primary,
                            std::shared_ptr<DialogControl<bool>> control = nullptr);

}  // namespace torvane::ui
