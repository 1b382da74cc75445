/*
 * Turns the matching instances into the tree's rows in display order. buildTreeLayout sorts the
 * matches into favourites and a project → zone → index map, and LayoutWriter then appends the
 * rows: the favourites section first, then either bare project groups or account groups holding
 * their projects. Every text a row views lives either in the layout's own copy of the instances or
 * in the shared deque that keep fills, so the rows stay valid for as long as the layout does. A
 * favourite instance appears only in the favourites section and not under its project.
 */
#include "app/src/features/resource_tree/tree_layout.h"

#include <algorithm>
#include <map>
#include <unordered_set>
#include <utility>

#include "app/src/features/common/instance_status_word.h"
#include "app/src/features/resource_tree/account_grouping.h"
#include "app/src/features/resource_tree/tunnel_activity.h"
#include "app/src/state/colors/resource_colors.h"
#include "platform/ui/texts.h"
#include "platform/ui/visible_text.h"

namespace torvane::app::features::resource_tree {

namespace {

// Zone → indexes into the instances, in match order; std::map keeps zones in character order.
using ZoneGroups = std::map<std::string, std::vector<std::size_t>>;

// Reserves the exact joined size first, so the three appends never reallocate.
std::string separated(std::string_view first, std::string_view second) {
  std::string text;
  text.reserve(first.size() + kRowSeparator.size() + second.size());
  return text.append(first).append(kRowSeparator).append(second);
}

class LayoutWriter {
 public:
  // loaded_ binds to the layout's copy of the instances, not the caller's. The names and keys the
  // rows view therefore live as long as the layout does. The text deque is handed to the layout at
  // once.
  LayoutWriter(TreeLayout& layout, const TreeLayoutContext& context)
      : layout_(layout),
        loaded_(layout.instances),
        texts_(std::make_shared<std::deque<std::string>>()),
        context_(context),
        favorites_(context.favorites.begin(), context.favorites.end()),
        tunnelled_(context.tunnels) {
    layout_.texts = texts_;
  }

  // The set views the strings of context.favorites, so that vector must outlive the writer.
  bool isFavourite(std::size_t index) const { return favorites_.contains(loaded_.key(index)); }

  // The group row sits at depth 0 and each favourite at depth 1, in match order. Because a
  // favourite stands outside its project group, it takes its project's colour, and its subtitle
  // joins the project and the zone with the row separator.
  void favoritesSection(const std::vector<std::size_t>& favourites) {
    TreeRow group;
    group.kind = TreeRowKind::favoritesGroup;
    group.key = "favorites";
    // TRANSLATORS: %1 is the number of VMs marked as favorites.
    group.title = keep(ui::compose(ui::tr("Favorites (%1)"), {std::to_string(favourites.size())}));
    layout_.rows.push_back(group);
    for (std::size_t index : favourites) {
      const state::ProjectAwareInstance& instance = loaded_[index];
      // The favorite kind alone makes instanceRow mark the row as a favourite, without a set
      // lookup.
      TreeRow row =
          instanceRow(index, TreeRowKind::favorite, 1, state::projectColor(instance.projectId));
      row.subtitle = keep(separated(instance.projectId, instance.instance.zone));
      layout_.rows.push_back(row);
    }
  }

  // The key is kept first, and the title views the part of it after the first ':'. For example,
  // "account:dev" gives the title "dev", with no second copy of the name.
  void accountGroup(const std::string& account) {
    TreeRow group;
    group.kind = TreeRowKind::accountGroup;
    group.key = keep("account:" + account);
    group.title = group.key.substr(group.key.find(':') + 1);
    group.colour = state::accountColor(account);
    // Compares with the optional, so when no active account is set, no account group is marked
    // active.
    group.activeAccount = context_.activeAccount == account;
    layout_.rows.push_back(group);
  }

  void projectGroup(const std::string& projectId, const ZoneGroups& zones, int depth) {
    TreeRow group;
    group.kind = TreeRowKind::projectGroup;
    group.depth = depth;
    group.key = keep("project:" + projectId);
    group.title = group.key.substr(group.key.find(':') + 1);
    group.colour = state::projectColor(projectId);
    const ui::Argb colour = group.colour;
    layout_.rows.push_back(group);
    // Zones come in the map's character order, and each zone lists its instances in match order.
    // Zone rows sit at depth + 1 and instance rows at depth + 2.
    for (const auto& [zone, indexes] : zones) {
      TreeRow zoneRow;
      zoneRow.kind = TreeRowKind::zoneGroup;
      zoneRow.depth = depth + 1;
      zoneRow.key = keep("zone:" + projectId + "/" + zone);
      // The kept key ends with the zone, so its last zone.size() characters view the zone name.
      // For example, "zone:p1/z1" gives the title "z1".
      zoneRow.title = zoneRow.key.substr(zoneRow.key.size() - zone.size());
      layout_.rows.push_back(zoneRow);
      for (std::size_t index : indexes) {
        TreeRow row = instanceRow(index, TreeRowKind::instance, depth + 2, colour);
        // A tunnel stands for a running instance, whatever the last list said. The tunnel comes
        // first: a narrow tree cuts the line's end, and the tunnel is what must stay.
        row.subtitle = row.tunnelled
                           ? keep(separated(ui::tr("Tunnel Active"),
                                            separated(common::instanceStatusWord("RUNNING"),
                                                      loaded_[index].instance.machineType)))
                           : loaded_.statusLine(index);
        layout_.rows.push_back(row);
      }
    }
  }

