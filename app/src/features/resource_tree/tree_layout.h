// The rows of the resource tree, in display order: favourites first, then the projects (under
// their accounts when two or more accounts are shown), their zones and instances.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/src/features/resource_tree/loaded_instances.h"
#include "app/src/services/storage_codecs.h"
#include "app/src/state/instances/project_aware_instance.h"
#include "app/src/state/tunnels/tunnel_table.h"
#include "platform/ui/colour.h"

namespace torvane::app::features::resource_tree {

enum class TreeRowKind {
  favoritesGroup,
  accountGroup,
  projectGroup,
  zoneGroup,
  instance,
  favorite
};

// The colour of an instance's computer icon.
enum class InstanceTone { tunnelled, running, idle };

// A row's texts view those of its layout (see TreeLayout), so that making one copies no text.
struct TreeRow {
  TreeRowKind kind = TreeRowKind::instance;
  // 0 for the top level; a row's children follow it one step deeper.
  int depth = 0;
  // A group's stable key ("project:<id>" ...), or the instance key.
  std::string_view key;
  std::string_view title;
  std::string_view subtitle;
  // The project's colour; the account's for account groups.
  ui::Argb colour = 0;
  InstanceTone tone = InstanceTone::idle;
  bool tunnelled = false;
  bool favourite = false;
  bool selected = false;
  bool activeAccount = false;
  // For instance and favourite rows: the instance's place in TreeLayout::instances.
  std::size_t instanceIndex = 0;

  bool isGroup() const { return kind != TreeRowKind::instance && kind != TreeRowKind::favorite; }
  bool operator==(const TreeRow&) const = default;
};

struct TreeLayout {
  std::vector<TreeRow> rows;
  // Every instance the rows were chosen from; with `texts`, what the rows' texts view.
  LoadedInstances instances;
  std::shared_ptr<const std::deque<std::string>> texts;
};

// What a layout depends on beside the matching instances.
struct TreeLayoutContext {
  const std::vector<std::string>& favorites;
  const state::TunnelTable& tunnels;
  std::optional<std::string> selectedKey;
  std::optional<std::string> activeAccount;
  const services::AccountProjects& accountProjects;
};

// The rows for the loaded instances at the places `matches` (in match order).
TreeLayout buildTreeLayout(const LoadedInstances& loaded, const std::vector<std::size_t>& matches,
                           const TreeLayoutContext& context);

// The star's tooltip in the active localisation.
std::string starTooltip(bool favourite);
// The whole text of an instance row, which the narrow panel may cut short (a tunnelled row's
// machine type comes last, after the tunnel and the status); empty for a group row.
std::string rowTooltip(const TreeRow& row);

}  // namespace torvane::app::features::resource_tree
