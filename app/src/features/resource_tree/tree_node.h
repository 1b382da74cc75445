// One row of the resource tree's model with its children. While a merge works on a node's
// children, `children` holds those it has placed and stale[staleFrom...] the old ones it has not
// reached yet, which follow them; at any moment the children are these two runs in that order.
#pragma once

#include <gtk/gtk.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "app/src/features/resource_tree/tree_layout.h"

namespace torvane::app::features::resource_tree {

struct TreeNode {
  TreeRow row;
  // None for the root, which holds no row.
  TreeNode* parent = nullptr;
  std::vector<std::unique_ptr<TreeNode>> children;
  std::vector<std::unique_ptr<TreeNode>> stale;
  std::size_t staleFrom = 0;
  // The place in the parent's `children`, or in its `stale` while `inStale`.
  std::size_t slot = 0;
  bool inStale = false;

  std::size_t childCount() const { return children.size() + stale.size() - staleFrom; }

  TreeNode* child(std::size_t position) const {
    if (position < children.size()) return children[position].get();
    const std::size_t staleSlot = position - children.size() + staleFrom;
    return staleSlot < stale.size() ? stale[staleSlot].get() : nullptr;
  }

  std::size_t position() const {
    return inStale ? parent->children.size() + slot - parent->staleFrom : slot;
  }
};

// A new path to the node (the caller frees it).
GtkTreePath* newTreePath(const TreeNode& node);

}  // namespace torvane::app::features::resource_tree
