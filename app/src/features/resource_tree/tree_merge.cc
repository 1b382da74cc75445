/*
 * Works out and then applies the difference between a tree of TreeNodes and a new pre-order list
 * of rows. The constructor derives each row's subtree end and plans recursively, making one step
 * list per kept parent. applyChildren later consumes those lists in the same order through
 * nextPlan_. While applying, each parent's old children move to stale and are rebuilt into
 * children step by step, and signals go out as each change is made. When instance indexes are
 * shared and sorted on both sides, a single linear merge replaces the key lookup.
 */
#include "app/src/features/resource_tree/tree_merge.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace torvane::app::features::resource_tree {

namespace {

// Uses a stack of open rows. For example, depths 0, 1, 2, 1, 0 give ends 4, 3, 3, 4, 5: row 3
// closes rows 2 and 1, row 4 closes rows 3 and 0, and row 4 itself stays open to the end.
std::vector<std::size_t> subtreeEnds(const std::vector<TreeRow>& rows) {
  std::vector<std::size_t> ends(rows.size(), rows.size());
  // The rows whose subtree is still open, outermost first.
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Depth is clamped to the range 0..open.size(). A negative depth counts as top level, and a
    // row that is too deep hangs under the deepest open row.
    const auto depth = std::min(static_cast<std::size_t>(std::max(rows[i].depth, 0)), open.size());
    // Every open row at this depth or deeper ends at i.
    while (open.size() > depth) {
      ends[open.back()] = i;
      open.pop_back();
    }
    open.push_back(i);
  }
  return ends;
}

// Kind and key identify a row for matching; the other fields only decide whether a kept row is
// restyled.
bool sameRow(const TreeRow& shown, const TreeRow& wanted) {
  return shown.kind == wanted.kind && shown.key == wanted.key;
}

// Equal but for the place of its instance, which nothing draws.
bool looksSame(const TreeRow& shown, TreeRow& wanted) {
  // wanted is taken by reference only to borrow its instanceIndex. It is swapped for shown's
  // value, compared with the defaulted operator==, and restored before returning.
  const std::size_t instanceIndex = std::exchange(wanted.instanceIndex, shown.instanceIndex);
  const bool same = wanted == shown;
  wanted.instanceIndex = instanceIndex;
  return same;
}

// The old children of one parent from a point on, by key; built only once a new row is not the
// next old one. A key that comes twice finds its first row.
class OldChildren {
 public:
  explicit OldChildren(const TreeNode& parent) : parent_(parent) {}

  // The first call indexes the children from `from` onwards. Later calls pass a `from` at least as
  // large, because the planner's next only grows, so entries with a slot before it are rejected.
  const TreeNode* find(const TreeRow& wanted, std::size_t from) {
    if (!indexed_) {
      for (std::size_t slot = from; slot < parent_.children.size(); ++slot) {
        // try_emplace leaves the first child in place when a key repeats.
        byKey_.try_emplace(parent_.children[slot]->row.key, parent_.children[slot].get());
      }
      indexed_ = true;
    }
    const auto found = byKey_.find(wanted.key);
    if (found == byKey_.end() || found->second->slot < from) return nullptr;
    // A key match with a different kind does not count as a match.
    return sameRow(found->second->row, wanted) ? found->second : nullptr;
  }

 private:
  const TreeNode& parent_;
  bool indexed_ = false;
  std::unordered_map<std::string_view, const TreeNode*> byKey_;
};

}  // namespace

// All planning happens here, so changes() is known before apply. ends_ is computed from rows_,
// which works because rows_ is declared and therefore initialised first.
TreeMerge::TreeMerge(TreeNode& root, std::vector<TreeRow> rows, bool sameInstances)
    : root_(root),
      rows_(std::move(rows)),
      ends_(subtreeEnds(rows_)),
      sameInstances_(sameInstances) {
  plan(root_, 0, rows_.size());
}

// Both runs need a strictly increasing instanceIndex, so for example 3, 3 fails. The new run is
// walked sibling by sibling, and any new row that has a child (ends_[row] != row + 1) rules the
// fast path out. Empty runs pass.
bool TreeMerge::instancesInOrder(const TreeNode& parent, std::size_t begin, std::size_t end) const {
  const auto namesInstance = [](const TreeRow& row) {
    return !row.isGroup();
  };
  std::size_t previous = 0;
  bool first = true;
  for (const std::unique_ptr<TreeNode>& child : parent.children) {
    if (!namesInstance(child->row) || (!first && child->row.instanceIndex <= previous)) {
      return false;
    }
    previous = child->row.instanceIndex;
    first = false;
  }
  first = true;
  for (std::size_t row = begin; row < end; row = ends_[row]) {
    if (!namesInstance(rows_[row]) || ends_[row] != row + 1 ||
        (!first && rows_[row].instanceIndex <= previous)) {
      return false;
    }
    previous = rows_[row].instanceIndex;
    first = false;
  }
  return true;
}