 private:
  // Sets the fields that every instance row shares; the caller fills in the subtitle. For tone,
  // tunnelled takes precedence over RUNNING, so a tunnelled instance is coloured as tunnelled
  // whatever its listed status. selected compares with the optional key, so with no selection no
  // row is selected.
  TreeRow instanceRow(std::size_t index, TreeRowKind kind, int depth, ui::Argb colour) const {
    const state::ProjectAwareInstance& instance = loaded_[index];
    TreeRow row;
    row.kind = kind;
    row.depth = depth;
    row.key = loaded_.key(index);
    row.title = instance.instance.name;
    row.colour = colour;
    row.tunnelled = tunnelled_.contains(instance.ref());
    row.tone = row.tunnelled                           ? InstanceTone::tunnelled
               : instance.instance.status == "RUNNING" ? InstanceTone::running
                                                       : InstanceTone::idle;
    row.favourite = kind == TreeRowKind::favorite || isFavourite(index);
    row.selected = context_.selectedKey == row.key;
    row.instanceIndex = index;
    return row;
  }

  // Keeps a text the layout made for as long as the layout lives.
  std::string_view keep(std::string text) { return texts_->emplace_back(std::move(text)); }

  TreeLayout& layout_;
  const LoadedInstances& loaded_;
  // A deque, because emplace_back never moves elements already stored, so views handed out by keep
  // stay valid as more texts are added.
  std::shared_ptr<std::deque<std::string>> texts_;
  const TreeLayoutContext& context_;
  std::unordered_set<std::string_view> favorites_;
  ConnectedTunnelInstances tunnelled_;
};

}  // namespace

TreeLayout buildTreeLayout(const LoadedInstances& loaded, const std::vector<std::size_t>& matches,
                           const TreeLayoutContext& context) {
  TreeLayout layout;
  // The copy is made before the writer is built, because the writer and the rows refer to the
  // layout's copy.
  layout.instances = loaded;
  // One row per instance and a few group rows: growing the list as it fills costs more.
  layout.rows.reserve(matches.size() + matches.size() / 8 + 16);
  LayoutWriter writer(layout, context);

  std::vector<std::size_t> favourites;
  std::map<std::string, ZoneGroups> projects;
  // A project's instances come one after another: its zones are looked up once for them all.
  const std::string* lastProject = nullptr;
  ZoneGroups* zones = nullptr;
  // Favourites are set aside here, and every other match goes into its project's zone lists.
  // Caching the zones pointer is possible because std::map elements never move when others are
  // inserted.
  for (std::size_t index : matches) {
    const state::ProjectAwareInstance& instance = loaded[index];
    if (writer.isFavourite(index)) {
      favourites.push_back(index);
      continue;
    }
    // A lookup happens only when the project changes. For example, matches from projects a, a, b,
    // a look up a, then b, then a again.
    if (!lastProject || *lastProject != instance.projectId) {
      lastProject = &instance.projectId;
      zones = &projects[instance.projectId];
    }
    (*zones)[instance.instance.zone].push_back(index);
  }
  // The section is written only when at least one match is a favourite, and always before any
  // project.
  if (!favourites.empty()) writer.favoritesSection(favourites);

  // Accounts in the order their first project comes in the sorted project order.
  std::vector<std::pair<std::string, std::vector<std::string>>> accounts;
  // projects iterates in sorted id order. For example, projects a, b and c belonging to accounts
  // X, Y and X give X: [a, c] followed by Y: [b].
  for (const auto& entry : projects) {
    const std::string account =
        accountOfProject(context.accountProjects, entry.first, context.activeAccount);
    auto found = std::find_if(accounts.begin(), accounts.end(),
                              [&](const auto& group) { return group.first == account; });
    if (found == accounts.end()) {
      accounts.push_back({account, {entry.first}});
    } else {
      // An account seen before gets the project appended and keeps its first-seen place.
      found->second.push_back(entry.first);
    }
  }

  // With zero or one account, no account rows are written and projects sit at depth 0. Otherwise
  // each account row sits at depth 0 with its projects at depth 1. With no non-favourite matches,
  // the list is empty and nothing more is added.
  if (accounts.size() < 2) {
    for (const auto& [projectId, zones] : projects) writer.projectGroup(projectId, zones, 0);
    return layout;
  }
  for (const auto& [account, projectIds] : accounts) {
    writer.accountGroup(account);
    for (const std::string& projectId : projectIds) {
      // at() cannot miss, because every id in accounts was taken from projects.
      writer.projectGroup(projectId, projects.at(projectId), 1);
    }
  }
  return layout;
}

std::string starTooltip(bool favourite) {
  return favourite ? ui::tr("Remove from favorites") : ui::tr("Add to favorites");
}

// A group row has no tooltip. An instance row's tooltip is its title above its subtitle, each
// passed through ui::visibleText.
std::string rowTooltip(const TreeRow& row) {
  if (row.isGroup()) return {};
  return ui::visibleText(row.title) + "\n" + ui::visibleText(row.subtitle);
}

}  // namespace torvane::app::features::resource_tree
