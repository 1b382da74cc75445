/*
 * Builds the shared inputs for the instance menu tests. It makes a project-aware instance whose
 * status and Windows flag the caller picks. It encodes the argument bytes an operation on that
 * instance sends. It looks up a row of the action table, and a missing id ends the run.
 */
#include "tests/ui/instance_menu/menu_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace torvane::app::features::instance_menu {

state::ProjectAwareInstance webInstance(std::string status, bool windows) {
  GcpInstance instance;
  instance.name = "web-1";
  instance.zone = "us-central1-a";
  instance.status = std::move(status);
  instance.isWindows = windows;
  return {"alpha-project", instance};
}

torvane::testing::Bytes webInstanceArguments() {
  torvane::testing::Bytes arguments;
  // Each part is encoded on its own and appended in the order project id, zone, name, so the bytes
  // match that argument order.
  for (const std::string part : {"alpha-project", "us-central1-a", "web-1"}) {
    const torvane::testing::Bytes encoded = torvane::testing::encodeValue(part);
    arguments.insert(arguments.end(), encoded.begin(), encoded.end());
  }
  return arguments;
}

const instance_actions::InstanceAction& actionOf(std::string_view id) {
  const instance_actions::InstanceAction* action = instance_actions::findInstanceAction(id);
  if (action == nullptr) {
    ADD_FAILURE() << "no action " << id;
    // ADD_FAILURE records the failure but lets the test go on, and a reference cannot be made from
    // null, so the process stops here.
    std::abort();
  }
  return *action;
}

}  // namespace torvane::app::features::instance_menu