// Both runs in the order of their instances: one pass decides, without looking keys up.
void TreeMerge::planInstances(const TreeNode& parent, std::size_t begin, std::size_t end) {
  // This parent still gets its own plan, at the same place in plans_ that plan would have given
  // it.
  std::vector<Step>& steps = plans_.emplace_back();
  const std::vector<std::unique_ptr<TreeNode>>& old = parent.children;
  std::size_t next = 0;
  for (std::size_t row = begin; row < end; row = ends_[row]) {
    TreeRow& wanted = rows_[row];
    // An old row whose instance comes before the wanted one can no longer match, so it is dropped.
    // For example, old rows 2, 5, 7 against new rows 5, 6 give drop, keep, insert, drop.
    while (next < old.size() && old[next]->row.instanceIndex < wanted.instanceIndex) {
      steps.push_back({Step::Kind::drop});
      ++changes_;
      ++next;
    }
    // The same instance under a different kind or key is not kept. The new row is inserted
    // instead, and the old one is dropped by a later step.
    if (next < old.size() && old[next]->row.instanceIndex == wanted.instanceIndex &&
        sameRow(old[next]->row, wanted)) {
      const bool restyled = !looksSame(old[next]->row, wanted);
      steps.push_back({Step::Kind::keep, row, restyled});
      if (restyled) ++changes_;
      ++next;
      continue;
    }
    steps.push_back({Step::Kind::insert, row});
    ++changes_;
  }
  for (; next < old.size(); ++next) {
    steps.push_back({Step::Kind::drop});
    ++changes_;
  }
}

void TreeMerge::plan(const TreeNode& parent, std::size_t begin, std::size_t end) {
  if (sameInstances_ && instancesInOrder(parent, begin, end)) {
    planInstances(parent, begin, end);
    return;
  }
  const std::size_t planIndex = plans_.size();
  plans_.emplace_back();
  const std::vector<std::unique_ptr<TreeNode>>& old = parent.children;
  OldChildren oldChildren(parent);
  std::size_t next = 0;
  for (std::size_t row = begin; row < end; row = ends_[row]) {
    TreeRow& wanted = rows_[row];
    // The next old child is tried first. Only when it differs are the remaining old children
    // indexed by key.
    const TreeNode* match = next < old.size() && sameRow(old[next]->row, wanted)
                                ? old[next].get()
                                : oldChildren.find(wanted, next);
    // Planning a kept row's children adds plans: the reference is taken anew each time.
    if (!match) {
      plans_[planIndex].push_back({Step::Kind::insert, row});
      ++changes_;
      continue;
    }
    // The old rows before the match are gone (or come again later, as new rows).
    for (; next < match->slot; ++next) {
      plans_[planIndex].push_back({Step::Kind::drop});
      ++changes_;
    }
    ++next;
    const bool restyled = !looksSame(match->row, wanted);
    plans_[planIndex].push_back({Step::Kind::keep, row, restyled});
    if (restyled) ++changes_;
    // Recurses in exactly the case applyChildren does, when there are old children or new ones.
    // Both therefore reach kept parents in the same order, and each applyChildren takes the plan
    // made for it.
    if (!match->children.empty() || ends_[row] > row + 1) plan(*match, row + 1, ends_[row]);
  }
  // Old children after the last match are dropped, so every plan consumes all of its parent's
  // stale children.
  for (; next < old.size(); ++next) {
    plans_[planIndex].push_back({Step::Kind::drop});
    ++changes_;
  }
}

// Stores the model, stamp and mode for the helpers, then replays the plans from the root down.
std::vector<const TreeNode*> TreeMerge::apply(GtkTreeModel* model, gint stamp, Telling telling) {
  model_ = model;
  stamp_ = stamp;
  telling_ = telling;
  applyChildren(root_);
  return std::move(insertedGroups_);
}

