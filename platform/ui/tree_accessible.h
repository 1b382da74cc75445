// A tree view's own object for assistive technology, in place of the toolkit's. The toolkit's
// tells a screen reader of every row that comes or goes, one message each, and makes and drops an
// object per cell as it does: a search that drops thousands of rows kept the reader's user
// waiting half a second per key. This one makes a row's cells only when a reader asks for them,
// keeps none for a row that is gone, and tells of any number of changed rows at once, once the
// change is done.
#pragma once

#include <atk/atk.h>
#include <gtk/gtk.h>
#include <gtkmm/treeview.h>

#include <memory>
#include <string>

namespace torvane::ui {

// What the accessible object reads of the view's rows.
class TreeAccessibleRows {
 public:
  // A name of the row that stays its own while it is shown, also when rows come or go around it.
  virtual std::string rowIdentity(GtkTreeIter* iter) = 0;
  // What a reader hears for the row's cell in the view's `column`.
  virtual std::string cellName(GtkTreeIter* iter, int column) = 0;
  // Whether the row is the one shown selected.
  virtual bool rowSelected(GtkTreeIter* iter) = 0;

 protected:
  ~TreeAccessibleRows() = default;
};

class TreeAccessible {
 public:
  // Both must outlive this.
  TreeAccessible(Gtk::TreeView& view, TreeAccessibleRows& rows);
  ~TreeAccessible();
  TreeAccessible(const TreeAccessible&) = delete;
  TreeAccessible& operator=(const TreeAccessible&) = delete;

  // The view's accessible object, made at the first call; the view
  // returns it from its get_accessible.
  AtkObject* object();

  // The rows and the cells made for them, declared in tree_accessible_table.h.
  class Table;

 private:
  std::unique_ptr<Table> table_;
};

}  // namespace torvane::ui
