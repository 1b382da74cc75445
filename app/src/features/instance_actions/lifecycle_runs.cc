#include "app/src/features/instance_actions/lifecycle_runs.h"

#include <utility>

#include "app/src/features/common/failure_snackbar.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "platform/async/failure.h"
#include "platform/ui/confirm_dialog.h"
#include "platform/ui/snackbar_host.h"
#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"

namespace torvane::app::features::instance_actions::action_runs {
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

// The operation's confirmation; true when it may go on, also when the view that asked has gone
// meanwhile: the answer is the user's. Awaited only for one that has it, so that the others
// announce themselves at once.
async::Future<bool> confirmed(const Lifecycle& lifecycle, const InstanceActionRequest& request) {
  // Composed apart: a braced list inside an awaited expression trips the compiler.
  std::string message = ui::compose(ui::tr(lifecycle.confirmMessage),
                                    {ui::visibleText(request.instance.instance.name)});
  co_return co_await confirmAction(request.context.root, ui::tr(lifecycle.confirmTitle),
                                   std::move(message), ui::tr(lifecycle.confirmLabel),
                                   lifecycle.destructive);
}

// A failure is told in words with its raw text under Details, on the window, whichever view
// started the operation and whether or not it is still shown.
void tellFailure(const Lifecycle& lifecycle, const common::FailureTeller& tell,
                 const std::string& failure) {
  tell(ui::tr(lifecycle.failure) + failure);
}

// Confirmation, the tunnels closed, and `progress`; true when the operation may go on.
async::Future<bool> prepared(const Lifecycle& lifecycle, InstanceActionRequest request,
                             const char* progress) {
  if (lifecycle.confirmTitle != nullptr && !co_await confirmed(lifecycle, request)) {
    co_return false;
  }
  const common::FailureTeller tell = common::failureTellerOn(request.context.root);
  std::string failure;
  try {
    if (lifecycle.disconnectFirst) {
      co_await request.closeTunnels(request.context, request.instance.ref());
    }
  } catch (...) {
    failure = async::printedForm(std::current_exception());
  }
  if (!failure.empty()) {
    tellFailure(lifecycle, tell, failure);
    co_return false;
  }
  if (ui::isAlive(request.shown)) ui::showSnackbar(request.context.root, ui::tr(progress));
  co_return true;
}

// The operation; success is told by `success` while the view is shown, or by the lifecycle
// notification only.
async::Future<void> operateAndTell(const Lifecycle& lifecycle, InstanceActionRequest request,
                                   bool tellSuccess) {
  state::ConnectionsNotifier& connections =
      request.context.container.notifier(state::activeConnectionsProvider);
  const common::FailureTeller tell = common::failureTellerOn(request.context.root);
  std::string failure;
  try {
    co_await (connections.*lifecycle.operation)(request.instance.ref());
  } catch (...) {
    failure = async::printedForm(std::current_exception());
  }
  if (!failure.empty()) {
    tellFailure(lifecycle, tell, failure);
  } else if (tellSuccess && ui::isAlive(request.shown)) {
    ui::showSnackbar(request.context.root, ui::tr(lifecycle.success), ui::Tone::success);
  }
}

}  // namespace

async::Future<void> runInOverview(const Lifecycle& lifecycle, InstanceActionRequest request) {
  const async::Future<bool> ready = prepared(lifecycle, request, lifecycle.progress);
  if (!co_await ready) co_return;
  const async::Future<void> done = operateAndTell(lifecycle, std::move(request), true);
  co_await done;
}

// Completes once the operation has started, which the menu does not wait for.
async::Future<void> runFromMenu(const Lifecycle& lifecycle, InstanceActionRequest request) {
  const async::Future<bool> ready = prepared(lifecycle, request, lifecycle.menuProgress);
  if (!co_await ready) co_return;
  async::spawn(operateAndTell(lifecycle, std::move(request), false), "instance lifecycle");
}

}  // namespace torvane::app::features::instance_actions::action_runs
