#include "app/src/features/dashboard/manual_add_flow.h"

#include <optional>

#include "app/src/state/instances/manual_instances_notifier.h"
#include "app/src/features/manual_instance/manual_instance_dialog.h"
#include "platform/ui/snackbar_host.h"
#include "platform/ui/texts.h"

namespace torvane::app {

async::Future<void> addInstanceManually(ScreenContext context, ui::AliveToken screen) {
  const std::optional<ManualInstanceResult> result = co_await showManualInstanceDialog(context);
  if (!result || !ui::isAlive(screen)) co_return;
  const bool added = co_await context.container.notifier(manualInstancesProvider)
                         .addInstance(result->projectId, result->instance);
  if (!added || !ui::isAlive(screen)) co_return;
  ui::showSnackbar(context.root, ui::compose(ui::tr("Added instance: %1"), {result->instance.name}),
                   ui::Tone::success);
}

}  // namespace torvane::app
