// The "System Dependencies" section: which outside tools the machine has.
#pragma once

#include <gtkmm/widget.h>

#include "app/src/state/clients/client_availability_providers.h"
#include "platform/state/async_value.h"

namespace torvane::app::features::settings {

// A spinner while the look-up runs, its failure, or one row per tool. Managed.
Gtk::Widget& buildDependencyStatus(
    const torvane::state::AsyncValue<state::DependencyStatus>& status);

}  // namespace torvane::app::features::settings
