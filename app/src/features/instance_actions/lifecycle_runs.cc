#include "app/src/features/instance_actions/lifecycle_runs.h"

#include <utility>

#include "app/src/features/common/failure_snackbar.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "platform/async/failure.h"
#include "platform/ui/confirm_dialog.h"
#include "platform/ui/snackbar_host.h"
#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"

namespace torvane::app::action_runs {
namespace {

// Cancel and the confirm label; only the confirm button answers yes. The frame puts the focus on
// Cancel, so Enter never runs the operation.
async::Future<bool> confirmAction(ui::RootLayer& root, std::string title, std::string message,
                                  std::string confirmLabel, bool destructive) {
  ui::ConfirmLook look;
  look.iconName = destructive ? "dialog-warning-symbolic" : "dialog-question-symbolic";
  look.iconAccent = destructive ? ui::Accent::warning : ui::Accent::primary;
  look.cardName = "overview-confirm-dialog";
  look.cancelName = "overview-confirm-cancel";
  look.confirmName = "overview-confirm-ok";
  return ui::confirm(root, std::move(title), std::move(message), ui::tr("Cancel"),
                     std::move(confirmLabel), destructive ? ui::Accent::error : ui::Accent::primary,
                     nullptr, std::move(look));
}

// The operation's confirmation; true when it may go on. Awaited only for one that has it, so that
// the others announce themselves at once.
async::Future<bool> confirmed(const Lifecycle& lifecycle, const InstanceActionRequest& request) {
  // Composed apart: a braced list inside an awaited expression trips the compiler.
  std::string message = ui::compose(ui::tr(lifecycle.confirmMessage),
                                    {ui::visibleText(request.instance.instance.name)});
  const bool yes = co_await confirmAction(request.context.root, ui::tr(lifecycle.confirmTitle),
                                          std::move(message), ui::tr(lifecycle.confirmLabel),
                                          lifecycle.destructive);
  co_return yes&& ui::isAlive(request.shown);
}

}  // namespace

// Awaited: confirmation, the tunnels closed, the operation, and a snackbar saying how it ended.
async::Future<void> runInOverview(const Lifecycle& lifecycle, InstanceActionRequest request) {
  const ScreenContext context = request.context;
  const InstanceRef vm = request.instance.ref();
  ConnectionsNotifier& connections = context.container.notifier(activeConnectionsProvider);
  if (lifecycle.confirmTitle != nullptr && !co_await confirmed(lifecycle, request)) co_return;
  std::string failure;
  try {
    if (lifecycle.disconnectFirst) co_await connections.disconnectAllForInstance(vm);
    if (ui::isAlive(request.shown)) ui::showSnackbar(context.root, ui::tr(lifecycle.progress));
    co_await (connections.*lifecycle.operation)(vm);
  } catch (...) {
    failure = async::printedForm(std::current_exception());
  }
  if (!ui::isAlive(request.shown)) co_return;
  if (failure.empty()) {
    ui::showSnackbar(context.root, ui::tr(lifecycle.success), ui::Tone::success);
  } else {
    showFailureSnackbar(context.root, ui::tr(lifecycle.failure) + failure);
  }
}

// Asked first as in the grid, then started, not awaited: success and failure reach the user
// through the lifecycle notification. Closing the tunnels first is awaited, and a failure there
// ends the action.
async::Future<void> runFromMenu(const Lifecycle& lifecycle, InstanceActionRequest request) {
  if (lifecycle.confirmTitle != nullptr && !co_await confirmed(lifecycle, request)) co_return;
  if (lifecycle.disconnectFirst) {
    co_await request.closeTunnels(request.context, request.instance.ref());
  }
  if (!lifecycle.disconnectFirst || ui::isAlive(request.shown)) {
    ui::showSnackbar(request.context.root, ui::tr(lifecycle.menuProgress));
  }
  ConnectionsNotifier& connections = request.context.container.notifier(activeConnectionsProvider);
  async::spawn((connections.*lifecycle.operation)(request.instance.ref()), "instance lifecycle");
}

}  // namespace torvane::app::action_runs
