/*
 * Exports the native core's logs to one file and tells the user where it went. exportLogs shows a
 * spinner snackbar while the asking screen is alive, then awaits the bridge's export. On success
 * it opens a dialog showing the full path, but only if the screen is still alive. On failure it
 * reports through a teller bound to the window's root rather than to the screen. The dialog is
 * spawned and not awaited, so exportLogs completes as soon as the dialog is shown.
 */
#include "app/src/features/dashboard/log_export.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <chrono>
#include <string>

#include "app/src/bridge/api/api.h"
#include "app/src/features/common/failure_snackbar.h"
#include "platform/async/failure.h"
#include "platform/ui/dialog_host.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/text_widgets.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::dashboard {
namespace {

using ui::tr;

// The snackbar's lifetime is fixed and not tied to the export finishing: nothing here hides it
// when the export ends.
constexpr std::chrono::milliseconds kAnnouncementDuration{2000};

void showExportedPath(ui::RootLayer& root, const std::string& path) {
  auto& content = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12));
  content.pack_start(ui::wrappedLabel(tr("All logs have been consolidated and exported to:")),
                     Gtk::PACK_SHRINK);
  // The path is shown whole and selectable, so it can be copied as it is.
  auto& pathLabel = ui::named(ui::wrappedLabel(path), "exported-log-path");
  ui::selectableText(pathLabel);
  // WRAP_CHAR lets a long path with no spaces break at any character instead of overrunning the
  // dialog's width.
  pathLabel.set_line_wrap_mode(Pango::WRAP_CHAR);
  ui::addStyleClasses(pathLabel, "code-block");
  content.pack_start(pathLabel, Gtk::PACK_SHRINK);
  auto& note = ui::styled(ui::wrappedLabel(tr("You can share this file for troubleshooting.")),
                          "caption secondary");
  content.pack_start(note, Gtk::PACK_SHRINK);

  ui::DialogSpec<bool> spec;
  spec.frame.name = "logs-exported-dialog";
  spec.frame.title = tr("Logs Exported Successfully");
  spec.frame.iconName = "object-select-symbolic";
  spec.frame.iconAccent = ui::Accent::success;
  spec.frame.content = &content;
  // The single button answers true; nobody reads that answer, because the dialog's future is only
  // spawned.
  spec.buttons.push_back({tr("Close"), true, ui::Accent::none, "logs-exported-close"});
  // spawn detaches the dialog, so showExportedPath returns before the user closes it.
  async::spawn(ui::showDialog(root, std::move(spec)), "exported logs dialog");
}

}  // namespace

async::Future<void> exportLogs(ScreenContext context, ui::AliveToken screen) {
  if (ui::isAlive(screen)) {
    ui::SnackbarSpec announcement;
    announcement.text = tr("Exporting logs…");
    announcement.duration = kAnnouncementDuration;
    announcement.spinner = true;
    ui::showSnackbar(context.root, std::move(announcement));
  }
  std::string path;
  // A failure is told on the window, also once the screen that asked is gone.
  const common::FailureTeller tell = common::failureTellerOn(context.root);
  try {
    path = co_await bridge::exportLogsToFile();
  } catch (...) {
    // TRANSLATORS: %1 is the error message of why the logs could not be saved.
    tell(ui::compose(tr("Failed to export logs: %1"),
                     {async::printedForm(std::current_exception())}));
    // Returning here skips the path dialog altogether.
    co_return;
  }
  // The screen may have gone during the export; the file then exists, but no path is shown.
  if (ui::isAlive(screen)) showExportedPath(context.root, path);
}

}  // namespace torvane::app::features::dashboard
