#include "app/src/features/dashboard/manual_add_flow.h"

#include <exception>
#include <optional>
#include <string>

#include "app/src/features/manual_instance/manual_instance_dialog.h"
#include "app/src/state/instances/manual_instances_notifier.h"
#include "platform/async/failure.h"
#include "platform/ui/snackbar_host.h"
#include "platform/ui/texts.h"

namespace torvane::app {

async::Future<void> addInstanceManually(ScreenContext context, ui::AliveToken screen) {
  const std::optional<ManualInstanceResult> result = co_await showManualInstanceDialog(context);
  if (!result || !ui::isAlive(screen)) co_return;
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
    ui::showSnackbar(context.root, ui::tr("Could not save the added instance: ") + failure,
                     ui::Tone::error);
    co_return;
  }
  if (!added) co_return;
  ui::showSnackbar(context.root, ui::compose(ui::tr("Added instance: %1"), {result->instance.name}),
                   ui::Tone::success);
}

}  // namespace torvane::app
