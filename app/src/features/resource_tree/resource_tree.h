// The left-hand panel of the dashboard: the instances of every selected project in one tree.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>
#include <gtkmm/spinner.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/src/features/projects/multi_project_selector_button.h"
#include "app/src/features/resource_tree/instance_tree_view.h"
#include "app/src/features/resource_tree/list_area.h"
#include "app/src/features/resource_tree/list_area_message.h"
#include "app/src/features/resource_tree/loaded_instances.h"
#include "app/src/features/resource_tree/project_filter_dropdown.h"
#include "app/src/features/resource_tree/status_chips.h"
#include "app/src/features/screen_context.h"
#include "app/src/state/accounts/account_state.h"
#include "app/src/state/projects/multi_project_state.h"
#include "app/src/state/tunnels/tunnel_table.h"
#include "platform/state/subscription.h"
#include "platform/ui/alive_token.h"

namespace torvane::app::features::resource_tree {

class ResourceTree : public Gtk::Box {
 public:
  // Opens an instance's pop-up menu at (x, y) of the anchor.
  using MenuOpener = std::function<void(Gtk::Widget& anchor, int x, int y,
                                        const state::ProjectAwareInstance& instance)>;

  explicit ResourceTree(ScreenContext context);

  // The instance context menu by default; tests put an observer in its place.
  void setMenuOpener(MenuOpener opener) { openMenu_ = std::move(opener); }

  InstanceTreeView& treeView() { return view_; }

 private:
  void takeProjects(state::MultiProjectState projects);
  void renderFilters();
  void renderList();
  void logWhenDrawn(std::size_t shown);
  void relabel();
  void chooseInstance(const state::ProjectAwareInstance& instance);
  void toggleFavourite(const std::string& instanceKey);

  ScreenContext context_;
  MenuOpener openMenu_;

  // What the five holders last said.
  state::MultiProjectState projects_;
  // The loaded instances of projects_, kept so a keystroke does not collect them again.
  LoadedInstances loaded_;
  std::optional<state::ProjectAwareInstance> selected_;
  state::TunnelTable tunnels_;
  std::vector<std::string> favorites_;
  state::AccountState account_;

  // The panel's own view state beside the search text, which the entry holds.
  std::string statusFilter_;
  std::optional<std::string> projectFilter_;
  ListArea shownArea_;
  bool areaShown_ = false;
  // How many instance rows the debug log last said the tree shows.
  std::optional<std::size_t> rowsLogged_;
  // Tells when the frame that shows a new count is drawn.
  sigc::connection drawnLogged_;

  projects::MultiProjectSelectorButton selector_;
  Gtk::Entry search_;
  StatusChips chips_;
  ProjectFilterDropdown dropdown_;
  Gtk::Separator divider_{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Box listArea_{Gtk::ORIENTATION_VERTICAL};
  ListAreaMessage message_;
  Gtk::Overlay treeOverlay_;
  Gtk::ScrolledWindow treeScroller_;
  InstanceTreeView view_;
  Gtk::Spinner loadingIndicator_;

  std::vector<torvane::state::Subscription> subscriptions_;
  ui::AliveFlag alive_;
};

}  // namespace torvane::app::features::resource_tree
