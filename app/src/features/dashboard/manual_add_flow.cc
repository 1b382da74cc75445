#include "app/src/features/dashboard/manual_add_flow.h"

#include <exception>
#include <optional>
#include <string>

#include "app/src/features/common/failure_snackbar.h"
#include "app/src/features/manual_instance/manual_instance_dialog.h"
#include "app/src/state/instances/manual_instances_notifier.h"
#include "app/src/state/projects/multi_project_notifier.h"
#include "platform/async/failure.h"
#include "platform/ui/snackbar_host.h"
#include "platform/ui/texts.h"

namespace torvane::app::features::dashboard {
namespace {

// Whether the tree shows the instance already: added by hand before, or listed with its project.
bool alreadyListed(torvane::state::ProviderContainer& container,
                   const state::ManualInstance& wanted) {
  for (const state::ManualInstance& added : container.read(state::manualInstancesProvider)) {
    if (added.sameInstanceAs(wanted)) return true;
  }
  for (const state::ProjectAwareInstance& listed :
       container.read(state::multiProjectProvider).allInstances()) {
    if (listed.projectId == wanted.projectId && listed.instance.name == wanted.instance.name &&
        listed.instance.zone == wanted.instance.zone)
      return true;
  }
  return false;
}

}  // namespace

async::Future<void> addInstanceManually(ScreenContext context, ui::AliveToken screen) {
  const std::optional<manual_instance::ManualInstanceResult> result =
      co_await manual_instance::showManualInstanceDialog(context);
  // The answer is the user's: the instance is added also when the screen has gone meanwhile.
  if (!result) co_return;
  const state::ManualInstance wanted{result->projectId, result->instance};
  const std::string& name = result->instance.name;
  const auto announceListed = [&] {
    if (!ui::isAlive(screen)) return;
    // TRANSLATORS: %1 is an instance name.
    ui::showSnackbar(context.root, ui::compose(ui::tr("%1 is already listed"), {name}));
  };
  if (alreadyListed(context.container, wanted)) {
    announceListed();
    co_return;
  }
  bool added = false;
  // A failure is told on the window, also once the screen that asked is gone.
  const common::FailureTeller tell = common::failureTellerOn(context.root);
  std::string failure;
  try {
    added = co_await context.container.notifier(state::manualInstancesProvider)
                .addInstance(result->projectId, result->instance);
  } catch (...) {
    failure = async::printedForm(std::current_exception());
  }
  if (!failure.empty()) {
    tell(ui::tr("Could not save the added instance: ") + failure);
  } else if (!ui::isAlive(screen)) {
    co_return;
  } else if (added) {
    // TRANSLATORS: %1 is an instance name.
    ui::showSnackbar(context.root, ui::compose(ui::tr("Added instance: %1"), {name}),
                     ui::Tone::success);
  } else {
    announceListed();
  }
}

}  // namespace torvane::app::features::dashboard
