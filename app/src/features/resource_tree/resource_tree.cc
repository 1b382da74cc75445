/*
 * Builds the instance panel: a project selector, a search entry, status chips and a project
 * dropdown sit above a list area that shows either a message or the instance tree, with a spinner
 * over the tree. The constructor reads the five state holders once and then watches each of them.
 * Every change, keystroke or filter choice ends in renderList, which filters the cached loaded
 * instances, asks decideListArea what the area should show, and lays the tree out again when that
 * is the tree. Project changes call renderFilters first, and choices, key moves and stars go back
 * out through the container's notifiers.
 */
#include "app/src/features/resource_tree/resource_tree.h"

#include <gdkmm/frameclock.h>
#include <sigc++/adaptors/track_obj.h>

#include <utility>

#include "app/src/features/common/store_failure.h"
#include "app/src/features/instance_menu/instance_context_menu.h"
#include "app/src/features/resource_tree/loaded_instances.h"
#include "app/src/features/resource_tree/tree_layout.h"
#include "app/src/state/accounts/account_notifier.h"
#include "app/src/state/common/app_state_services.h"
#include "app/src/state/history/favorites_notifier.h"
#include "app/src/state/instances/multi_project_selected_instance_provider.h"
#include "app/src/state/projects/multi_project_notifier.h"
#include "app/src/state/tunnels/connections_notifier.h"
#include "app/src/state/workspace/workspace_provider.h"
#include "platform/async/future.h"
#include "platform/sys/debug_log.h"
#include "platform/ui/accessible_name.h"
#include "platform/ui/language_change.h"
#include "platform/ui/texts.h"
#include "platform/ui/widget_names.h"

