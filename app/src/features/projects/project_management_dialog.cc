/*
 * Builds the content of the Manage Projects dialog: a refresh button for the title bar, a search
 * field, a summary row, a list area, and Clear All and Done. projectsProvider changes go through
 * renderProjects, which shows one of spinner, error, list or empty text and rebuilds rows only
 * when the listing changes. multiProjectProvider changes go through renderSelection, which updates
 * the counts, the refresh spinner and every row. awaitAttempt keeps a failed listing attempt in
 * attemptFailure_, so it shows even when the provider holds no error. Selection changes go through
 * the notifier, and storeSelection spawns them through common::tellStoreFailure.
 */
#include "app/src/features/projects/project_management_dialog.h"

#include <glibmm/markup.h>

#include "app/src/features/common/failure_text.h"
#include "app/src/features/common/store_failure.h"
#include "app/src/features/projects/project_filter.h"
#include "app/src/state/projects/multi_project_notifier.h"
#include "app/src/state/projects/projects_provider.h"
#include "platform/async/failure.h"
#include "platform/ui/accessible_name.h"
#include "platform/ui/pills_dots_icons.h"
#include "platform/ui/style_classes.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::projects {
namespace {

constexpr int kContentWidth = 500;
constexpr int kContentHeight = 450;
constexpr int kRefreshSpinnerPixels = 20;

// The notifier that owns the selection, from toggling and clearing to refreshing.
state::MultiProjectNotifier& projects(ScreenContext context) {
  return context.container.notifier(state::multiProjectProvider);
}

}  // namespace

ProjectManagementDialog::ProjectManagementDialog(ScreenContext context,
                                                 std::shared_ptr<ui::DialogControl<bool>> control)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12), context_(context), control_(std::move(control)) {
  set_size_request(kContentWidth, kContentHeight);
  buildRefreshButton();

  ui::named(search_, "project-search");
  ui::hintField(search_, ui::tr("Search projects…"), ui::tr("Project search"));
  search_.set_icon_from_icon_name("edit-find-symbolic", Gtk::ENTRY_ICON_PRIMARY);
  search_.signal_changed().connect([this] { applySearch(); });
  pack_start(search_, Gtk::PACK_SHRINK);

  buildSummaryRow();
  buildListArea();
  buildActionRow();

  // A listing that failed before is invalidated on opening, so the dialog asks again instead of
  // showing the old error.
  if (context_.container.read(state::projectsProvider).hasError()) {
    context_.container.invalidate(state::projectsProvider);
  }
  projectsSubscription_ = context_.container.watch(
      state::projectsProvider,
      [this](const torvane::state::AsyncValue<std::vector<GcpProject>>& value) {
        renderProjects(value);
      });
  selectionSubscription_ = context_.container.watch(
      state::multiProjectProvider,
      [this](const state::MultiProjectState& state) { renderSelection(state); });
  renderProjects(context_.container.read(state::projectsProvider));
  renderSelection(context_.container.read(state::multiProjectProvider));
  // Watches the outcome of the next listing attempt, so a failure of that attempt can be shown.
  async::spawn(awaitAttempt(), "project list attempt");
}

// Clears the previous attempt's failure first, so the spinner shows instead of the old error while
// the new attempt runs.
void ProjectManagementDialog::askForProjects() {
  attemptFailure_.reset();
  context_.container.invalidate(state::projectsProvider);
  renderProjects(context_.container.read(state::projectsProvider));
  async::spawn(awaitAttempt(), "project list attempt");
}

// Records only a failure; a successful listing reaches the dialog through the projectsProvider
// watch.
async::Future<void> ProjectManagementDialog::awaitAttempt() {
  const ui::AliveToken alive = alive_.token();
  std::optional<std::string> failure;
  try {
    co_await context_.container.readNextOutcome(state::projectsProvider);
  } catch (...) {
    failure = async::printedForm(std::current_exception());
  }
  // Stops if the dialog is gone or the attempt succeeded.
  if (!ui::isAlive(alive) || !failure) co_return;
  attemptFailure_ = std::move(failure);
  renderProjects(context_.container.read(state::projectsProvider));
}

