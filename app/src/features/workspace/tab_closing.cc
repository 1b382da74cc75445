#include "app/src/features/workspace/tab_closing.h"

#include "app/src/state/workspace/workspace_provider.h"
#include "platform/async/future.h"
#include "platform/ui/confirm_dialog.h"
#include "platform/ui/texts.h"

namespace torvane::app::features::workspace {
namespace {

void closeAll(ScreenContext context, const std::vector<std::string>& ids) {
  state::WorkspaceNotifier& workspace = context.container.notifier(state::workspaceProvider);
  for (const std::string& id : ids) workspace.close(id);
}

async::Future<void> askThenClose(ScreenContext context, std::vector<std::string> ids, int shells) {
  const std::string title =
      shells == 1 ? ui::tr("Close this terminal?")
                  // TRANSLATORS: %1 is the number of terminals with a running shell, two or more.
                  : ui::compose(ui::trn("Close %1 terminal?", "Close %1 terminals?",
                                        static_cast<unsigned long>(shells)),
                                {std::to_string(shells)});
  const std::string text = ui::trn("A shell is still running in it. Closing ends it.",
                                   "Shells are still running in them. Closing ends them.",
                                   static_cast<unsigned long>(shells));
  const bool close = co_await ui::confirm(context.root, title, text, ui::tr("Cancel"),
                                          ui::tr("Close"), ui::Accent::error);
  // Tabs closed meanwhile by other means are simply no longer there to close.
  if (close) closeAll(context, ids);
}

}  // namespace

void closeTabsAsking(ScreenContext context, std::vector<std::string> ids) {
  const int shells = context.container.notifier(state::workspaceProvider).runningShellsAmong(ids);
  if (shells == 0) {
    closeAll(context, ids);
    return;
  }
  async::spawn(askThenClose(context, std::move(ids), shells), "tab close");
}

}  // namespace torvane::app::features::workspace