namespace torvane::app::features::resource_tree {

namespace {
constexpr int kLoadingIndicatorPixels = 16;
}  // namespace

ResourceTree::ResourceTree(ScreenContext context)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6),
      context_(context),
      openMenu_([context](Gtk::Widget& anchor, int x, int y,
                          const state::ProjectAwareInstance& instance) {
        instance_menu::showInstanceContextMenu(context, anchor, x, y, instance);
      }),
      statusFilter_(kAllStatuses),
      selector_(context) {
  ui::named(*this, "resource-tree");
  set_border_width(8);

  pack_start(selector_, Gtk::PACK_SHRINK);

  ui::named(search_, "resource-search");
  ui::hintField(search_, ui::tr("Search instances…"), ui::tr("Instance search"));
  search_.set_icon_from_icon_name("edit-find-symbolic", Gtk::ENTRY_ICON_PRIMARY);
  // Each keystroke filters again, but only the matching runs: loaded_ is reused and is not
  // collected again.
  search_.signal_changed().connect([this] { renderList(); });
  pack_start(search_, Gtk::PACK_SHRINK);

  pack_start(chips_, Gtk::PACK_SHRINK);
  // A row of its own, as wide as the panel: beside the chips it had no room for its text. Shown
  // only with several projects, whatever shows the panel as a whole.
  dropdown_.set_no_show_all(true);
  pack_start(dropdown_, Gtk::PACK_SHRINK);
  chips_.signalChosen().connect([this](const std::string& value) {
    statusFilter_ = value;
    renderList();
  });
  // The dropdown emits only on a user's choice: display blocks its signal, so renderFilters
  // showing projectFilter_ again does not come back here.
  dropdown_.signalChosen().connect([this](const std::optional<std::string>& projectId) {
    projectFilter_ = projectId;
    renderList();
  });

  pack_start(divider_, Gtk::PACK_SHRINK);

  treeScroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  treeScroller_.add(view_);
  treeOverlay_.add(treeScroller_);
  ui::named(loadingIndicator_, "tree-loading-indicator");
  loadingIndicator_.set_size_request(kLoadingIndicatorPixels, kLoadingIndicatorPixels);
  loadingIndicator_.set_halign(Gtk::ALIGN_END);
  loadingIndicator_.set_valign(Gtk::ALIGN_START);
  // The spinner runs from the start but stays hidden until renderList makes it visible for an area
  // that asks for it.
  loadingIndicator_.set_no_show_all(true);
  loadingIndicator_.start();
  treeOverlay_.add_overlay(loadingIndicator_);
  listArea_.pack_start(message_, Gtk::PACK_EXPAND_WIDGET);
  listArea_.pack_start(treeOverlay_, Gtk::PACK_EXPAND_WIDGET);
  // The message and the overlay are left out of show_all so that only renderList decides which one
  // shows. The scroller and the view are shown here because show_all on the panel stops at the
  // overlay and would never reach them.
  message_.set_no_show_all(true);
  treeOverlay_.set_no_show_all(true);
  treeScroller_.show_all();
  pack_start(listArea_, Gtk::PACK_EXPAND_WIDGET);

  view_.signalInstanceChosen().connect(
      [this](const state::ProjectAwareInstance& instance) { chooseInstance(instance); });
  view_.signalKeyMoved().connect(
      [this](const std::optional<state::ProjectAwareInstance>& instance) {
        // A keyboard move only changes the shared selection; moving off every row clears it.
        // Unlike chooseInstance, it does not open an overview.
        auto& selection = context_.container.notifier(state::multiProjectSelectedInstanceProvider);
        if (instance) {
          selection.select(*instance);
        } else {
          selection.clear();
        }
      });
  view_.signalStarPressed().connect([this](const std::string& key) { toggleFavourite(key); });
  view_.signalMenuRequested().connect([this](const state::ProjectAwareInstance& instance, int x,
                                             int y) { openMenu_(view_, x, y, instance); });

  torvane::state::ProviderContainer& container = context_.container;
  // Goes through takeProjects rather than a plain assignment so that loaded_ is built from the
  // first project state as well.
  takeProjects(container.read(state::multiProjectProvider));
  selected_ = container.read(state::multiProjectSelectedInstanceProvider);
  tunnels_ = container.read(state::activeConnectionsProvider);
  favorites_ = container.read(state::favoritesProvider);
  account_ = container.read(state::accountProvider);
  subscriptions_.push_back(
      container.watch(state::multiProjectProvider, [this](const state::MultiProjectState& next) {
        takeProjects(next);
        // Filters first, so the dropdown lists the new project ids before the list is filtered.
        renderFilters();
        renderList();
      }));
  subscriptions_.push_back(
      container.watch(state::multiProjectSelectedInstanceProvider,
                      [this](const std::optional<state::ProjectAwareInstance>& next) {
                        selected_ = next;
                        renderList();
                      }));
  subscriptions_.push_back(
      container.watch(state::activeConnectionsProvider, [this](const state::TunnelTable& next) {
        tunnels_ = next;
        renderList();
      }));
  subscriptions_.push_back(
      container.watch(state::favoritesProvider, [this](const std::vector<std::string>& next) {
        favorites_ = next;
        renderList();
      }));
  subscriptions_.push_back(
      container.watch(state::accountProvider, [this](const state::AccountState& next) {
        // Only the active account is shown; the rest of the account state changes nothing here.
        const bool activeChanged = next.activeAccount != account_.activeAccount;
        account_ = next;
        if (activeChanged) renderList();
      }));

  renderFilters();
  renderList();
  ui::onLanguageChanged(*this, [this] { relabel(); });
}

void ResourceTree::relabel() {
  ui::hintField(search_, ui::tr("Search instances…"), ui::tr("Instance search"));
  // The message and the rows are worded anew; the search, the filters and the rows' places stay.
  loaded_ = LoadedInstances(projects_.allInstances());
  // Forces the area switch below to run even when the new area equals the shown one; otherwise the
  // early return would keep the message in the old language.
  areaShown_ = false;
  renderList();
  view_.queue_draw();
}

void ResourceTree::takeProjects(state::MultiProjectState projects) {
  projects_ = std::move(projects);
  loaded_ = LoadedInstances(projects_.allInstances());
}

