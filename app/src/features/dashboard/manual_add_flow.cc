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

namespace torvane::app {
namespace {

// Whether the tree shows the instance already: added by hand before, or listed with its project.
bool alreadyListed(state::ProviderContainer& container, const ManualInstance& wanted) {
  for (const ManualInstance& added : container.read(manualInstancesProvider)) {
    if (added.sameInstanceAs(wanted)) return true;
  }
  for (const ProjectAwareInstance& listed : container.read(multiProjectProvider).allInstances()) {
    if (listed.projectId == wanted.projectId && listed.instance.name == wanted.instance.name &&
        listed.instance.zone == wanted.instance.zone)
      return true;
  }
  return false;
}

}  // namespace

async::Future<void> addInstanceManually(ScreenContext context, ui::AliveToken screen) {
  const std::optional<ManualInstanceResult> result = co_await showManualInstanceDialog(context);
  // The answer is the user's: the instance is added also when the screen has gone meanwhile.
  if (!result) co_return;
  const ManualInstance wanted{result->projectId, result->instance};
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
  std::string failure;
  try {
    added = co_await context.container.notifier(manualInstancesProvider)
                .addInstance(result->projectId, result->instance);
  } catch (...) {
    failure = async::printedForm(std::current_exception());
  }
  if (!ui::isAlive(screen)) co_return;
  if (!failure.empty()) {
    showFailureSnackbar(context.root, ui::tr("Could not save the added instance: ") + failure);
  } else if (added) {
    // TRANSLATORS: %1 is an instance name.
    ui::showSnackbar(context.root, ui::compose(ui::tr("Added instance: %1"), {name}),
                     ui::Tone::success);
  } else {
    announceListed();
  }
}

}  // namespace torvane::app
