/*
 * Exposes a tree of TreeNodes as a GtkTreeModel. NodeRows supplies the iterator callbacks, and
 * each iterator carries the model's stamp plus a pointer to its node in `user_data`.
 * InstanceTreeModel owns the GObject: `compare` builds a TreeMerge against the current root, and
 * `apply` carries it out and turns the group nodes it reports into paths. `rowAt`, `pathOf` and
 * `firstPathOf` read rows back from iterators, paths and keys, and `rowAt` rejects any iterator
 * whose stamp is not the model's.
 */
#include "app/src/features/resource_tree/instance_tree_model.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/ui/tree_model_object.h"

namespace torvane::app::features::resource_tree {

namespace {

using ModelObject = ui::TreeModelObject<TreeNode>;

ModelObject* self(GtkTreeModel* model) {
  return ui::treeModelObject<TreeNode>(model);
}

TreeNode* nodeOf(const GtkTreeIter* iter) {
  return static_cast<TreeNode*>(iter->user_data);
}

// A null node clears the stamp and returns FALSE, which marks the iterator invalid; callers pass
// null to mean there is no such row.
gboolean point(GtkTreeModel* model, GtkTreeIter* iter, TreeNode* node) {
  if (!node) {
    iter->stamp = 0;
    return FALSE;
  }
  iter->stamp = self(model)->stamp;
  iter->user_data = node;
  return TRUE;
}

// A null parent iterator stands for the top level, whose rows are the children of the root node.
TreeNode* parentOrRoot(GtkTreeModel* model, GtkTreeIter* parent) {
  return parent ? nodeOf(parent) : self(model)->data;
}

// Looks for the rows of some keys in one walk, stopping at the first key's row.
class KeySearch {
 public:
  explicit KeySearch(const std::vector<std::string>& keys) {
    // A key's rank is its place in `keys`, and a lower rank wins. `try_emplace` keeps the first
    // rank of a duplicate key. The map holds views into `keys`, so `keys` must outlive the search.
    for (std::size_t rank = 0; rank < keys.size(); ++rank) ranks_.try_emplace(keys[rank], rank);
  }

  const TreeNode* run(const TreeNode& root) {
    visit(root);
    return best_;
  }

 private:
  // The walk is depth first in display order. A rank-0 hit ends it, since nothing can beat it. Any
  // other hit is erased so later rows of that key are ignored. For example, with keys {a, b},
  // finding b first records rank 1, and finding a afterwards replaces it and stops the walk.
  bool visit(const TreeNode& node) {
    for (const std::unique_ptr<TreeNode>& child : node.children) {
      const auto found = ranks_.find(child->row.key);
      if (found != ranks_.end() && found->second < bestRank_) {
        best_ = child.get();
        bestRank_ = found->second;
        if (bestRank_ == 0) return true;
        ranks_.erase(found);
      }
      if (visit(*child)) return true;
    }
    return false;
  }

  std::unordered_map<std::string_view, std::size_t> ranks_;
  const TreeNode* best_ = nullptr;
  // Starting at SIZE_MAX lets the first found key of any rank be taken.
  std::size_t bestRank_ = SIZE_MAX;
};

// The rows as GtkTreeModel walks them: a tree of TreeNodes under the root the model owns.
struct NodeRows {
  // Iterators point straight at nodes, so they stay usable for as long as their node exists.
  static constexpr GtkTreeModelFlags kFlags = GTK_TREE_MODEL_ITERS_PERSIST;

  static gboolean getIter(GtkTreeModel* model, GtkTreeIter* iter, GtkTreePath* path) {
    gint depth = 0;
    const gint* indices = gtk_tree_path_get_indices_with_depth(path, &depth);
    // A path of depth 0 names no row, and the walk then starts from no node.
    TreeNode* node = depth > 0 ? self(model)->data : nullptr;
    for (gint level = 0; node && level < depth; ++level) {
      // A negative index gives no node instead of wrapping to a huge unsigned position.
      node = indices[level] < 0 ? nullptr : node->child(static_cast<std::size_t>(indices[level]));
    }
    return point(model, iter, node);
  }

  static GtkTreePath* getPath(GtkTreeModel*, GtkTreeIter* iter) {
    return newTreePath(*nodeOf(iter));
  }