void TreeMerge::applyChildren(TreeNode& parent) {
  const std::vector<Step>& steps = plans_[nextPlan_++];
  // The old children move to stale, each tagged with its slot there. position() then counts nodes
  // not yet reached after the ones already placed, which matches what the signals so far have told
  // the views.
  parent.stale = std::move(parent.children);
  parent.children.clear();
  parent.staleFrom = 0;
  for (std::size_t slot = 0; slot < parent.stale.size(); ++slot) {
    parent.stale[slot]->inStale = true;
    parent.stale[slot]->slot = slot;
  }
  for (const Step& step : steps) {
    switch (step.kind) {
      case Step::Kind::drop:
        dropNextStale(parent);
        break;
      case Step::Kind::insert:
        insertSubtree(parent, step.row);
        break;
      case Step::Kind::keep: {
        // Read before keepNextStale moves the node out of stale. It must agree with plan's
        // recursion test, or nextPlan_ would hand a parent another parent's plan.
        const bool hadChildren = !parent.stale[parent.staleFrom]->children.empty();
        TreeNode& kept = keepNextStale(parent, step);
        if (hadChildren || ends_[step.row] > step.row + 1) applyChildren(kept);
        break;
      }
    }
  }
  // By now every stale child has been kept or dropped, so clearing only discards emptied pointers.
  parent.stale.clear();
  parent.staleFrom = 0;
}

TreeNode& TreeMerge::keepNextStale(TreeNode& parent, const Step& step) {
  std::unique_ptr<TreeNode>& slot = parent.stale[parent.staleFrom++];
  TreeNode& node = *slot;
  parent.children.push_back(std::move(slot));
  node.inStale = false;
  node.slot = parent.children.size() - 1;
  // The new row's texts are the ones that stay: it is taken whether it looks different or not.
  node.row = rows_[step.row];
  // The signal goes out after the node is in place and carries its new row, so its path points at
  // it.
  if (step.restyled) tell(node, gtk_tree_model_row_changed);
  return node;
}

void TreeMerge::dropNextStale(TreeNode& parent) {
  const TreeNode& next = *parent.stale[parent.staleFrom];
  // The path is taken while the node still occupies its position.
  GtkTreePath* path = tells(next) ? newTreePath(next) : nullptr;
  // The node and its whole subtree are destroyed before row_deleted is emitted, so the model no
  // longer holds them when the views hear of it.
  const std::unique_ptr<TreeNode> gone = std::move(parent.stale[parent.staleFrom++]);
  if (path) {
    gtk_tree_model_row_deleted(model_, path);
    gtk_tree_path_free(path);
  }
  // When a non-root parent loses its last child, it is told that it no longer has children. The
  // root is never told.
  if (parent.parent && parent.childCount() == 0) tell(parent, gtk_tree_model_row_has_child_toggled);
}

// The row comes with its children in place: one signal for it, and a view that shows them lays
// them out when it expands the row.
void TreeMerge::insertSubtree(TreeNode& parent, std::size_t row) {
  std::unique_ptr<TreeNode> subtree = buildSubtree(row);
  TreeNode& node = *subtree;
  node.parent = &parent;
  node.slot = parent.children.size();
  parent.children.push_back(std::move(subtree));
  tell(node, gtk_tree_model_row_inserted);
  if (!node.children.empty()) tell(node, gtk_tree_model_row_has_child_toggled);
  // childCount() counts the placed children plus the unreached stale ones, so this fires only when
  // the parent has just gained its first child.
  if (parent.parent && parent.childCount() == 1) tell(parent, gtk_tree_model_row_has_child_toggled);
}

std::unique_ptr<TreeNode> TreeMerge::buildSubtree(std::size_t row) {
  auto node = std::make_unique<TreeNode>();
  node->row = rows_[row];
  // Groups are recorded in pre-order, which puts parents before their children in the result of
  // apply.
  if (node->row.isGroup()) insertedGroups_.push_back(node.get());
  // Moves from one child to the next by jumping to the end of each child's subtree.
  for (std::size_t child = row + 1; child < ends_[row]; child = ends_[child]) {
    std::unique_ptr<TreeNode> built = buildSubtree(child);
    built->parent = node.get();
    built->slot = node->children.size();
    node->children.push_back(std::move(built));
  }
  return node;
}

// With topLevel, only changes to the root's children are announced; deeper changes are made
// silently.
bool TreeMerge::tells(const TreeNode& node) const {
  return telling_ == Telling::everyRow || node.parent == &root_;
}

void TreeMerge::tell(const TreeNode& node,
                     void (*signal)(GtkTreeModel*, GtkTreePath*, GtkTreeIter*)) {
  if (!tells(node)) return;
  GtkTreeIter iter{};
  iter.stamp = stamp_;
  // The iterator carries the node itself. The const_cast is needed because GtkTreeIter's user_data
  // is a non-const pointer.
  iter.user_data = const_cast<TreeNode*>(&node);
  GtkTreePath* path = newTreePath(node);
  signal(model_, path, &iter);
  gtk_tree_path_free(path);
}

}  // namespace torvane::app::features::resource_tree
