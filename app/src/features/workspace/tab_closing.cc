#include "app/src/features/workspace/tab_closing.h"

#include <string>
#include <utility>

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

// The question's title and text: of the terminals with a running shell, of the file tabs with
// transfers, or of both together.
std::pair<std::string, std::string> question(int shells, int transfers) {
  const auto count = static_cast<unsigned long>(shells + transfers);
  const std::string number = std::to_string(shells + transfers);
  if (transfers == 0) {
    return {shells == 1 ? ui::tr("Close this terminal?")
                        // TRANSLATORS: %1 is the number of terminals with a running shell, two
                        // or more.
                        : ui::compose(ui::trn("Close %1 terminal?", "Close %1 terminals?", count),
                                      {number}),
            ui::trn("A shell is still running in it. Closing ends it.",
                    "Shells are still running in them. Closing ends them.", count)};
  }
  if (shells == 0) {
    return {
        transfers == 1
            ? ui::tr("Close this file tab?")
            // TRANSLATORS: %1 is the number of file tabs with transfers, two or more.
            : ui::compose(ui::trn("Close %1 file tab?", "Close %1 file tabs?", count), {number}),
        ui::trn("Its transfers are not finished. Closing cancels them, and removes what "
                "they wrote partly.",
                "Their transfers are not finished. Closing cancels them, and removes what "
                "they wrote partly.",
                count)};
  }
  // TRANSLATORS: %1 is the number of tabs with a running shell or transfers, two or more.
  return {ui::compose(ui::trn("Close %1 tab?", "Close %1 tabs?", count), {number}),
          ui::tr("Shells or transfers are still running in them. Closing ends them, and removes "
                 "what the transfers wrote partly.")};
}

async::Future<void> askThenClose(ScreenContext context, std::vector<std::string> ids, int shells,
                                 int transfers) {
  const auto [title, text] = question(shells, transfers);
  const bool close = co_await ui::confirm(context.root, title, text, ui::tr("Cancel"),
                                          ui::tr("Close"), ui::Accent::error);
  // Tabs closed meanwhile by other means are simply no longer there to close.
  if (close) closeAll(context, ids);
}

}  // namespace

void closeTabsAsking(ScreenContext context, std::vector<std::string> ids) {
  const state::WorkspaceNotifier& workspace = context.container.notifier(state::workspaceProvider);
  const int shells = workspace.runningShellsAmong(ids);
  const int transfers = workspace.runningTransfersAmong(ids);
  if (shells == 0 && transfers == 0) {
    closeAll(context, ids);
    return;
  }
  async::spawn(askThenClose(context, std::move(ids), shells, transfers), "tab close");
}

}  // namespace torvane::app::features::workspace
