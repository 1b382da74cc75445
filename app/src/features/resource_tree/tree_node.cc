#include "app/src/features/resource_tree/tree_node.h"

#include <algorithm>

namespace torvane::app::features::resource_tree {

// Each ancestor's position() is collected from the node upwards, and the root is skipped because
// it has no parent. For example, a node that is third under the second top-level row gives [2, 1].
// Reversing that gives the path [1, 2].
GtkTreePath* newTreePath(const TreeNode& node) {
  std::vector<gint> indices;
  for (const TreeNode* n = &node; n->parent; n = n->parent) {
    indices.push_back(static_cast<gint>(n->position()));
  }
  std::reverse(indices.begin(), indices.end());
  return gtk_tree_path_new_from_indicesv(indices.data(), indices.size());
}

}  // namespace torvane::app::features::resource_tree