void ProjectManagementDialog::buildRefreshButton() {
  ui::named(refresh_, "refresh-projects-button");
  refresh_.set_relief(Gtk::RELIEF_NONE);
  ui::nameIconControl(refresh_, ui::tr("Refresh all projects"));
  refreshIcon_.set_from_icon_name("view-refresh-symbolic", Gtk::ICON_SIZE_BUTTON);
  ui::named(refreshSpinner_, "refresh-projects-spinner");
  refreshSpinner_.set_size_request(kRefreshSpinnerPixels, kRefreshSpinnerPixels);
  auto& face = *Gtk::manage(new Gtk::Box());
  face.pack_start(refreshIcon_, Gtk::PACK_SHRINK);
  face.pack_start(refreshSpinner_, Gtk::PACK_SHRINK);
  refreshIcon_.set_no_show_all(true);
  refreshSpinner_.set_no_show_all(true);
  refresh_.add(face);
  // askForProjects runs first so the list area switches to its spinner at once; then every project
  // is refreshed through the notifier.
  refresh_.signal_clicked().connect([this] {
    askForProjects();
    async::spawn(projects(context_).refreshAllProjects(), "project refresh");
  });
}

void ProjectManagementDialog::buildSummaryRow() {
  auto& row = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  ui::addStyleClasses(row, "banner tone-neutral");
  row.pack_start(ui::makeIcon("object-select-symbolic", 16), Gtk::PACK_SHRINK);
  ui::named(summary_, "project-summary");
  summary_.set_xalign(0);
  row.pack_start(summary_, Gtk::PACK_EXPAND_WIDGET);
  ui::named(totalVms_, "project-total-vms");
  row.pack_start(totalVms_, Gtk::PACK_SHRINK);
  pack_start(row, Gtk::PACK_SHRINK);
}

void ProjectManagementDialog::buildListArea() {
  auto& area = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL));
  area.set_vexpand(true);

  ui::named(loading_, "projects-loading");
  loading_.set_halign(Gtk::ALIGN_CENTER);
  loading_.set_valign(Gtk::ALIGN_CENTER);
  loading_.set_vexpand(true);
  loading_.start();
  area.pack_start(loading_, Gtk::PACK_EXPAND_WIDGET);

  ui::named(loadError_, "projects-load-error");
  loadError_.set_valign(Gtk::ALIGN_CENTER);
  area.pack_start(loadError_, Gtk::PACK_EXPAND_WIDGET);

  ui::named(list_, "project-list");
  list_.set_selection_mode(Gtk::SELECTION_NONE);
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.add(list_);
  area.pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);

  ui::named(empty_, "projects-empty");
  ui::addStyleClasses(empty_, "secondary");
  empty_.set_valign(Gtk::ALIGN_CENTER);
  area.pack_start(empty_, Gtk::PACK_EXPAND_WIDGET);

  // Which of them shows is up to renderProjects() and applySearch().
  for (Gtk::Widget* part : area.get_children()) {
    // show_all runs before no_show_all, so each part's children are visible and only the part
    // itself is toggled later.
    part->show_all();
    part->set_no_show_all(true);
  }
  pack_start(area, Gtk::PACK_EXPAND_WIDGET);
}

void ProjectManagementDialog::buildActionRow() {
  auto& row = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  row.set_halign(Gtk::ALIGN_END);
  ui::named(clearAll_, "clear-all-button");
  clearAll_.set_label(ui::tr("Clear All"));
  clearAll_.set_relief(Gtk::RELIEF_NONE);
  clearAll_.signal_clicked().connect(
      [this] { storeSelection(projects(context_).clearAll(), "clearing the project selection"); });
  row.pack_start(clearAll_, Gtk::PACK_SHRINK);
  auto& done = ui::named(*Gtk::manage(new Gtk::Button(ui::tr("Done"))), "project-dialog-done");
  ui::fillWithAccent(done, ui::Accent::primary);
  // Done answers true; the default action in showProjectManagementDialog does the same.
  done.signal_clicked().connect([this] { control_->answer(true); });
  row.pack_start(done, Gtk::PACK_SHRINK);
  pack_start(row, Gtk::PACK_SHRINK);
}

void ProjectManagementDialog::renderProjects(
    const torvane::state::AsyncValue<std::vector<GcpProject>>& projects) {
  const std::vector<GcpProject>* listed = projects.valueOrNull();
  // A listed value clears any failure from an earlier attempt.
  if (listed) attemptFailure_.reset();
  // An error held by the provider wins over attemptFailure_.
  const std::optional<std::string> failure =
      projects.hasError() ? async::printedForm(projects.error()) : attemptFailure_;
  loading_.set_visible(!listed && !failure);
  loadError_.set_visible(!listed && failure);
  if (!listed && failure) {
    // TRANSLATORS: %1 is the error message of why the project list could not be loaded.
    common::showFailure(loadError_, ui::compose(ui::tr("Error loading projects: %1"), {*failure}));
  }
  // Without a listing, the rows are dropped and listed_ is reset, so the next listing always
  // rebuilds them.
  if (!listed) {
    listed_.reset();
    rebuildRows({});
    scroller_.hide();
    empty_.hide();
    return;
  }
  // Rows are rebuilt only when the listing differs, so identical updates keep the existing row
  // widgets.
  if (listed_ != *listed) {
    listed_ = *listed;
    rebuildRows(*listed);
  }
  applySearch();
}