  static gboolean iterNext(GtkTreeModel* model, GtkTreeIter* iter) {
    const TreeNode* node = nodeOf(iter);
    return point(model, iter, node->parent->child(node->position() + 1));
  }

  static gboolean iterPrevious(GtkTreeModel* model, GtkTreeIter* iter) {
    const TreeNode* node = nodeOf(iter);
    const std::size_t position = node->position();
    // Position 0 has no previous sibling; the guard also keeps `position - 1` from wrapping around
    // to SIZE_MAX.
    return point(model, iter, position == 0 ? nullptr : node->parent->child(position - 1));
  }

  static gboolean iterChildren(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent) {
    return point(model, iter, parentOrRoot(model, parent)->child(0));
  }

  static gboolean iterHasChild(GtkTreeModel*, GtkTreeIter* iter) {
    return nodeOf(iter)->childCount() > 0;
  }

  static gint iterNChildren(GtkTreeModel* model, GtkTreeIter* iter) {
    // A null iterator asks for the number of top-level rows, which are the root's children.
    return static_cast<gint>(parentOrRoot(model, iter)->childCount());
  }

  static gboolean iterNthChild(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent,
                               gint n) {
    // A negative `n` is refused before the cast to size_t, which would otherwise wrap it.
    return point(model, iter,
                 n < 0 ? nullptr : parentOrRoot(model, parent)->child(static_cast<std::size_t>(n)));
  }

  static gboolean iterParent(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* child) {
    TreeNode* parent = nodeOf(child)->parent;
    // A top-level node's parent is the root, which is not a row itself, so such a node answers
    // that it has no parent.
    return point(model, iter, parent->parent ? parent : nullptr);
  }
};

GType modelType() {
  return ui::treeModelType<TreeNode, NodeRows>("TorvaneInstanceTreeModel");
}

}  // namespace

InstanceTreeModel::InstanceTreeModel()
    : model_(Glib::wrap(GTK_TREE_MODEL(g_object_new(modelType(), nullptr)), false)) {}

TreeMerge InstanceTreeModel::compare(std::vector<TreeRow> rows, bool sameInstances) {
  return TreeMerge(*self(model_->gobj())->data, std::move(rows), sameInstances);
}

std::vector<Gtk::TreePath> InstanceTreeModel::apply(TreeMerge merge, Telling telling) {
  GtkTreeModel* model = model_->gobj();
  // The merge receives the GObject and its stamp so it can tell views about changes as `telling`
  // asks. Each group node it returns becomes a path that takes ownership of the GtkTreePath from
  // `newTreePath`.
  const std::vector<const TreeNode*> groups = merge.apply(model, self(model)->stamp, telling);
  std::vector<Gtk::TreePath> paths;
  paths.reserve(groups.size());
  for (const TreeNode* group : groups) paths.emplace_back(newTreePath(*group), false);
  return paths;
}

const TreeRow* InstanceTreeModel::rowAt(const GtkTreeIter* iter) const {
  // An iterator carrying another stamp did not come from this model, so its `user_data` is not
  // read.
  if (!iter || iter->stamp != self(model_->gobj())->stamp) return nullptr;
  return &nodeOf(iter)->row;
}

const TreeRow* InstanceTreeModel::rowAt(const Gtk::TreePath& path) const {
  GtkTreeIter iter;
  // `getIter` takes a non-const path but only reads its indices.
  if (!NodeRows::getIter(model_->gobj(), &iter, const_cast<GtkTreePath*>(path.gobj())))
    return nullptr;
  return rowAt(&iter);
}

std::optional<Gtk::TreePath> InstanceTreeModel::pathOf(const std::string& key) const {
  return firstPathOf({key});
}

std::optional<Gtk::TreePath> InstanceTreeModel::firstPathOf(
    const std::vector<std::string>& keys) const {
  // The result is the row of the lowest-ranked key that has a row, not the first match in tree
  // order.
  const TreeNode* found = KeySearch(keys).run(*self(model_->gobj())->data);
  if (!found) return std::nullopt;
  return Gtk::TreePath(newTreePath(*found), false);
}

}  // namespace torvane::app::features::resource_tree
