// The "System Dependencies" section: which outside tools the machine has.
#pragma once

#include <gtkmm/box.h>

#include <cstddef>
#include <optional>
#include <string>

#include "app/src/state/clients/client_availability_providers.h"
#include "platform/state/async_value.h"

namespace torvane::app {

// A spinner while the look-up runs, its failure, or one row per tool. Managed.
Gtk::Widget& buildDependencyStatus(const state::AsyncValue<DependencyStatus>& status);

// One tool's row, named "settings-dependency-" + `key`: its mark, label, "Required" pill and
// status pill. Managed.
Gtk::Box& depRow(const std::string& key, const std::string& label, bool installed,
                 std::optional<std::size_t> count = std::nullopt, bool required = false);

}  // namespace torvane::app
