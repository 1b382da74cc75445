// The engine view as a drop destination for files.
#pragma once

#include <gtk/gtk.h>

#include "torvane/engine/messenger.h"

namespace torvane::plugins::file_drop {

// Makes `view` a drop destination for files and reports the drag on the events channel.
// The target lives as long as the view.
void attach_file_drop_target(TorvaneMessenger* messenger, GtkWidget* view);

}  // namespace torvane::plugins::file_drop
