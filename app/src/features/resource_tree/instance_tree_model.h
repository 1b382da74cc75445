// The resource tree's rows as a tree model of our own, so that no change costs more than the rows
// it touches: a new list of rows is merged into the one shown (see TreeMerge).
#pragma once

#include <gtk/gtk.h>
#include <gtkmm/treemodel.h>
#include <gtkmm/treepath.h>

#include <optional>
#include <string>
#include <vector>

#include "app/src/features/resource_tree/tree_layout.h"
#include "app/src/features/resource_tree/tree_merge.h"

namespace torvane::app::features::resource_tree {

class InstanceTreeModel {
 public:
  InstanceTreeModel();

  const Glib::RefPtr<Gtk::TreeModel>& treeModel() const { return model_; }

  // Compares the shown rows with `rows` (see TreeMerge); apply it before any other change.
  TreeMerge compare(std::vector<TreeRow> rows, bool sameInstances);
  // Shows the compared rows, telling the views as `telling` says. Returns the group rows
  // inserted, parents first.
  std::vector<Gtk::TreePath> apply(TreeMerge merge, Telling telling);

  // The row of an iterator or path of this model; nullptr for none.
  const TreeRow* rowAt(const GtkTreeIter* iter) const;
  const TreeRow* rowAt(const Gtk::TreePath& path) const;
  // The path of the first row with that key (a group's or an instance's).
  std::optional<Gtk::TreePath> pathOf(const std::string& key) const;
  // The path of the row of the first key that has one.
  std::optional<Gtk::TreePath> firstPathOf(const std::vector<std::string>& keys) const;

 private:
  Glib::RefPtr<Gtk::TreeModel> model_;
};

}  // namespace torvane::app::features::resource_tree
