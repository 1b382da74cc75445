// Instances and native replies the instance menu tests share.
#pragma once

#include <string>
#include <string_view>

#include "app/src/features/instance_actions/instance_action.h"
#include "app/src/state/instances/project_aware_instance.h"
#include "tests/fixtures/fake_native/fake_native_control.h"

namespace torvane::app::features::instance_menu {

// "alpha-project" / "us-central1-a" / "web-1" in the given state.
state::ProjectAwareInstance webInstance(std::string status = "RUNNING", bool windows = false);

// The arguments an operation on webInstance() sends: project id, zone and name.
torvane::testing::Bytes webInstanceArguments();

// The row of the action table with that id; the test fails without one.
const instance_actions::InstanceAction& actionOf(std::string_view id);

}  // namespace torvane::app::features::instance_menu