void ResourceTree::renderFilters() {
  // With zero or one project the dropdown is hidden, but display still runs so its entries stay
  // current. For example, ids {"a"} give "All Projects" and "a", hidden.
  const bool severalProjects = projects_.selectedProjectIds.size() > 1;
  dropdown_.set_visible(severalProjects);
  dropdown_.display(projects_.selectedProjectIds, projectFilter_);
}

void ResourceTree::renderList() {
  InstanceFilter filter;
  filter.searchText = search_.get_text().raw();
  filter.statusFilter = statusFilter_;
  filter.projectFilter = projectFilter_;
  // The matches are indices into loaded_. decideListArea is given the total count and the matched
  // count, not the instances themselves.
  const std::vector<std::size_t> matches = loaded_.matching(filter);
  const ListArea area = decideListArea(projects_, loaded_.size(), matches.size());

  if (area.kind == ListAreaKind::tree) {
    // The account's projects are read from storage on each tree render, including every keystroke,
    // because nothing caches them here.
    const services::AccountProjects accountProjects =
        state::appStateServices().storage().getAccountProjects();
    std::optional<std::string> selectedKey;
    if (selected_) selectedKey = selected_->uniqueKey();
    const TreeLayoutContext layoutContext{favorites_, tunnels_, selectedKey, account_.activeAccount,
                                          accountProjects};
    view_.display(buildTreeLayout(loaded_, matches, layoutContext));
    // rowsLogged_ starts empty, so the first tree render logs even for 0 rows. After that, the log
    // is written only when the count changes, so keystrokes that keep the count write nothing.
    if (rowsLogged_ != matches.size()) {
      rowsLogged_ = matches.size();
      sys::debugLog("The tree shows " + std::to_string(matches.size()) + " instances");
      logWhenDrawn(matches.size());
    }
  }

  // The tree has already been laid out again above; this return skips only the switching of which
  // widgets are visible.
  if (areaShown_ && area == shownArea_) return;
  const bool showTree = area.kind == ListAreaKind::tree;
  if (!showTree) message_.display(area);
  message_.set_visible(!showTree);
  treeOverlay_.set_visible(showTree);
  loadingIndicator_.set_visible(area.loadingIndicator);
  shownArea_ = area;
  areaShown_ = true;
}

// What the user sees is the frame after the change: its end is told once it is painted.
void ResourceTree::logWhenDrawn(std::size_t shown) {
  const Glib::RefPtr<Gdk::FrameClock> clock = view_.get_frame_clock();
  // A view that is not yet realized has no frame clock, so this count is never reported as drawn.
  // rowsLogged_ is already set, so it is not tried again until the count changes.
  if (!clock) return;
  // Drops any wait still pending for an earlier count, so only the latest count is reported when
  // its frame is painted.
  drawnLogged_.disconnect();
  // After the toolkit's own handler, which draws the window; tracked: a tree gone before the
  // frame leaves nothing to call.
  drawnLogged_ = clock->signal_paint().connect(
      sigc::track_obj(
          [this, shown] {
            // Disconnects itself so the message is written once, at the first paint after the
            // change.
            drawnLogged_.disconnect();
            sys::debugLog("The tree drew " + std::to_string(shown) + " instances");
          },
          *this),
      true);
}

void ResourceTree::chooseInstance(const state::ProjectAwareInstance& instance) {
  // Sets the selection first, then opens the instance's overview in the workspace.
  context_.container.notifier(state::multiProjectSelectedInstanceProvider).select(instance);
  context_.container.notifier(state::workspaceProvider).openOverview(instance);
}

void ResourceTree::toggleFavourite(const std::string& instanceKey) {
  // The tree does not change the star itself. The favourites holder's watch re-renders once the
  // toggle lands, and a store failure is reported against the root window with the translated
  // prefix.
  async::spawn(common::tellStoreFailure(
                   context_.root, ui::tr("Could not save the favourites: "),
                   context_.container.notifier(state::favoritesProvider).toggle(instanceKey)),
               "favourite toggle");
}

}  // namespace torvane::app::features::resource_tree
