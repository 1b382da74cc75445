// The dialog that chooses which projects (at most 10) the resource tree shows.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/listbox.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/src/features/projects/project_row.h"
#include "app/src/features/screen_context.h"
#include "app/src/state/projects/multi_project_state.h"
#include "platform/async/future.h"
#include "platform/state/async_value.h"
#include "platform/state/subscription.h"
#include "platform/ui/alive_token.h"
#include "platform/ui/dialog_host.h"
#include "platform/ui/text_widgets.h"
#include "torvane/schema/records_gcloud.h"

namespace torvane::app::features::projects {

// The content of the dialog. The project list is short (what one account may see), so every
// project gets its row at once and the search only hides rows.
class ProjectManagementDialog : public Gtk::Box {
 public:
  // `control` closes the dialog when "Done" is pressed.
  ProjectManagementDialog(ScreenContext context, std::shared_ptr<ui::DialogControl<bool>> control);

  // For the frame's title row.
  Gtk::Widget& refreshButton() { return refresh_; }
  Gtk::Entry& searchField() { return search_; }

 private:
  void buildRefreshButton();
  void buildSummaryRow();
  void buildListArea();
  void buildActionRow();

  // Asks for the project list again (a list that failed is never kept) and waits for its next
  // attempt, whose failure is told at once, though the list is tried again behind it.
  void askForProjects();
  async::Future<void> awaitAttempt();
  void renderProjects(const torvane::state::AsyncValue<std::vector<GcpProject>>& projects);
  void renderSelection(const state::MultiProjectState& state);
  void rebuildRows(const std::vector<GcpProject>& projects);
  // Shows the rows that pass the search, or the empty text when none does.
  void applySearch();
  void toggle(const std::string& projectId);
  // Runs a change of the selection; one the store does not take is told in a red snackbar.
  void storeSelection(async::Future<void> change, const char* what);

  ScreenContext context_;
  std::shared_ptr<ui::DialogControl<bool>> control_;

  Gtk::Button refresh_;
  Gtk::Image refreshIcon_;
  Gtk::Spinner refreshSpinner_;
  Gtk::Entry search_;
  Gtk::Label summary_;
  Gtk::Label totalVms_;
  Gtk::Spinner loading_;
  ui::Banner loadError_{ui::Tone::error};
  Gtk::ScrolledWindow scroller_;
  Gtk::ListBox list_;
  Gtk::Label empty_;
  Gtk::Button clearAll_;

  std::optional<std::vector<GcpProject>> listed_;
  // The printed failure of the list's last attempt while it is tried again.
  std::optional<std::string> attemptFailure_;
  std::vector<ProjectRow*> rows_;
  torvane::state::Subscription projectsSubscription_;
  torvane::state::Subscription selectionSubscription_;
  ui::AliveFlag alive_;
};

// Opens the dialog over `context.root` and returns at once; the future completes when it closes.
async::Future<std::optional<bool>> showProjectManagementDialog(ScreenContext context);

}  // namespace torvane::app::features::projects
