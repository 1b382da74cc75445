// The "System Dependencies" section: which outside tools the machine has.
#pragma once

#include <gtkmm/widget.h>

#include "app/src/state/clients/client_availability_providers.h"
#include "platform/state/async_value.h"

namespace torvane::app {

// A spinner while the look-up runs, its failure, or one row per tool. Managed.
Gtk::Widget& buildDependencyStatus(const state::AsyncValue<DependencyStatus>& status);

}  // namespace torvane::app