void ProjectManagementDialog::rebuildRows(const std::vector<GcpProject>& projects) {
  // Deleting each row takes it out of list_ before the new rows are appended.
  for (ProjectRow* row : rows_) delete row;
  rows_.clear();
  // Each new row starts from the current selection.
  const state::MultiProjectState selection = context_.container.read(state::multiProjectProvider);
  for (const GcpProject& project : projects) {
    auto* row = Gtk::manage(
        new ProjectRow(project, [this](const std::string& projectId) { toggle(projectId); }));
    row->render(selection);
    row->show_all();
    list_.append(*row);
    rows_.push_back(row);
  }
}

void ProjectManagementDialog::applySearch() {
  // Before any listing there is nothing to filter; renderProjects calls this again once a listing
  // arrives.
  if (!listed_) return;
  // Passed on untrimmed, as projectMatchesSearch expects.
  const std::string query = search_.get_text();
  bool anyShown = false;
  for (ProjectRow* row : rows_) {
    const bool passes = projectMatchesSearch(row->project(), query);
    row->set_visible(passes);
    anyShown = anyShown || passes;
  }
  scroller_.set_visible(anyShown);
  empty_.set_visible(!anyShown);
  // With no projects at all and an empty query, this reads "No projects available"; typed text
  // that hides every row gives "No matching projects".
  empty_.set_text(query.empty() ? ui::tr("No projects available") : ui::tr("No matching projects"));
}

void ProjectManagementDialog::renderSelection(const state::MultiProjectState& state) {
  refreshIcon_.set_visible(!state.isRefreshing);
  refreshSpinner_.set_visible(state.isRefreshing);
  refreshSpinner_.property_active() = state.isRefreshing;
  // Another refresh cannot be started while one is running.
  refresh_.set_sensitive(!state.isRefreshing);

  const std::size_t selected = state.selectedProjectIds.size();
  const std::string n = std::to_string(selected);
  const std::string limit = std::to_string(state::MultiProjectNotifier::kMaxProjects);
  // TRANSLATORS: %1 is the number of selected projects, %2 the most that can be selected.
  const std::string summary = ui::trn("%1 selected, up to %2", "%1 selected, up to %2", selected);
  // The composed text is escaped before being wrapped in bold markup.
  summary_.set_markup("<b>" + Glib::Markup::escape_text(ui::compose(summary, {n, limit})) + "</b>");
  // Counts the instances of all selected projects together.
  const std::size_t total = state.allInstances().size();
  totalVms_.set_text(
      // TRANSLATORS: %1 is the number of virtual machines of the selected projects.
      ui::compose(ui::trn("%1 VM in total", "%1 VMs in total", total), {std::to_string(total)}));
  clearAll_.set_sensitive(!state.selectedProjectIds.empty());
  for (ProjectRow* row : rows_) row->render(state);
}

void ProjectManagementDialog::toggle(const std::string& projectId) {
  storeSelection(projects(context_).toggleProject(projectId), "project toggle");
  // A refused toggle (the limit, an unusable id) changes no state, so nothing else would put
  // the box back.
  renderSelection(context_.container.read(state::multiProjectProvider));
}

// Hands the pending change, the root widget and the message prefix to common::tellStoreFailure,
// and spawns the result under the name what.
void ProjectManagementDialog::storeSelection(async::Future<void> change, const char* what) {
  async::spawn(
      common::tellStoreFailure(context_.root, ui::tr("Could not save the project selection: "),
                               std::move(change)),
      what);
}

async::Future<std::optional<bool>> showProjectManagementDialog(ScreenContext context) {
  auto control = std::make_shared<ui::DialogControl<bool>>();
  ui::DialogSpec<bool> spec;
  spec.frame.name = "project-management-dialog";
  spec.frame.title = ui::tr("Manage Projects");
  spec.frame.iconName = "folder-symbolic";
  spec.frame.iconAccent = ui::Accent::primary;
  auto* content = Gtk::manage(new ProjectManagementDialog(context, control));
  spec.frame.content = content;
  // The refresh button sits in the dialog's title area, and the search field takes the first
  // focus.
  spec.frame.titleWidgets = {&content->refreshButton()};
  spec.frame.initialFocus = &content->searchField();
  spec.frame.defaultAction = [control] {
    control->answer(true);
  };
  spec.control = control;
  return ui::showDialog(context.root, std::move(spec));
}

}  // namespace torvane::app::features::projects
