// Merging a new list of rows into a tree of nodes. The comparison comes first: for every kept
// parent it plans which old children stay, go or come, matching them by kind and key. The changes
// are then made in order; for a model that views watch each is told to them as it is made, so at
// every signal the model is in the state the signals so far describe.
#pragma once

#include <gtk/gtk.h>

#include <cstddef>
#include <vector>

#include "app/src/features/resource_tree/tree_layout.h"
#include "app/src/features/resource_tree/tree_node.h"

namespace torvane::app::features::resource_tree {

// Which changes a merge tells the views of.
enum class Telling {
  // Each one, as it is made.
  everyRow,
  // Only those of the top-level rows: for views that meanwhile show no row below them.
  topLevel,
};

class TreeMerge {
 public:
  // `rows` in pre-order; a row's children follow it one step deeper, and a row deeper than its
  // predecessor allows hangs under the deepest row there is. With `sameInstances`, an
  // instanceIndex names the same instance in the shown rows and the new ones. The tree must not
  // change before the merge is applied.
  TreeMerge(TreeNode& root, std::vector<TreeRow> rows, bool sameInstances);

  // How many changes telling them takes: one per removed, inserted or restyled row, where an
  // inserted row comes with all its children at once.
  std::size_t changes() const { return changes_; }
  std::size_t rows() const { return rows_.size(); }

  // Makes the changes, telling the views of `model` (with its iterator stamp) as `telling` says.
  // Returns the inserted group rows, parents first.
  std::vector<const TreeNode*> apply(GtkTreeModel* model, gint stamp, Telling telling);

 private:
  struct Step {
    enum class Kind { keep, insert, drop };
    Kind kind;
    // The new row kept or inserted.
    std::size_t row = 0;
    // A kept row that looks different.
    bool restyled = false;
  };

  void plan(const TreeNode& parent, std::size_t begin, std::size_t end);
  // Whether the old and the new children of `parent` are all instance rows without children, each
  // run in the order of their instances.
  bool instancesInOrder(const TreeNode& parent, std::size_t begin, std::size_t end) const;
  void planInstances(const TreeNode& parent, std::size_t begin, std::size_t end);
  void applyChildren(TreeNode& parent);
  TreeNode& keepNextStale(TreeNode& parent, const Step& step);
  void dropNextStale(TreeNode& parent);
  void insertSubtree(TreeNode& parent, std::size_t row);
  std::unique_ptr<TreeNode> buildSubtree(std::size_t row);
  bool tells(const TreeNode& node) const;
  void tell(const TreeNode& node, void (*signal)(GtkTreeModel*, GtkTreePath*, GtkTreeIter*));

  TreeNode& root_;
  std::vector<TreeRow> rows_;
  // For each row, the end of its subtree: the first row after it that is not its descendant.
  std::vector<std::size_t> ends_;
  // One plan per kept parent, the root first, then in the order the merge reaches them.
  std::vector<std::vector<Step>> plans_;
  std::size_t nextPlan_ = 0;
  std::size_t changes_ = 0;
  bool sameInstances_ = false;

  GtkTreeModel* model_ = nullptr;
  gint stamp_ = 0;
  Telling telling_ = Telling::everyRow;
  std::vector<const TreeNode*> insertedGroups_;
};

}  // namespace torvane::app::features::resource_tree
